#pragma once

#include "platform/render/mesh.h"
#include "platform/render/mesh_outline.h"

#include <array>
#include <vector>

namespace rb::engine {

// How a face looks: its own colour, and how much of the material's colour it takes (see MeshVertex).
struct Surface {
  Color color{1, 1, 1, 1};
  float paint = 1;
};

// The half width of a shape whose sides lean in: linear in the height y, so each side stays a plane.
// The shape is centred on x = centerX.
struct Lean {
  float bottomY = 0, bottomHalfWidth = 0.5f;
  float topY = 1, topHalfWidth = 0.5f;
  float centerX = 0;
  float at(float y) const;
};

// A closed outline in the side view, points (z, y) counter-clockwise as seen from +x, and the
// surface of the edge that starts at each point.
struct Profile {
  std::vector<Vec2> points; // (z, y)
  std::vector<Surface> edges;

  void add(float z, float y, Surface edge) {
    points.push_back({z, y});
    edges.push_back(edge);
  }
};

// Gathers flat-shaded triangles: every triangle gets its own three corners and its face normal,
// which is what gives the low-poly look. Triangles of no area are left out.
class MeshBuilder {
public:
  // Wound as given: the normal is cross(b - a, c - a).
  void triangle(Vec3 a, Vec3 b, Vec3 c, const Surface& s);
  // Corners with colours of their own, for a gradient; wound as given.
  void triangle(const std::array<Vec3, 3>& corners, const std::array<Color, 3>& colors, float paint);
  // Wound so that the face looks towards `outside` (a direction).
  void triangleFacing(Vec3 a, Vec3 b, Vec3 c, Vec3 outside, const Surface& s);
  // Corners in order round the quad (either way round); split along a-c.
  void quadFacing(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outside, const Surface& s);
  // A convex polygon, corners in order round it, as a fan from the first.
  void polygonFacing(const std::vector<Vec3>& corners, Vec3 outside, const Surface& s);

  void box(Vec3 min, Vec3 max, const Surface& s);
  // A bar of square section `thickness` from `from` to `to` (a roll-cage tube, a strut).
  void bar(Vec3 from, Vec3 to, float thickness, const Surface& s);

  // The profile pushed out sideways between x = -lean.at(y) and x = +lean.at(y). Throws
  // std::logic_error naming `what` if the outline crosses itself.
  void extrude(const Profile& profile, const Lean& lean, const Surface& sides, const char* what);
  // A flat decal on the side of an extruded shape (x > 0 side if `right`), a polygon (z, y) lying
  // on the side plane, lifted a little off it so it draws on top.
  void sideDecal(const std::vector<Vec2>& polygon, const Lean& lean, bool right, const Surface& s);
  // A decal on the face that the profile's edge `edge` sweeps: from fraction t0 to t1 along the edge
  // and from x0 to x1 across, lifted a little off the face.
  void edgeDecal(const Profile& profile, int edge, float t0, float t1, float x0, float x1, const Surface& s);

  // A surface of revolution about `axis`: the outline runs through (along, radius) points, and each
  // band faces to the right of the outline's direction in the (along, radius) plane, so an outline
  // walked the other way gives the inside. `phase` turns the first segment (rad).
  enum class Axis { X, Y };
  void lathe(const std::vector<Vec2>& outline, Axis axis, int segments, float phase, const Surface& s);

  std::size_t triangleCount() const { return data_.indices.size() / 3; }
  MeshData take() { return std::move(data_); }

private:
  MeshData data_;
};

// Scales the positions and sets each face's normal anew, as flat shading wants.
void scaleMesh(MeshData& mesh, Vec3 factors);

// How far a decal floats off the face under it (m): enough to win the depth test, too little to see.
inline constexpr float kDecalLift = 0.006f;

} // namespace rb::engine
