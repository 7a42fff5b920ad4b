#pragma once

#include "platform/engine/math.h"

#include <array>
#include <cmath>

namespace rb::gl {

using engine::Vec3;

// Column-major, as OpenGL takes it: m[column * 4 + row].
struct Mat4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& at(int row, int col) { return m[static_cast<std::size_t>(col * 4 + row)]; }
  float at(int row, int col) const { return m[static_cast<std::size_t>(col * 4 + row)]; }
  const float* data() const { return m.data(); }

  friend Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
      for (int row = 0; row < 4; ++row) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += a.at(row, k) * b.at(k, c);
        r.at(row, c) = s;
      }
    return r;
  }

  Vec3 transformPoint(Vec3 p) const {
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    Vec3 r{at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
           at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
           at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
    return w != 0 ? r * (1.0f / w) : r;
  }

  static Mat4 fromColumns(Vec3 x, Vec3 y, Vec3 z, Vec3 origin) {
    Mat4 r;
    r.m = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, origin.x, origin.y, origin.z, 1};
    return r;
  }

  // The scene's frame is left-handed with +z forward; a view looks down its own +z too, and the
  // projection below takes that into clip space, so no axis is flipped on the way.
  static Mat4 view(Vec3 eye, Vec3 right, Vec3 up, Vec3 forward) {
    Mat4 r;
    r.m = {right.x, up.x, forward.x, 0, right.y,          up.y,          forward.y,          0,
           right.z, up.z, forward.z, 0, -dot(right, eye), -dot(up, eye), -dot(forward, eye), 1};
    return r;
  }

  // Left-handed perspective: view-space +z into the screen, depth 0..1 mapped to GL's -1..1.
  static Mat4 perspective(float fovYDeg, float aspect, float nearZ, float farZ) {
    float f = 1.0f / std::tan(fovYDeg * 0.5f * 3.14159265f / 180.0f);
    Mat4 r;
    r.m = {f / aspect,
           0,
           0,
           0,
           0,
           f,
           0,
           0,
           0,
           0,
           (farZ + nearZ) / (farZ - nearZ),
           1,
           0,
           0,
           -2 * farZ * nearZ / (farZ - nearZ),
           0};
    return r;
  }

  // Left-handed box: x, y to -1..1 over the given half extents, z from nearZ..farZ to -1..1.
  static Mat4 ortho(float halfWidth, float halfHeight, float nearZ, float farZ) {
    Mat4 r;
    r.m = {1 / halfWidth,
           0,
           0,
           0,
           0,
           1 / halfHeight,
           0,
           0,
           0,
           0,
           2 / (farZ - nearZ),
           0,
           0,
           0,
           -(farZ + nearZ) / (farZ - nearZ),
           1};
    return r;
  }

  // Screen pixels (origin bottom left) to clip space.
  static Mat4 pixels(float width, float height) {
    Mat4 r;
    r.m = {2 / width, 0, 0, 0, 0, 2 / height, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};
    return r;
  }
};

} // namespace rb::gl
