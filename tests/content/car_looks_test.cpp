#include "content/car_looks.h"

#include "platform/render/car_shapes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace rb::content {
namespace {

std::vector<float> positionsOf(const engine::MeshData& m) {
  std::vector<float> out;
  for (const engine::MeshVertex& v : m.vertices) out.insert(out.end(), {v.position.x, v.position.y, v.position.z});
  return out;
}

TEST(CarLooks, EveryCarOfTheGameLooksItsOwn) {
  const char* garage[] = {"Brawler", "Anvil", "Hammerhead", "Juggernaut", "Rattler", "Comet", "Vandal", "Mongrel",
                          "Blitz", "Tusker", "Viper", "Bulldozer", "Nightjar", "Scorcher", "Quarry", "Thunderhead",
                          "Gravel King", "Stinger", "Ironclad", "Phantom",
                          // enemies and the rival
                          "Scrapper", "Grinder", "Wrecker", "Warlord", "Outlaw"};
  const engine::Vec3 size{2.0f, 1.3f, 4.4f};
  std::set<std::vector<float>> looks;
  std::set<int> bodies;
  for (const char* name : garage) {
    int style = carStyleFor(name);
    bodies.insert(style % engine::kCarBodyCount);
    looks.insert(positionsOf(*engine::buildMesh({"car", size, style})));
  }
  EXPECT_EQ(looks.size(), std::size(garage));
  EXPECT_EQ(bodies.size(), static_cast<std::size_t>(engine::kCarBodyCount));
}

// The looks the cars have always had: a changed entry would repaint a car players know.
TEST(CarLooks, TheGamesCarsKeepTheirStyles) {
  using engine::CarBody;
  using engine::carStyle;
  EXPECT_EQ(carStyleFor("Brawler"), carStyle(CarBody::Muscle, 0));
  EXPECT_EQ(carStyleFor("Hoverfly"), engine::kHoverTailFin);
  EXPECT_EQ(carStyleFor("Gravel King"), carStyle(CarBody::Buggy, engine::kTrimWing));
  EXPECT_EQ(carStyleFor("Phantom"), carStyle(CarBody::Sports, engine::kTrimWing | engine::kTrimLongCabin));
  EXPECT_EQ(carStyleFor("Outlaw"), carStyle(CarBody::Muscle, engine::kTrimStripes));
}

TEST(CarLooks, UnknownCarsGetAStyleFromTheirName) {
  EXPECT_EQ(carStyleFor("Custom Roller"), carStyleFor("Custom Roller"));
  std::set<int> styles;
  for (const char* name : {"A", "B", "Custom Roller", "Zephyr", "Mule", "Sprite", "Hauler", "Drifter"}) {
    int style = carStyleFor(name);
    EXPECT_GE(style, 0);
    EXPECT_LT(style, engine::kCarBodyCount * 8);
    styles.insert(style);
  }
  EXPECT_GE(styles.size(), 6u);
}

} // namespace
} // namespace rb::content
