#pragma once

#include "platform/engine/math.h"

#include <array>
#include <optional>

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

// A map of the plane that keeps straight lines and parallels: p' = (a c; b d) p + (tx, ty).
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static constexpr Affine2 translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static constexpr Affine2 scaling(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
  // Counter-clockwise, in degrees.
  static Affine2 rotation(float degrees);

  constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // First `o`, then this.
  constexpr Affine2 operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  constexpr float determinant() const { return a * d - b * c; }
  // None when the map squashes the plane onto a line or a point.
  std::optional<Affine2> inverse() const;
  constexpr bool isIdentity() const { return *this == Affine2{}; }
  friend constexpr bool operator==(const Affine2&, const Affine2&) = default;
};

// Corners of a rectangle under a map: top-left, top-right, bottom-right, bottom-left.
std::array<Vec2, 4> cornersOf(const Rect& r, const Affine2& m);
// The smallest axis-aligned rectangle around a rectangle under a map; the rectangle itself under
// the identity.
Rect boundsOf(const Rect& r, const Affine2& m);

} // namespace rb::engine
