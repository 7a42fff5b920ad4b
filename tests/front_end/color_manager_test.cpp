/*
 * Checks which paints a car can wear, how a stored paint index is read, and how the paint shop
 * changes the car on show. The PaintShop fixture adds a body and a CarPaint to each display car of
 * FrontEndScene and ties the shop to the garage. A press on the shop then goes to the car the
 * garage shows, and the tests compare its material colour with the index left in the store.
 */
#include "front_end/car_paint.h"
#include "front_end/color_manager.h"
#include "front_end/front_end_scene.h"
#include "game_base/app_constants.h"
#include "platform/render/renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace rb::test {
namespace {

// Sums the channel differences and leaves alpha out. The grey and the red used below differ by
// 0.35 + 0.35 + 0.45 = 1.15, well over the 0.45 that counts as clearly different.
float difference(engine::Color x, engine::Color y) {
  return std::fabs(x.r - y.r) + std::fabs(x.g - y.g) + std::fabs(x.b - y.b);
}

TEST(CarPaints, OwnColourFirstThenOnlyClearlyDifferentPaints) {
  struct Case {
    const char* name;
    engine::Color own;
    std::size_t count; // the own colour and the shop's paints that differ from it
  };
  const Case cases[] = {
      {"grey: every shop paint differs", {0.5f, 0.55f, 0.6f, 1}, 6},
      {"red: the shop's red is left out", {0.85f, 0.2f, 0.15f, 1}, 5},
      {"near black: the shop's black is left out", {0.1f, 0.1f, 0.15f, 1}, 5},
      {"white: the shop's white is left out", {0.95f, 0.95f, 0.95f, 1}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto paints = paintsFor(c.own);
    ASSERT_EQ(paints.size(), c.count);
    EXPECT_EQ(paints.front(), c.own);
    for (std::size_t i = 0; i < paints.size(); ++i) {
      // Starts after i, so each pair is compared once and no paint is compared with itself.
      for (std::size_t j = i + 1; j < paints.size(); ++j) {
        EXPECT_GE(difference(paints[i], paints[j]), 0.45f) << i << " and " << j << " look alike";
      }
    }
  }
}

TEST(CarPaints, AStoredIndexOutsideTheCarsPaintsIsItsOwnColour) {
  engine::MemoryStore store;
  // With five paints the valid indexes are 0 to 4, so 5 is the first that falls back to 0.
  const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {4, 4}, {5, 0}, {99, 0}, {-1, 0}};
  for (auto [stored, worn] : cases) {
    SCOPED_TRACE(stored);
    store.setInt(AppConstants::carPaintKey(3), stored);
    EXPECT_EQ(storedPaint(StoredValues(store), 3, 5), worn);
  }
  EXPECT_EQ(storedPaint(StoredValues(store), 4, 5), 0) << "no key: the car's own colour";
}

// A car body with its paint, and the paint shop of a garage over the display cars.
struct PaintShop : FrontEndScene {
  static constexpr engine::Color kOwn{0.5f, 0.55f, 0.6f, 1};
  ColorManager* shop = nullptr;

  PaintShop() {
    shop = &world().createObject("PaintShop").addComponent<ColorManager>();
    shop->garage = *garage;
    // Object names and the shop's list count from 0, while carNumber and the storage keys count
    // from 1. The list order must follow the garage's, since the shop finds a car by the shown
    // index.
    for (int i = 0; i < kCars; ++i) {
      engine::SceneObject& car = object("DisplayCar" + std::to_string(i));
      car.addComponent<engine::Renderer>().material =
          std::make_shared<const engine::Material>(engine::Material{"body", kOwn});
      auto& paint = car.addComponent<CarPaint>();
      paint.carNumber = i + 1;
      paint.ownColor = kOwn;
      shop->cars.emplace_back(paint);
    }
    frames(1);
  }
  engine::Color body(int index) {
    return object("DisplayCar" + std::to_string(index)).getComponent<engine::Renderer>()->material->color;
  }
};

TEST(PaintShop, EachPressPutsTheNextPaintOnTheShownCarAndStoresIt) {
  PaintShop f;
  const auto paints = paintsFor(PaintShop::kOwn);
  EXPECT_EQ(f.body(0), PaintShop::kOwn);
  for (std::size_t press = 1; press <= paints.size(); ++press) {
    SCOPED_TRACE(press);
    f.shop->OnClick();
    // The grey has six paints, so presses 1 to 5 put on paints 1 to 5 and the sixth wraps to 0,
    // the own colour.
    const std::size_t expected = press % paints.size();
    EXPECT_EQ(f.body(0), paints[expected]);
    EXPECT_EQ(f.store().getInt(AppConstants::carPaintKey(1)), static_cast<int>(expected));
  }
  EXPECT_EQ(f.body(0), PaintShop::kOwn) << "the last paint leads back to the car's own colour";

  // Another car: only its own key and body change.
  f.modePanel->OnRaceMode();
  f.garage->OnNavigateNextButton();
  f.garage->OnNavigateNextButton();
  f.shop->OnClick();
  EXPECT_EQ(f.body(2), paints[1]);
  // Two steps on from index 0 is index 2, stored under car number 3.
  EXPECT_EQ(f.store().getInt(AppConstants::carPaintKey(3)), 1);
  EXPECT_EQ(f.body(0), PaintShop::kOwn);
  EXPECT_EQ(f.store().getInt(AppConstants::carPaintKey(1)), 0);
}

TEST(PaintShop, ACarShowsItsStoredPaintWheneverItComesOnScreen) {
  PaintShop f;
  const auto paints = paintsFor(PaintShop::kOwn);
  // Car number 2 is index 1. Its stored 3 is valid among six paints, while the 42 for the next car
  // is not.
  f.store().setInt(AppConstants::carPaintKey(2), 3);
  f.store().setInt(AppConstants::carPaintKey(3), 42);
  f.modePanel->OnRaceMode();
  f.garage->OnNavigateNextButton();
  // The shop is not pressed in this test, so the paint comes from the stored value alone.
  EXPECT_EQ(f.body(1), paints[3]);
  f.garage->OnNavigateNextButton();
  EXPECT_EQ(f.body(2), PaintShop::kOwn) << "out of range: the car's own colour";
}

TEST(PaintShop, WithoutAGarageOrADisplayCarNothingIsPaintedAndItIsReported) {
  PaintShop f;
  // Leaves only index 0 in the shop's list, so the next car the garage shows has no entry there.
  f.shop->cars.resize(1);
  f.modePanel->OnRaceMode();
  f.garage->OnNavigateNextButton();
  f.shop->OnClick();
  EXPECT_TRUE(f.world().log().contains("no display car for car index 1"));
  // The failed press must not store a paint either, or the car would later wear one nobody saw.
  EXPECT_FALSE(f.store().hasKey(AppConstants::carPaintKey(2)));

  f.shop->garage = engine::Ref<SelectionMenu>();
  f.shop->OnClick();
  EXPECT_TRUE(f.world().log().contains("the paint shop has no garage"));
}

TEST(CarPaintBody, ABodyWithoutARendererIsReportedAndKeepsItsLook) {
  FrontEndScene f;
  f.frames(1);
  auto& paint = f.world().createObject("Shell").addComponent<CarPaint>();
  paint.carNumber = 7;
  // Called directly on the paint, without a shop, because the shell is no display car.
  paint.nextPaint();
  EXPECT_TRUE(f.world().log().contains("car 7's paint has no renderer to show on (Shell)"));
}

} // namespace
} // namespace rb::test
