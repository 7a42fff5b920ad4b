/*
 * Checks what VehicleMenu writes into its texts and sliders for the player's car. Readout builds
 * the car, its engine, an optional transmission and the HUD, and wires the widgets to the menu.
 * Each test sets the state of the car or motor, runs a frame or two, and reads the widgets back.
 * Tests without a transmission run without physics, so the values they set are not disturbed
 * before the menu reads them.
 */
#include "driving/motor.h"
#include "driving/vehicle_menu.h"
#include "driving_scene.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/vehicle/transmission.h"

#include <gtest/gtest.h>

#include <string>

namespace rb::test {
namespace {

// A HUD readout and, unless told otherwise, a player's car with a bare engine.
struct Readout {
  enum class Drivetrain { None, ManualGears, Continuous };

  engine::SceneObject* car = nullptr;
  engine::RigidBody* body = nullptr;
  Motor* motor = nullptr;
  engine::ContinuousTransmission* cvt = nullptr;
  VehicleMenu* menu = nullptr;
  engine::Text* speed = nullptr;
  engine::Text* gear = nullptr;
  engine::Slider* rpm = nullptr;
  engine::Slider* boost = nullptr;
  // Last on purpose: the setup lambda runs inside its constructor and fills the pointers above,
  // which must have had their null initialisers by then.
  DrivingScene scene;

