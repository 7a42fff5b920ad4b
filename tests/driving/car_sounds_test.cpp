#include "driving/car_sounds.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace rb::test {
namespace {

using engine::Impact;

Impact grew(float from, float to) {
  Impact i;
  i.previousSpeed = from;
  i.speed = to;
  return i;
}

// One step's impacts at a game time, and what is heard of them.
struct Step {
  double time;
  std::vector<Impact> impacts;
  bool heard;
  bool heavy = false;
};

TEST(HitGate, HearsEachCrashOnceAndNoSoonerThanTheGap) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  const HitGate defaults;
  const double gap = defaults.gap;
  const Case cases[] = {
      {"a touch below the least speed", {{0, {grew(0, 1.2f)}, false}}},
      {"a bump", {{0, {grew(0, 3)}, true, false}}},
      {"a hard hit", {{0, {grew(0, 10)}, true, true}}},
      {"the hardest of a step's impacts decides", {{0, {grew(0, 2), grew(0, 9), grew(0, 3)}, true, true}}},
      {"growth of a crash already heard is the same bang", {{0, {grew(0, 2)}, true}, {1, {grew(2, 12)}, false}}},
      {"a touch that grows into a hit is heard as it crosses", {{0, {grew(0, 1)}, false}, {0.02, {grew(1, 4)}, true}}},
      {"a second crash within the gap stays silent", {{0, {grew(0, 5)}, true}, {gap * 0.5, {grew(0, 12)}, false}}},
      {"a second crash after the gap is heard",
       {{0, {grew(0, 5)}, true}, {gap * 0.5, {grew(0, 5)}, false}, {gap * 1.01, {grew(0, 8)}, true, true}}},
      {"a silent step starts no gap", {{0, {grew(0, 1)}, false}, {0.01, {grew(0, 3)}, true}}},
  };
  for (const Case& c : cases) {
    HitGate gate;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      const auto hit = gate.take(s.impacts, s.time);
      EXPECT_EQ(hit.has_value(), s.heard) << c.what << ", step " << i;
      if (hit && s.heard) {
        EXPECT_EQ(hit->heavy, s.heavy) << c.what << ", step " << i;
      }
    }
  }
}

TEST(HitGate, HarderHitsAreLouderUpToFull) {
  const HitGate defaults;
  float last = 0;
  for (float speed : {defaults.minSpeed, 3.0f, 6.0f, 10.0f, defaults.fullSpeed}) {
    HitGate gate;
    const auto hit = gate.take({grew(0, speed)}, 0);
    ASSERT_TRUE(hit) << speed;
    EXPECT_GT(hit->volume, last) << speed << " m/s";
    last = hit->volume;
  }
  EXPECT_NEAR(last, 1, 1e-6f);
  HitGate gate;
  EXPECT_NEAR(gate.take({grew(0, 40)}, 0)->volume, 1, 1e-6f) << "beyond full stays full";
  HitGate soft;
  EXPECT_NEAR(soft.take({grew(0, defaults.minSpeed)}, 0)->volume, defaults.quietest, 1e-6f);
}

} // namespace
} // namespace rb::test
