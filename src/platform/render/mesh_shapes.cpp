#include "platform/render/mesh_shapes.h"

#include "platform/render/mesh_builder.h"

#include <algorithm>
#include <cmath>

namespace rb::engine {

namespace {

using Axis = MeshBuilder::Axis;

const Surface kPlain{};
const Surface kTyre{{0.09f, 0.09f, 0.1f, 1}, 0};
const Surface kRimWell{{0.28f, 0.29f, 0.31f, 1}, 0};
const Surface kSpoke{{0.8f, 0.81f, 0.83f, 1}, 0};
const Surface kHub{{0.62f, 0.63f, 0.66f, 1}, 0};

constexpr int kRoundSegments = 16; // a multiple of 4, so round shapes reach their full width on x and z

Vec3 positive(Vec3 s) {
  auto fix = [](float v) { return std::abs(v) > 1e-6f ? std::abs(v) : 1.0f; };
  return {fix(s.x), fix(s.y), fix(s.z)};
}

// A quarter circle from the pole (angle 0) down to the equator, as (along y, radius) points.
void addCap(std::vector<Vec2>& outline, float centerY, float radius, float direction, int rings, bool fromPole) {
  for (int i = 0; i <= rings; ++i) {
    int k = fromPole ? i : rings - i;
    float angle = 0.5f * kPi * static_cast<float>(k) / static_cast<float>(rings);
    outline.push_back({centerY + direction * radius * std::cos(angle), radius * std::sin(angle)});
  }
}

} // namespace

MeshData buildBox() {
  MeshBuilder b;
  b.box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, kPlain);
  return b.take();
}

MeshData buildWedge() {
  // The corners of the wedge's collider, in the same order.
  const Vec3 v[6] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f},
                     {0.5f, -0.5f, 0.5f},   {-0.5f, 0.5f, 0.5f},  {0.5f, 0.5f, 0.5f}};
  MeshBuilder b;
  b.quadFacing(v[0], v[4], v[5], v[1], {0, 1, -1}, kPlain);
  b.quadFacing(v[2], v[3], v[5], v[4], {0, 0, 1}, kPlain);
  b.quadFacing(v[0], v[1], v[3], v[2], {0, -1, 0}, kPlain);
  b.triangleFacing(v[0], v[2], v[4], {-1, 0, 0}, kPlain);
  b.triangleFacing(v[1], v[5], v[3], {1, 0, 0}, kPlain);
  return b.take();
}

MeshData buildSphere(Vec3 scale) {
  Vec3 s = positive(scale);
  float largest = std::max({s.x, s.y, s.z});
  std::vector<Vec2> outline; // pole to pole, top first, so the bands face outwards
  addCap(outline, 0, 0.5f, 1, 4, true);
  outline.pop_back();
  addCap(outline, 0, 0.5f, -1, 4, false);
  MeshBuilder b;
  b.lathe(outline, Axis::Y, kRoundSegments, 0, kPlain);
  MeshData mesh = b.take();
  scaleMesh(mesh, {largest / s.x, largest / s.y, largest / s.z});
  return mesh;
}

MeshData buildCapsule(Vec3 scale) {
  Vec3 s = positive(scale);
  // Measures of the drawn capsule (in scaled units), as the capsule collider takes them.
  float radius = 0.5f * std::max(s.x, s.z);
  float straight = std::max(0.0f, s.y - 2 * radius);
  std::vector<Vec2> outline;
  addCap(outline, straight * 0.5f, radius, 1, 4, true);
  if (straight <= 0) outline.pop_back();
  addCap(outline, -straight * 0.5f, radius, -1, 4, false);
  MeshBuilder b;
  b.lathe(outline, Axis::Y, kRoundSegments, 0, kPlain);
  MeshData mesh = b.take();
  scaleMesh(mesh, {1 / s.x, 1 / s.y, 1 / s.z});
  return mesh;
}

MeshData buildSky() {
  // Latitudes (deg), close together near the horizon where the colour changes fastest.
  const float latitudes[] = {-90, -40, -12, 0, 6, 15, 28, 45, 65, 90};
  auto shade = [](float latitude) {
    float up = std::max(0.0f, latitude) / 90.0f;
    float tone = 1 - 0.3f * std::sqrt(up);
    if (latitude < 0) tone = 1 - 0.12f * (-latitude / 90.0f);
    return Color{tone, tone, tone, 1};
  };
  auto point = [](float latitude, float longitude) {
    float lat = latitude * kDegToRad;
    // Exactly on the axis at the poles, so the triangles there close up instead of leaving slivers.
    float ring = std::abs(latitude) == 90 ? 0.0f : 0.5f * std::cos(lat);
    return Vec3{ring * std::cos(longitude), 0.5f * std::sin(lat), ring * std::sin(longitude)};
  };
  const int segments = 24;
  MeshBuilder b;
  for (std::size_t i = 0; i + 1 < std::size(latitudes); ++i) {
    float lo = latitudes[i], hi = latitudes[i + 1];
    Color cLo = shade(lo), cHi = shade(hi);
    for (int k = 0; k < segments; ++k) {
      float a0 = 2 * kPi * static_cast<float>(k) / segments;
      float a1 = 2 * kPi * static_cast<float>(k + 1) / segments;
      // Wound to face the centre: the dome is seen from inside.
      b.triangle({point(lo, a0), point(hi, a1), point(hi, a0)}, {cLo, cHi, cHi}, 1);
      b.triangle({point(lo, a0), point(lo, a1), point(hi, a1)}, {cLo, cLo, cHi}, 1);
    }
  }
  return b.take();
}

MeshData buildWheel(Vec3 size) {
  // Built with radius 0.5 and width 1, then stretched to the size.
  const float rim = 0.31f, face = 0.36f, hub = 0.09f;
  MeshBuilder b;
  b.lathe({{face, 0}, {face, rim}}, Axis::X, kRoundSegments, 0, kRimWell);
  b.lathe({{face, rim},
           {0.5f, rim},
           {0.5f, 0.43f},
           {0.43f, 0.5f},
           {-0.43f, 0.5f},
           {-0.5f, 0.43f},
           {-0.5f, rim},
           {-face, rim}},
          Axis::X, kRoundSegments, 0, kTyre);
  b.lathe({{-face, rim}, {-face, 0}}, Axis::X, kRoundSegments, 0, kRimWell);
  // Hub caps and five spokes on both faces, so the same wheel serves either side of the car.
  for (float side : {-1.0f, 1.0f}) {
    std::vector<Vec2> cap{{side * (face + 0.1f), 0}, {side * (face + 0.1f), hub}, {side * face, hub}};
    if (side < 0) std::reverse(cap.begin(), cap.end());
    b.lathe(cap, Axis::X, 6, 0, kHub);
    for (int k = 0; k < 5; ++k) {
      float angle = 2 * kPi * static_cast<float>(k) / 5;
      Vec3 dir{0, std::cos(angle), std::sin(angle)};
      Vec3 base{side * (face + 0.03f), 0, 0};
      b.bar(base + dir * (hub * 0.5f), base + dir * (rim - 0.01f), 0.07f, kSpoke);
    }
  }
  MeshData mesh = b.take();
  scaleMesh(mesh, positive(size));
  return mesh;
}

} // namespace rb::engine
