#include "content/car_looks.h"

#include "content/game_data.h"
#include "platform/render/car_shapes.h"
#include "platform/resources/resource_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// The body seen from above as a height map: the highest point over each cell of a grid across and
// along it. It holds the side view's top line and the plan view's shapes (a bed, a cage, a turret).
constexpr int kAcross = 10, kAlong = 20;
using HeightMap = std::vector<float>;

HeightMap heightMap(const engine::MeshData& mesh, engine::Vec3 size) {
  HeightMap top(kAcross * kAlong, -size.y * 0.5f);
  auto mark = [&](engine::Vec3 p) {
    int i = std::clamp(static_cast<int>((p.x / size.x + 0.5f) * kAcross), 0, kAcross - 1);
    int j = std::clamp(static_cast<int>((p.z / size.z + 0.5f) * kAlong), 0, kAlong - 1);
    float& cell = top[static_cast<std::size_t>(j * kAcross + i)];
    cell = std::max(cell, p.y);
  };
  for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    engine::Vec3 a = mesh.vertices[mesh.indices[t]].position, b = mesh.vertices[mesh.indices[t + 1]].position,
                 c = mesh.vertices[mesh.indices[t + 2]].position;
    float longest = std::max({(b - a).length(), (c - a).length(), (c - b).length()});
    int n = std::max(1, static_cast<int>(std::ceil(longest / 0.08f)));
    for (int u = 0; u <= n; ++u) {
      for (int v = 0; u + v <= n; ++v) {
        mark(a + (b - a) * (static_cast<float>(u) / n) + (c - a) * (static_cast<float>(v) / n));
      }
    }
  }
  return top;
}

// Two bodies read alike when less than 15% of the map differs by more than a hand's breadth: a
// wing, a lamp bar and a longer roof together come to 14% at most, and do not make another car.
bool alike(const HeightMap& a, const HeightMap& b) {
  std::size_t differ = 0;
  for (std::size_t k = 0; k < a.size(); ++k) differ += std::abs(a[k] - b[k]) > 0.12f ? 1 : 0;
  return differ * 100 < a.size() * 15;
}

TEST(CarLooks, TheGarageHasAtLeastTwelveOutlines) {
  engine::ResourceSystem resources(engine::defaultAssetRoot());
  std::vector<std::string> faults;
  auto data = loadGameData(resources, faults);
  ASSERT_TRUE(data) << (faults.empty() ? "" : faults.front());
  // All at one size, so that only the shape counts.
  const engine::Vec3 size{2.0f, 1.3f, 4.4f};
  std::vector<HeightMap> outlines;
  std::vector<std::string> names;
  for (const CarSpec& car : data->roster.cars) {
    HeightMap map = heightMap(*engine::buildMesh({car.hover ? "hovercar" : "car", size, car.bodyStyle}), size);
    auto same = std::find_if(outlines.begin(), outlines.end(), [&](const HeightMap& o) { return alike(o, map); });
    if (same == outlines.end()) {
      outlines.push_back(map);
      names.push_back(car.name);
    } else {
      names[static_cast<std::size_t>(same - outlines.begin())] += " = " + car.name;
    }
  }
  std::string groups;
  for (const auto& n : names) groups += "\n  " + n;
  EXPECT_GE(outlines.size(), 12u) << "outlines:" << groups;
}

TEST(CarLooks, TrimsAloneDoNotCountAsAnotherOutline) {
  using engine::CarBody;
  using engine::carStyle;
  const engine::Vec3 size{2.0f, 1.3f, 4.4f};
  auto map = [&](int style) { return heightMap(*engine::buildMesh({"car", size, style}), size); };
  for (CarBody body : {CarBody::Sedan, CarBody::Muscle, CarBody::Wedge, CarBody::CabOver}) {
    SCOPED_TRACE(static_cast<int>(body));
    const HeightMap plain = map(carStyle(body, 0));
    EXPECT_TRUE(alike(plain, map(carStyle(body, engine::kTrimWing | engine::kTrimLongCabin | engine::kTrimStripes))));
  }
  EXPECT_FALSE(alike(map(carStyle(CarBody::Pickup, 0)), map(carStyle(CarBody::Monster, 0))));
  EXPECT_FALSE(alike(map(carStyle(CarBody::Sports, 0)), map(carStyle(CarBody::Roadster, 0))));
  EXPECT_FALSE(alike(map(carStyle(CarBody::Buggy, 0)), map(carStyle(CarBody::Jeep, 0))));
  EXPECT_FALSE(alike(map(carStyle(CarBody::OffRoader, 0)), map(carStyle(CarBody::Armoured, 0))));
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
