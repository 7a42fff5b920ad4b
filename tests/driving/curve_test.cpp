/*
 * Evaluates curves at chosen times and compares the results with values worked out by hand, within
 * 1e-5 where the arithmetic rounds. The cases fix three rules: before the first key and after the
 * last a curve holds the end value, between keys it follows the keys' values and tangents, and
 * keys need not be given in time order.
 */
#include "platform/engine/curve.h"

#include <gtest/gtest.h>

namespace rb::test {
namespace {

using engine::Curve;
using engine::Keyframe;

TEST(Curve, EaseInOutHitsItsEndsAndIsSmoothBetween) {
  struct Case {
    Curve curve;
    float t;
    float expected;
  };
  const Curve unit = Curve::easeInOut(0, 0, 1, 1);
  const Curve boostPower = Curve::easeInOut(0, 0.1f, 50, 0.2f);
  // A falling curve: at t = 25 of 50 the eased fraction is 0.5, so the value is 1 + (0 − 1) · 0.5
  // = 0.5.
  const Curve force = Curve::easeInOut(0, 1, 50, 0);
  const Case cases[] = {
      {unit, 0, 0},
      {unit, 1, 1},
      {unit, 0.5f, 0.5f},
      {unit, 0.25f, 0.15625f}, // 3s² − 2s³: flat at both ends
      {unit, 0.75f, 0.84375f},
      {unit, -3, 0},
      {unit, 7, 1},
      {boostPower, 0, 0.1f},
      {boostPower, 50, 0.2f},
      {boostPower, 25, 0.15f},
      {boostPower, 80, 0.2f},
      {force, 0, 1},
      {force, 50, 0},
      {force, 25, 0.5f},
      {force, -1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.curve.evaluate(c.t), c.expected, 1e-5f) << "t = " << c.t;
  }
  EXPECT_FLOAT_EQ(unit.lastKeyTime(), 1);
  EXPECT_FLOAT_EQ(force.lastKeyTime(), 50);
}

TEST(Curve, FollowsTangentsAndPicksTheRightSegment) {
  // A straight line through three keys: tangents equal to the slope reproduce it exactly.
  Curve line({Keyframe{2, 4, 2, 2}, Keyframe{0, 0, 2, 2}, Keyframe{3, 6, 2, 2}});
  for (float t : {0.0f, 0.5f, 1.0f, 1.9f, 2.0f, 2.5f, 3.0f}) EXPECT_NEAR(line.evaluate(t), 2 * t, 1e-5f) << t;
  EXPECT_FLOAT_EQ(line.lastKeyTime(), 3);

  Curve added;
  added.addKey({1, 10, 0, 0});
  // The later key went in first, so this one must end up at the front; with flat tangents the
  // middle is then 10 · 0.5 = 5.
  added.addKey({0, 0, 0, 0});
  ASSERT_EQ(added.keys().size(), 2u);
  EXPECT_FLOAT_EQ(added.keys().front().time, 0);
  EXPECT_NEAR(added.evaluate(0.5f), 5, 1e-5f);
}

TEST(Curve, EmptyAndSingleKeyCurvesAreConstant) {
  Curve empty;
  EXPECT_EQ(empty.evaluate(3), 0);
  EXPECT_EQ(empty.lastKeyTime(), 0);
  Curve one({Keyframe{2, 7, 5, 5}});
  EXPECT_EQ(one.evaluate(-1), 7);
  EXPECT_EQ(one.evaluate(9), 7);
  EXPECT_EQ(one.lastKeyTime(), 2);
  // Two keys at one time: a step, never a division by zero.
  Curve step({Keyframe{1, 0, 0, 0}, Keyframe{1, 5, 0, 0}});
  EXPECT_EQ(step.evaluate(0.5f), 0);
  EXPECT_EQ(step.evaluate(1.5f), 5);
}

} // namespace
} // namespace rb::test
