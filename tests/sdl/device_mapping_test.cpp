#include "platform/backends/sdl/device_mapping.h"

#include <gtest/gtest.h>

namespace rb::engine {
namespace {

TEST(DeviceMapping, MousePointsBecomeDrawablePixelsFromTheBottomLeft) {
  struct Case {
    Vec2 point, window, drawable, expected;
  };
  const Case cases[] = {
      {{0, 0}, {1280, 720}, {1280, 720}, {0, 720}},
      {{1280, 720}, {1280, 720}, {1280, 720}, {1280, 0}},
      {{100, 200}, {1280, 720}, {1280, 720}, {100, 520}},
      // HiDPI: twice as many pixels as window units.
      {{100, 60}, {640, 360}, {1280, 720}, {200, 600}},
      {{640, 360}, {640, 360}, {1280, 720}, {1280, 0}},
      // A window not yet sized reports nothing to scale by.
      {{5, 5}, {0, 0}, {10, 10}, {5, 5}},
  };
  for (const Case& c : cases) {
    Vec2 got = windowPointToPixels(c.point, c.window, c.drawable);
    EXPECT_EQ(got, c.expected) << c.point.x << "," << c.point.y << " in " << c.window.x << "x" << c.window.y
                               << " -> " << got.x << "," << got.y;
  }
}

TEST(DeviceMapping, FingerPositionsScaleToTheDrawable) {
  EXPECT_EQ(touchPointToPixels({0, 0}, {1280, 720}), (Vec2{0, 720}));
  EXPECT_EQ(touchPointToPixels({1, 1}, {1280, 720}), (Vec2{1280, 0}));
  EXPECT_EQ(touchPointToPixels({0.5f, 0.25f}, {2560, 1440}), (Vec2{1280, 1080}));
}

TEST(DeviceMapping, SticksHaveADeadZoneAndReachFullDeflection) {
  struct Case {
    int raw;
    float value;
  };
  const float edge = kStickDeadZone * 32767.0f;
  const Case cases[] = {
      {0, 0.0f},
      {static_cast<int>(edge), 0.0f},
      {-static_cast<int>(edge), 0.0f},
      {32767, 1.0f},
      {-32767, -1.0f},
      {-32768, -1.0f}, // one step beyond the positive range, still full
      {static_cast<int>(32767 * 0.55f), 0.5f},
      {-static_cast<int>(32767 * 0.55f), -0.5f},
  };
  for (const Case& c : cases) EXPECT_NEAR(stickValue(c.raw), c.value, 1e-4f) << c.raw;
  // Just beyond the dead zone the value starts near 0 rather than jumping.
  EXPECT_LT(stickValue(static_cast<int>(edge) + 40), 0.01f);
  EXPECT_GT(stickValue(static_cast<int>(edge) + 40), 0.0f);
}

TEST(DeviceMapping, TriggersRunFromZeroToOne) {
  EXPECT_EQ(triggerValue(0), 0.0f);
  EXPECT_EQ(triggerValue(32767), 1.0f);
  EXPECT_NEAR(triggerValue(8192), 0.25f, 1e-4f);
  EXPECT_EQ(triggerValue(-5), 0.0f);
}

} // namespace
} // namespace rb::engine
