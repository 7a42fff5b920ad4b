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
    EXPECT_EQ(got, c.expected) << c.point.x << "," << c.point.y << " in " << c.window.x << "x" << c.window.y << " -> "
                               << got.x << "," << got.y;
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

struct TiltCase {
  const char* held;
  Vec3 sdl; // m/s², the device's axes
  ScreenTurn turn;
  Vec3 game; // g, the screen's axes
};

// The game reads gravity's pull along the screen as it is turned: upright (0, -1, 0), lying face
// up (0, 0, -1), rolled to the right +x, whichever way the device is turned.
TEST(DeviceMapping, AccelerometerReadingsBecomeTheScreensTilt) {
  const float g = 9.80665f;
  const TiltCase cases[] = {
      {"portrait, upright", {0, g, 0}, ScreenTurn::Portrait, {0, -1, 0}},
      {"flat, face up", {0, 0, g}, ScreenTurn::Landscape, {0, 0, -1}},
      {"landscape, upright", {g, 0, 0}, ScreenTurn::Landscape, {0, -1, 0}},
      {"landscape, rolled right", {0, g, 0}, ScreenTurn::Landscape, {1, 0, 0}},
      {"landscape flipped, upright", {-g, 0, 0}, ScreenTurn::LandscapeFlipped, {0, -1, 0}},
      {"landscape flipped, rolled right", {0, -g, 0}, ScreenTurn::LandscapeFlipped, {1, 0, 0}},
      {"portrait flipped, upright", {0, -g, 0}, ScreenTurn::PortraitFlipped, {0, -1, 0}},
  };
  for (const auto& c : cases) {
    Vec3 got = gameAcceleration(c.sdl, c.turn);
    EXPECT_NEAR(got.x, c.game.x, 1e-5) << c.held;
    EXPECT_NEAR(got.y, c.game.y, 1e-5) << c.held;
    EXPECT_NEAR(got.z, c.game.z, 1e-5) << c.held;
  }
}

} // namespace
} // namespace rb::engine
