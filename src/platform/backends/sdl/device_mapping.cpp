/*
 * Plain arithmetic that turns raw device readings into the values the game reads: positions in
 * pixels with y up, sticks and triggers as fractions, and acceleration in g along the screen's
 * axes.
 */
#include "platform/backends/sdl/device_mapping.h"

#include <algorithm>
#include <cmath>

namespace rb::engine {

namespace {

constexpr float kAxisMax = 32767.0f;

// A zero or negative window size gives a ratio of 1, so no division by zero reaches the position.
float ratio(float pixels, float units) { return units > 0 ? pixels / units : 1.0f; }

} // namespace

Vec2 windowPointToPixels(Vec2 point, Vec2 windowSize, Vec2 drawableSize) {
  float sx = ratio(drawableSize.x, windowSize.x);
  float sy = ratio(drawableSize.y, windowSize.y);
  return {point.x * sx, drawableSize.y - point.y * sy};
}

Vec2 touchPointToPixels(Vec2 normalized, Vec2 drawableSize) {
  return {normalized.x * drawableSize.x, (1.0f - normalized.y) * drawableSize.y};
}

float stickValue(int raw) {
  float v = std::clamp(static_cast<float>(raw) / kAxisMax, -1.0f, 1.0f);
  float magnitude = std::abs(v);
  if (magnitude <= kStickDeadZone) return 0.0f;
  // The sign goes back on last: a raw 18022 is 0.55, which becomes (0.55 - 0.1) / 0.9 = 0.5.
  return std::copysign((magnitude - kStickDeadZone) / (1.0f - kStickDeadZone), v);
}

float triggerValue(int raw) { return std::clamp(static_cast<float>(raw) / kAxisMax, 0.0f, 1.0f); }

Vec3 gameAcceleration(Vec3 a, ScreenTurn turn) {
  constexpr float kGravity = 9.80665f;
  Vec3 pull{-a.x / kGravity, -a.y / kGravity, -a.z / kGravity};
  // The screen's right and up in the device's axes; landscape is the device turned a quarter
  // anticlockwise, its top to the left.
  switch (turn) {
  case ScreenTurn::Portrait: return pull;
  case ScreenTurn::Landscape: return {-pull.y, pull.x, pull.z};
  case ScreenTurn::PortraitFlipped: return {-pull.x, -pull.y, pull.z};
  case ScreenTurn::LandscapeFlipped: return {pull.y, -pull.x, pull.z};
  }
  return pull;
}

} // namespace rb::engine
