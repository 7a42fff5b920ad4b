/*
 * Turns outlines, boxes, bars and revolved curves into flat-shaded triangles. The shape calls
 * reduce to triangles, quads or fans, which pick their winding from a rough outward direction and
 * end in the three-corner triangle(), the one place that appends to data_. Callers therefore state
 * which way a face looks rather than order its corners. Triangulation of side outlines comes from
 * outside, and an empty result is treated as a bad outline. scaleMesh works on finished meshes and
 * derives the normals again from the winding.
 */
#include "platform/render/mesh_builder.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace rb::engine {

namespace {

Vec3 faceNormal(Vec3 a, Vec3 b, Vec3 c) { return cross(b - a, c - a); }

} // namespace

// Heights outside bottomY..topY are extrapolated, not clamped: with half widths 0.5 at y = 0 and
// 0.3 at y = 1, y = 0.5 gives 0.4 and y = 1.5 gives 0.2. A lean of no height would divide by zero,
// so it keeps its bottom width.
float Lean::at(float y) const {
  if (topY == bottomY) return bottomHalfWidth;
  float t = (y - bottomY) / (topY - bottomY);
  return bottomHalfWidth + (topHalfWidth - bottomHalfWidth) * t;
}

void MeshBuilder::triangle(Vec3 a, Vec3 b, Vec3 c, const Surface& s) {
  triangle({a, b, c}, {s.color, s.color, s.color}, s.paint);
}

void MeshBuilder::triangle(const std::array<Vec3, 3>& corners, const std::array<Color, 3>& colors, float paint) {
  Vec3 n = faceNormal(corners[0], corners[1], corners[2]);
  float twiceArea = n.length();
  // The cross product's length is twice the area. Leaving slivers out here avoids a division by
  // nearly zero, and lets quads and lathes pass coinciding corners without checks of their own.
  if (twiceArea <= 1e-9f) return;
  n = n / twiceArea;
  auto first = static_cast<std::uint32_t>(data_.vertices.size());
  // Corners are never shared between triangles, since each vertex holds one normal; scaleMesh
  // counts on this when it overwrites them.
  for (int i = 0; i < 3; ++i) {
    data_.vertices.push_back(MeshVertex{corners[i], n, colors[i], paint});
    data_.indices.push_back(first + static_cast<std::uint32_t>(i));
  }
}

// `outside` need not be a unit vector or the exact normal: only the sign of the dot product
// counts.
void MeshBuilder::triangleFacing(Vec3 a, Vec3 b, Vec3 c, Vec3 outside, const Surface& s) {
  if (dot(faceNormal(a, b, c), outside) < 0) std::swap(b, c);
  triangle(a, b, c, s);
}

void MeshBuilder::quadFacing(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outside, const Surface& s) {
  // The diagonals' cross product gives the quad's facing even when two corners coincide.
  if (dot(cross(c - a, d - b), outside) < 0) std::swap(b, d);
  // Swapping b and d leaves the a-c diagonal in place, so the split is the same for either
  // winding.
  triangle(a, b, c, s);
  triangle(a, c, d, s);
}

void MeshBuilder::polygonFacing(const std::vector<Vec3>& corners, Vec3 outside, const Surface& s) {
  // A fan of n corners gives n - 2 triangles, and fewer than three corners draw nothing. A hollow
  // outline would get triangles outside itself, hence the need for a convex one.
  for (std::size_t i = 1; i + 1 < corners.size(); ++i)
    triangleFacing(corners[0], corners[i], corners[i + 1], outside, s);
}

// Each component of lo must not exceed that of hi: the outward directions are fixed, so reversed
// bounds would turn faces inward.
void MeshBuilder::box(Vec3 lo, Vec3 hi, const Surface& s) {
  auto corner = [&](int x, int y, int z) { return Vec3{x ? hi.x : lo.x, y ? hi.y : lo.y, z ? hi.z : lo.z}; };
  quadFacing(corner(1, 0, 0), corner(1, 1, 0), corner(1, 1, 1), corner(1, 0, 1), {1, 0, 0}, s);
  quadFacing(corner(0, 0, 0), corner(0, 1, 0), corner(0, 1, 1), corner(0, 0, 1), {-1, 0, 0}, s);
  quadFacing(corner(0, 1, 0), corner(1, 1, 0), corner(1, 1, 1), corner(0, 1, 1), {0, 1, 0}, s);
  quadFacing(corner(0, 0, 0), corner(1, 0, 0), corner(1, 0, 1), corner(0, 0, 1), {0, -1, 0}, s);
  quadFacing(corner(0, 0, 1), corner(1, 0, 1), corner(1, 1, 1), corner(0, 1, 1), {0, 0, 1}, s);
  quadFacing(corner(0, 0, 0), corner(1, 0, 0), corner(1, 1, 0), corner(0, 1, 0), {0, 0, -1}, s);
}

void MeshBuilder::bar(Vec3 from, Vec3 to, float thickness, const Surface& s) {
  Vec3 along = (to - from).normalized();
  // The helper must not be nearly parallel to the bar, or the cross product shrinks towards zero;
  // steep bars therefore take the x axis instead of up.
  Vec3 helper = std::abs(along.y) < 0.9f ? Vec3::up() : Vec3::right();
  Vec3 u = cross(along, helper).normalized() * (thickness * 0.5f);
  Vec3 v = cross(along, u).normalized() * (thickness * 0.5f);
  Vec3 side[4] = {u + v, u - v, -u - v, -u + v};
  for (int i = 0; i < 4; ++i) {
    Vec3 a = side[i], b = side[(i + 1) % 4];
    // Neighbouring corner offsets add up to the outward direction of the side between them: (u +
    // v) + (u - v) = 2u.
    quadFacing(from + a, from + b, to + b, to + a, a + b, s);
  }
  polygonFacing({to + side[0], to + side[1], to + side[2], to + side[3]}, along, s);
  polygonFacing({from + side[0], from + side[1], from + side[2], from + side[3]}, -along, s);
}

