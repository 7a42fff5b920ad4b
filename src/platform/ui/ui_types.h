#pragma once

#include "platform/engine/math.h"

namespace rb::engine {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend constexpr bool operator==(Color, Color) = default;
};

// An axis-aligned rectangle, origin at the bottom left.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  // Half-open, so that a point on the edge between two neighbours belongs to one of them only.
  constexpr bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr Vec2 min() const { return {x, y}; }
  constexpr Vec2 max() const { return {x + width, y + height}; }
  constexpr Rect scaled(float s) const { return {x * s, y * s, width * s, height * s}; }
  friend constexpr bool operator==(Rect, Rect) = default;
};

} // namespace rb::engine