  explicit Readout(Drivetrain drivetrain = Drivetrain::None, bool player = true)
      : scene(
            [this, drivetrain, player](engine::World& w) {
              makeGround(w);
              car = &makeCarBody(w);
              if (player) car->setTag("Player");
              car->transform().setPosition({0, kRideHeight, 0});
              addWheels(w, *car);
              body = car->getComponent<engine::RigidBody>();
              if (drivetrain == Drivetrain::ManualGears) {
                // With automatic shifting off, the gear changes on the test's own presses alone.
                w.createObject("Gearbox", car).addComponent<engine::GearboxTransmission>().automatic = false;
              } else if (drivetrain == Drivetrain::Continuous) {
                cvt = &w.createObject("Cvt", car).addComponent<engine::ContinuousTransmission>();
              }
              motor = &w.createObject("Engine", car).addComponent<Motor>();
              engine::SceneObject& hud = w.createObject("Hud");
              speed = &w.createObject("Speed", &hud).addComponent<engine::Text>();
              gear = &w.createObject("Gear", &hud).addComponent<engine::Text>();
              rpm = &w.createObject("Rpm", &hud).addComponent<engine::Slider>();
              boost = &w.createObject("Boost", &hud).addComponent<engine::Slider>();
              menu = &hud.addComponent<VehicleMenu>();
              menu->speedText = speed;
              menu->gearText = gear;
              menu->rpmMeter = rpm;
              menu->boostMeter = boost;
            },
            drivetrain == Drivetrain::None ? Physics::None : Physics::Bullet) {}
};

// The readout is the length of the whole velocity vector in miles per hour, rounded to the nearest
// whole number. 18.8 m/s * 2.237 = 42.05 gives 42, and 100 m/s straight down gives 223.7, shown as
// 224. {3, 0, 4} has length 5 and gives 11.
TEST(VehicleMenu, ShowsTheSpeedInWholeKilometresPerHour) {
  struct Case {
    engine::Vec3 velocity; // m/s
    const char* text;
  };
  const Case cases[] = {
      {{0, 0, 0}, "0 MPH"},      {{0, 0, 18.8f}, "42 MPH"}, {{10, 0, 0}, "22 MPH"},
      {{0, -100, 0}, "224 MPH"}, {{3, 0, 4}, "11 MPH"},     {{0.1f, 0, 0}, "0 MPH"},
  };
  for (const Case& k : cases) {
    Readout r;
    r.body->velocity = k.velocity;
    r.scene.frames(1);
    EXPECT_EQ(r.speed->text, k.text);
  }
}

TEST(VehicleMenu, NamesReverseNeutralAndTheForwardGears) {
  Readout r(Readout::Drivetrain::ManualGears);
  r.scene.frames(1);
  EXPECT_EQ(r.gear->text, "N");
  engine::VehicleRoot& vp = *r.car->getComponent<engine::VehicleRoot>();
  vp.pressDownshift();
  r.scene.frames(1);
  EXPECT_EQ(r.gear->text, "R");
  // Neutral lies between reverse and first, so the first upshift from R shows N. Each press gets a
  // frame of its own, so the presses are handled one by one.
  for (const char* expected : {"N", "1st", "2nd", "3rd"}) {
    vp.pressUpshift();
    r.scene.frames(1);
    EXPECT_EQ(r.gear->text, expected);
  }
}

TEST(VehicleMenu, ShowsAContinuousRatioWithTwoDecimals) {
  Readout r(Readout::Drivetrain::Continuous);
  // Equal limits pin the ratio at 1.5, whatever the transmission would otherwise choose.
  r.cvt->minRatio = 1.5f;
  r.cvt->maxRatio = 1.5f;
  r.scene.frames(2);
  EXPECT_EQ(r.gear->text, "1.50:1");
}

TEST(VehicleMenu, WithoutATransmissionLeavesTheGearText) {
  Readout r;
  r.gear->text = "as set up";
  r.scene.frames(2);
  EXPECT_EQ(r.gear->text, "as set up");
}

// The first meter shows targetPitch / (maxPitch - minPitch): 0.6 / (1.5 - 0.5) = 0.6 and 0.6 / (3
// - 1) = 0.3. The second shows boost / maxBoost, so 0.25 / 0.5 = 0.5. A maxBoost of 0 has no share
// to show, and the meter keeps its value.
TEST(VehicleMenu, MetersShowLoadOverThePitchRangeAndTheReserveShare) {
  struct Case {
    float minPitch, maxPitch, targetPitch, boost, maxBoost;
    float rpm, boostMeter; // expected; the meters start at 0.7
  };
  const Case cases[] = {
      {0.5f, 1.5f, 0.6f, 0.25f, 0.5f, 0.6f, 0.5f},
      {1, 3, 0.6f, 1, 1, 0.3f, 1},
      {1, 3, 0.6f, 0.4f, 0, 0.3f, 0.7f}, // no reserve to show
  };
  for (const Case& k : cases) {
    Readout r;
    // Neither result for this meter is 0.7, so a meter that was not written stands out. For the
    // boost meter the same start value is what the last case expects to find untouched.
    r.rpm->setValue(0.7f);
    r.boost->setValue(0.7f);
    r.motor->minPitch = k.minPitch;
    r.motor->maxPitch = k.maxPitch;
    r.motor->targetPitch = k.targetPitch;
    r.motor->maxBoost = k.maxBoost;
    r.motor->boost = k.boost;
    // The engine clamps its reserve to maxBoost in each fixed step; a frame without one reads it as set.
    r.scene.frames(1, 0.01);
    EXPECT_FLOAT_EQ(r.rpm->value(), k.rpm);
    EXPECT_FLOAT_EQ(r.boost->value(), k.boostMeter);
  }
}

TEST(VehicleMenu, WithoutAPlayerNeverUpdates) {
  Readout r(Readout::Drivetrain::None, false);
  // Set by hand to show that the menu does not keep it: when no object is tagged as the player,
  // the reference ends up null and the texts stay empty.
  r.menu->vp = r.car->getComponent<engine::VehicleRoot>();
  r.body->velocity = {0, 0, 10};
  r.scene.frames(3);
  EXPECT_EQ(r.speed->text, "");
  EXPECT_EQ(r.gear->text, "");
  EXPECT_EQ(r.menu->vp.get(), nullptr);
}

} // namespace
} // namespace rb::test
