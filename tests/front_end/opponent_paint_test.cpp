/*
 * Checks how an opponent car gets a colour that stands apart from the player's. The first tests
 * call the colour functions directly, with sample paints and with a grid over the whole colour
 * range; the later ones build two player cars and an opponent in a scene. There the selected
 * vehicle picks the car, its stored paint index picks the colour it wears, and switching the
 * opponent on paints it and its marker. Game state and store must therefore be written before that
 * switch.
 */
#include "front_end/car_paint.h"
#include "front_end/front_end_scene.h"
#include "game_base/app_constants.h"
#include "platform/render/renderer.h"

#include <gtest/gtest.h>

#include <string>

namespace rb::test {
namespace {

TEST(OpponentColour, IsTheStrongColourAcrossFromThePlayersPaint) {
  struct Case {
    const char* player;
    engine::Color paint;
    const char* opponent;
    engine::Color expected;
  };
  // Results are compared exactly, so these have to be the very floats that contrastingPaint
  // returns, not close matches.
  const engine::Color white{0.96f, 0.96f, 0.96f, 1}, yellow{1.0f, 0.9f, 0.05f, 1}, blue{0.12f, 0.3f, 1.0f, 1},
      magenta{0.9f, 0.12f, 0.85f, 1};
  const Case cases[] = {
      {"shop red", {0.78f, 0.06f, 0.06f, 1}, "white", white},
      {"shop blue", {0.08f, 0.25f, 0.85f, 1}, "yellow", yellow},
      {"shop yellow", {0.97f, 0.82f, 0.08f, 1}, "blue", blue},
      {"shop white", {0.94f, 0.94f, 0.94f, 1}, "blue", blue},
      {"shop black", {0.06f, 0.06f, 0.07f, 1}, "white", white},
      {"orange", {1.0f, 0.45f, 0.0f, 1}, "blue", blue},
      {"teal", {0.1f, 0.8f, 0.6f, 1}, "magenta", magenta},
      {"grey", {0.5f, 0.55f, 0.6f, 1}, "yellow", yellow},
      {"deep purple", {0.4f, 0.1f, 0.5f, 1}, "yellow", yellow},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(contrastingPaint(c.paint), c.expected) << c.player << " should race " << c.opponent;
  }
}

TEST(OpponentColour, EveryPaintHasAnOpponentClearlyApartFromIt) {
  // A third of the way from black to white at the least, whatever the paint.
  float nearest = 1;
  // Nine steps per channel, from 0 to 1 in eighths, give 729 paints, and the closest pair among
  // them decides the test.
  for (int r = 0; r <= 8; ++r) {
    for (int g = 0; g <= 8; ++g) {
      for (int b = 0; b <= 8; ++b) {
        const engine::Color paint{static_cast<float>(r) / 8, static_cast<float>(g) / 8, static_cast<float>(b) / 8, 1};
        nearest = std::min(nearest, seenDifference(contrastingPaint(paint), paint));
      }
    }
  }
  EXPECT_GT(nearest, 0.3f);
  // Pins down the scale that the 0.3 is measured on: black to white is 1, and a shift of 0.02 in a
  // single channel stays under 0.02.
  EXPECT_NEAR(seenDifference({0, 0, 0, 1}, {1, 1, 1, 1}), 1, 1e-3f);
  EXPECT_LT(seenDifference({0.5f, 0.5f, 0.5f, 1}, {0.52f, 0.5f, 0.5f, 1}), 0.02f);
}

// Two player cars with paint, and an opponent with a marker, switched off until the test has set the
// game state.
struct Opponent : FrontEndScene {
  static constexpr engine::Color kRed{0.85f, 0.2f, 0.15f, 1}, kYellow{0.95f, 0.85f, 0.2f, 1};
  OpponentPaint* paint = nullptr;
  engine::SceneObject* car = nullptr;
  engine::SceneObject* marker = nullptr;

