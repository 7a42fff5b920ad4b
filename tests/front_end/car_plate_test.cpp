/*
 * Checks the car plate, which shows the name and three figure bars of the car the garage displays,
 * and the camera framing factor for different screen shapes. PlatedGarage hangs a plate with its
 * own short roster under the garage of FrontEndScene, and the tests press the garage's buttons and
 * read the texts and fill amounts. The two calculations behind the bars and the framing are also
 * tested directly with tables of numbers.
 */
#include "front_end/camera_framing.h"
#include "front_end/car_plate.h"
#include "front_end/front_end_scene.h"
#include "platform/ui/graphic.h"

#include <gtest/gtest.h>

#include <string>

namespace rb::test {
namespace {

struct ShareCase {
  const char* name;
  float value, lowest, highest;
  float share;
};

// A value of 32 in 30 to 38 lies (32 - 30) / 8 = 0.25 of the way, so its bar is the sliver plus a
// quarter of what remains above it. With lowest equal to highest that division would be by zero,
// and a full bar is expected instead.
TEST(CarPlate, BarsSpanTheRostersRangeFromASliverToFull) {
  const float sliver = CarPlate::kSliver;
  const ShareCase cases[] = {
      {"the roster's lowest", 30, 30, 38, sliver},
      {"the roster's highest", 38, 30, 38, 1},
      {"a quarter of the way", 32, 30, 38, sliver + (1 - sliver) * 0.25f},
      {"below the range is held at the sliver", 20, 30, 38, sliver},
      {"above the range is held full", 50, 30, 38, 1},
      {"a roster of equal cars", 0.3f, 0.3f, 0.3f, 1},
  };
  for (const ShareCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(figureBarShare(c.value, c.lowest, c.highest), c.share, 1e-5f);
  }
}

// The garage with a plate over it for a roster in which each car leads in one figure.
struct PlatedGarage : FrontEndScene {
  CarPlate* plate = nullptr;
  engine::Image* speed = nullptr;
  engine::Image* acceleration = nullptr;
  engine::Image* strength = nullptr;
  engine::Text* name = nullptr;

  PlatedGarage() {
    engine::World& w = world();
    // A child of the garage, so switching the garage off and on does the same to the plate.
    engine::SceneObject& o = w.createObject("CarPlate", &garage->object());
    plate = &o.addComponent<CarPlate>();
    plate->garage = *garage;
    name = &w.createObject("CarName", &o).addComponent<engine::Text>();
    speed = &w.createObject("SpeedBar", &o).addComponent<engine::Image>();
    acceleration = &w.createObject("AccelerationBar", &o).addComponent<engine::Image>();
    strength = &w.createObject("StrengthBar", &o).addComponent<engine::Image>();
    plate->name = *name;
    plate->speedBar = *speed;
    plate->accelerationBar = *acceleration;
    plate->strengthBar = *strength;
    // Speed runs from 30 to 40, acceleration from 8 to 10 and strength from 0.2 to 0.6. Middling
    // sits halfway in all three, which gives the mid value expected below.
    plate->cars = {{"Quick", 40, 8, 0.2f}, {"Eager", 30, 10, 0.2f}, {"Tough", 30, 8, 0.6f}, {"Middling", 35, 9, 0.4f}};
    frames(1);
  }
  void expectBars(float s, float a, float st) {
    EXPECT_NEAR(speed->fillAmount(), s, 1e-5f);
    EXPECT_NEAR(acceleration->fillAmount(), a, 1e-5f);
    EXPECT_NEAR(strength->fillAmount(), st, 1e-5f);
  }
};

TEST(CarPlate, FollowsTheCarTheGarageShows) {
  PlatedGarage f;
  const float lo = CarPlate::kSliver, mid = CarPlate::kSliver + (1 - CarPlate::kSliver) * 0.5f;
  const struct {
    const char* name;
    float speed, acceleration, strength;
  } shown[] = {{"Quick", 1, lo, lo}, {"Eager", lo, 1, lo}, {"Tough", lo, lo, 1}, {"Middling", mid, mid, mid}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(shown[i].name);
    EXPECT_EQ(f.name->text, shown[i].name);
    f.expectBars(shown[i].speed, shown[i].acceleration, shown[i].strength);
    // Pressed at the end of every pass, so after four passes the garage stands at index 4, one
    // past the plate's last car.
    f.garage->OnNavigateNextButton();
    f.frames(1);
  }
  // Past the end of the plate's roster it keeps the last car it could show rather than a wrong one.
  EXPECT_EQ(f.garage->shownVehicleIndex(), 4);
  EXPECT_EQ(f.name->text, "Middling");
  EXPECT_EQ(f.plate->shownCar(), 3);
  f.garage->OnNavigatePreviousButton();
  // Two steps back from 4 is index 2, Tough. Counting from the plate's last car, 3, would give
  // Eager instead.
  f.garage->OnNavigatePreviousButton();
  f.frames(1);
  EXPECT_EQ(f.name->text, "Tough");
}

// The plate is right the moment the garage comes back, before any frame has run.
TEST(CarPlate, ShowsTheShownCarAsSoonAsTheGarageOpens) {
  PlatedGarage f;
  f.garage->OnNavigateNextButton();
  f.garage->OnNavigateNextButton();
  f.garage->object().setActive(false);
  f.garage->object().setActive(true);
  // No frame has run since the presses, so the name has to come from the reactivation or the
  // presses themselves.
  EXPECT_EQ(f.name->text, "Tough");
  f.expectBars(CarPlate::kSliver, CarPlate::kSliver, 1);
}

struct FramingCase {
  float aspect;
  float keptShare;
  float factor;
};

// The factor is framed / aspect * keptShare, but never below 1. A 4:3 screen gives 16/9 / (4/3) =
// 1.33; keeping only half gives 0.67, which is raised to 1. A zero aspect cannot be divided by and
// also yields 1.
TEST(CameraFraming, StepsBackOnScreensNarrowerThanTheFramedOne) {
  const float framed = 16.0f / 9.0f;
  const FramingCase cases[] = {
      {21.0f / 9.0f, 1, 1},
      {16.0f / 9.0f, 1, 1},
      {4.0f / 3.0f, 1, framed * 0.75f},
      {9.0f / 19.5f, 1, framed * 19.5f / 9.0f},
      {9.0f / 19.5f, 0.5f, framed * 19.5f / 9.0f * 0.5f}, // only the middle half must stay in view
      {4.0f / 3.0f, 0.5f, 1},                             // which a 4:3 screen already shows
      {0, 1, 1},                                          // a screen with no width yet
  };
  for (const FramingCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.aspect << " keeping " << c.keptShare);
    EXPECT_NEAR(framingDistanceFactor(c.aspect, framed, c.keptShare), c.factor, 1e-4f);
  }
}

} // namespace
} // namespace rb::test
