/*
 * Samples the bobbing motion directly as a function of game time, with no world or frames around
 * it. One test compares exact points of the wave and the turn; the other sweeps many times for the
 * limits.
 */
#include "effects/bobbing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rb {
namespace {

TEST(Bobbing, FloatsAboutItsRestAndTurnsByGameTime) {
  Bobbing bob;
  bob.rest = {0, 3, 0};
  bob.height = 0.25f;
  bob.period = 2;
  bob.turnSpeed = 90;
  struct Case {
    double time;
    float y, heading;
  };
  // At 1000.5 s the wave is 500.25 periods in, so y is 3 + 0.25, and 90045 degrees less 250 full
  // turns leaves 45.
  const Case cases[] = {
      {0, 3, 0}, {0.5, 3.25f, 45}, {1, 3, 90}, {1.5, 2.75f, 135}, {2, 3, 180}, {4.5, 3.25f, 45}, {1000.5, 3.25f, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    engine::Vec3 p = bob.positionAt(c.time);
    EXPECT_NEAR(p.y, c.y, 1e-4f);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.z, 0);
    EXPECT_NEAR(bob.headingAt(c.time), c.heading, 1e-3f);
  }
}

TEST(Bobbing, NeverLeavesItsBand) {
  Bobbing bob;
  bob.rest = {1, 2, -1};
  for (int i = 0; i < 500; ++i) {
    const double t = i * 0.037;
    engine::Vec3 p = bob.positionAt(t);
    EXPECT_LE(std::abs(p.y - 2), bob.height + 1e-5f);
    EXPECT_GE(bob.headingAt(t), 0);
    EXPECT_LT(bob.headingAt(t), 360);
  }
  bob.period = 0;
  EXPECT_EQ(bob.positionAt(3.3), bob.rest) << "no period: it stays put";
}

} // namespace
} // namespace rb