  Opponent() {
    frames(1);
    std::vector<engine::Ref<CarPaint>> players;
    for (engine::Color own : {kRed, kYellow}) {
      auto& p = world().createObject("PlayerCar").addComponent<CarPaint>();
      // Read before the car joins the list, so red becomes car 1 and yellow car 2, the numbers
      // that selectedVehicle uses.
      p.carNumber = static_cast<int>(players.size()) + 1;
      p.ownColor = own;
      players.emplace_back(p);
    }
    car = &world().createObject("Enemy");
    // Switched off before the paint component is added, because the component does its work when
    // the car comes on and would otherwise run without its cars and marker.
    car->setActive(false);
    car->addComponent<engine::Renderer>().material =
        std::make_shared<const engine::Material>(engine::Material{"body", {0.3f, 0.1f, 0.4f, 1}});
    marker = &world().createObject("Marker", car);
    paint = &car->addComponent<OpponentPaint>();
    paint->playerCars = players;
    paint->marker = marker->addComponent<engine::Renderer>();
  }
  // The material is shared and const, so a repaint swaps in another one and may destroy the old.
  // Copy what you need before the car is switched on again rather than holding on to this
  // reference. The object must have a renderer with a material.
  const engine::Material& look(engine::SceneObject& o) { return *o.getComponent<engine::Renderer>()->material; }
};

TEST(OpponentPaintInPlay, StandsOutAgainstThePaintTheChosenCarWears) {
  struct Case {
    const char* what;
    int selected;
    int storedPaint; // index into that car's paints
  };
  // Index 0 is the car's own colour; 2 and 3 are the yellow and the white among the paints it can
  // wear.
  const Case cases[] = {
      {"red car in its own colour", 1, 0},
      {"red car painted yellow", 1, 2},
      {"red car painted white", 1, 3},
      {"yellow car in its own colour", 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Opponent f;
    f.gm().selectedVehicle = c.selected;
    f.store().setInt(AppConstants::carPaintKey(c.selected), c.storedPaint);
    f.car->setActive(true);
    const engine::Color worn =
        paintsFor(c.selected == 1 ? Opponent::kRed : Opponent::kYellow)[static_cast<std::size_t>(c.storedPaint)];
    EXPECT_EQ(f.look(*f.car).color, contrastingPaint(worn));
    EXPECT_GT(seenDifference(f.look(*f.car).color, worn), 0.3f);
    EXPECT_EQ(f.look(*f.marker).color, f.look(*f.car).color);
    EXPECT_TRUE(f.look(*f.marker).glows);
    // Only the colour of the body is replaced: its name stays and it does not glow, while the
    // marker takes the same colour and does.
    EXPECT_EQ(f.look(*f.car).name, "body");
    EXPECT_FALSE(f.look(*f.car).glows);
  }
}

TEST(OpponentPaintInPlay, ANewChoiceRepaintsTheOpponentWhenItComesBack) {
  Opponent f;
  f.gm().selectedVehicle = 1;
  f.car->setActive(true);
  const engine::Color first = f.look(*f.car).color;
  // Storing a new paint does not touch an opponent already in play, so it has to go off and come
  // on again.
  f.car->setActive(false);
  f.store().setInt(AppConstants::carPaintKey(1), 3); // white
  f.car->setActive(true);
  EXPECT_NE(f.look(*f.car).color, first);
  EXPECT_EQ(f.look(*f.car).color, contrastingPaint(paintsFor(Opponent::kRed)[3]));
}

TEST(OpponentPaintInPlay, AChoiceOutsideItsCarsIsReportedAndTheColourKept) {
  Opponent f;
  // Matches neither car 1 nor car 2, so there is no paint to contrast with and the colour from the
  // set-up must survive.
  f.gm().selectedVehicle = 7;
  const engine::Color before = f.look(*f.car).color;
  f.car->setActive(true);
  EXPECT_EQ(f.look(*f.car).color, before);
  EXPECT_TRUE(f.world().log().contains("opponent Enemy cannot be painted against car 7 (no such car)"));
}

} // namespace
} // namespace rb::test