void MeshBuilder::extrude(const Profile& profile, const Lean& lean, const Surface& sides, const char* what) {
  const auto& p = profile.points;
  // Triangulated before anything is added, so an outline that throws leaves the mesh as it was.
  auto triangles = triangulate(p);
  if (triangles.empty()) throw std::logic_error(std::string("the side outline of ") + what + " crosses itself");
  auto at = [&](Vec2 q, float side) { return Vec3{lean.centerX + side * lean.at(q.y), q.y, q.x}; };
  for (const auto& t : triangles) {
    for (float side : {-1.0f, 1.0f})
      triangleFacing(at(p[t[0]], side), at(p[t[1]], side), at(p[t[2]], side), {side, 0, 0}, sides);
  }
  for (std::size_t i = 0; i < p.size(); ++i) {
    Vec2 a = p[i], b = p[(i + 1) % p.size()];
    Vec2 d = b - a;
    // For a counter-clockwise outline the outside lies to the right of each edge. A floor edge
    // running towards +z has d = (1, 0), which gives {0, -1, 0}, facing down.
    quadFacing(at(a, -1), at(a, 1), at(b, 1), at(b, -1), {0, -d.x, d.y}, profile.edges[i]);
  }
}

void MeshBuilder::sideDecal(const std::vector<Vec2>& polygon, const Lean& lean, bool right, const Surface& s) {
  auto triangles = triangulate(polygon);
  if (triangles.empty()) throw std::logic_error("a side decal's outline is not a counter-clockwise polygon");
  float side = right ? 1.0f : -1.0f;
  // The lean must be the one the body was extruded with, or the decal leaves its side plane. The
  // lift goes along x, not along the tilted normal.
  auto at = [&](Vec2 q) { return Vec3{lean.centerX + side * (lean.at(q.y) + kDecalLift), q.y, q.x}; };
  for (const auto& t : triangles)
    triangleFacing(at(polygon[t[0]]), at(polygon[t[1]]), at(polygon[t[2]]), {side, 0, 0}, s);
}

void MeshBuilder::edgeDecal(const Profile& profile, int edge, float t0, float t1, float x0, float x1,
                            const Surface& s) {
  // `edge` must be a valid point index; only its end point wraps round. x0 and x1 are not held to
  // the body's width, so the caller keeps them inside it.
  const auto& p = profile.points;
  auto i = static_cast<std::size_t>(edge);
  Vec2 a = p[i], b = p[(i + 1) % p.size()];
  Vec2 d = b - a;
  Vec3 out = Vec3{0, -d.x, d.y}.normalized();
  Vec2 qa = a + d * t0, qb = a + d * t1;
  Vec3 lift = out * kDecalLift;
  quadFacing(Vec3{x0, qa.y, qa.x} + lift, Vec3{x1, qa.y, qa.x} + lift, Vec3{x1, qb.y, qb.x} + lift,
             Vec3{x0, qb.y, qb.x} + lift, out, s);
}

void MeshBuilder::lathe(const std::vector<Vec2>& outline, Axis axis, int segments, float phase, const Surface& s) {
  auto radial = [&](float angle) {
    return axis == Axis::X ? Vec3{0, std::cos(angle), std::sin(angle)} : Vec3{std::cos(angle), 0, std::sin(angle)};
  };
  Vec3 alongAxis = axis == Axis::X ? Vec3::right() : Vec3::up();
  auto point = [&](Vec2 q, float angle) { return alongAxis * q.x + radial(angle) * q.y; };
  for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
    Vec2 a = outline[i], b = outline[i + 1];
    Vec2 d = b - a;
    for (int k = 0; k < segments; ++k) {
      float a0 = phase + 2 * kPi * static_cast<float>(k) / static_cast<float>(segments);
      float a1 = phase + 2 * kPi * static_cast<float>(k + 1) / static_cast<float>(segments);
      // Right of the outline's direction: walking from (0.5, 0.5) to (-0.5, 0.5) has d = (-1, 0),
      // so the band faces away from the axis. Where the radius is 0 the quad closes to a single
      // triangle.
      Vec3 facing = alongAxis * d.y - radial((a0 + a1) * 0.5f) * d.x;
      quadFacing(point(a, a0), point(a, a1), point(b, a1), point(b, a0), facing, s);
    }
  }
}

void scaleMesh(MeshData& mesh, Vec3 factors) {
  for (MeshVertex& v : mesh.vertices) v.position = scale(v.position, factors);
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    MeshVertex& a = mesh.vertices[mesh.indices[i]];
    MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
    MeshVertex& c = mesh.vertices[mesh.indices[i + 2]];
    Vec3 n = faceNormal(a.position, b.position, c.position);
    // A face with no length at all keeps its earlier normal.
    float len = n.length();
    // Shrinking by a large factor can leave a face too small to normalise the usual way.
    if (len > 0) a.normal = b.normal = c.normal = n / len;
  }
}

} // namespace rb::engine
