/*
 * Checks the easing curves as plain functions of progress, with no world or frames. Shared end
 * points are tested first, then single values, then the curves that must leave the 0 to 1 range on
 * the way.
 */
#include "platform/tween/ease.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace rb::test {
namespace {

using engine::Ease;
using engine::ease;

TEST(Ease, EveryCurveRunsFromZeroToOne) {
  // Walks the enum by number, so a curve is covered only while its value lies between Linear and
  // Spring.
  for (int i = static_cast<int>(Ease::Linear); i <= static_cast<int>(Ease::Spring); ++i) {
    SCOPED_TRACE("ease " + std::to_string(i));
    Ease e = static_cast<Ease>(i);
    // An exponential curve needs its start pinned: 2^(10t - 10) gives 0.03125 at 0.5, but about
    // 0.001 at 0, far outside this tolerance.
    EXPECT_NEAR(ease(e, 0.0f), 0.0f, 1e-5f);
    EXPECT_NEAR(ease(e, 1.0f), 1.0f, 1e-5f);
  }
}

TEST(Ease, KnownValues) {
  struct Case {
    Ease type;
    float t;
    float expected;
  };
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::InOutCubic, 0.5f, 0.5f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::OutSine, 0.5f, 0.70710677f},
      {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutBounce, 1.0f, 1.0f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InOutBounce, 0.5f, 0.5f},
      // Outside the pass the progress is clamped.
      {Ease::Linear, -1.0f, 0.0f},
      {Ease::Linear, 2.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("ease " + std::to_string(static_cast<int>(c.type)) + " at " + std::to_string(c.t));
    EXPECT_NEAR(ease(c.type, c.t), c.expected, 1e-5f);
  }
}

TEST(Ease, OvershootingCurvesLeaveTheRange) {
  EXPECT_LT(ease(Ease::InBack, 0.2f), 0.0f);
  EXPECT_GT(ease(Ease::OutBack, 0.8f), 1.0f);
  EXPECT_GT(ease(Ease::OutElastic, 0.1f), 1.0f);
  float springPeak = 0;
  // Samples 101 points, because the test does not fix where the peak lies.
  for (int i = 0; i <= 100; ++i) springPeak = std::max(springPeak, ease(Ease::Spring, i / 100.0f));
  EXPECT_GT(springPeak, 1.0f);
}

} // namespace
} // namespace rb::test
