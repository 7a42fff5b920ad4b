/*
 * Turns cosine height profiles and road centre lines into triangle meshes. Hill and bank vertices
 * follow the same `terrainProfile` curve that `hillHeight` and `bankHeight` answer from, so
 * changing the curve moves meshes and height queries together. A road makes a round trip through
 * text: `roadShape` writes width, line flag and points into the key's name, and `buildRoad` reads
 * them back in that order, so the two must change together.
 */
#include "platform/render/terrain_shapes.h"

#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_copies.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace rb::engine {

namespace {

const Surface kPlain{};
// Painted lines keep their own colour, whatever the road's material.
const Surface kLine{{0.92f, 0.92f, 0.88f, 1}, 0};
constexpr float kLineLift = 0.02f; // (m) above the road: far views would lose a decal's lift
constexpr float kLineInset = 0.5f, kLineWidth = 0.35f;

constexpr int kHillRings = 6, kHillSegments = 16;
constexpr int kBankAcross = 8, kBankAlong = 12;

// Scales the bank's cross profile along z. With `kBankEndShare` 0.3 the crest is level up to |z|
// 0.2; at |z| 0.35 the fall is half done, (0.35 - 0.2) / 0.3 = 0.5, and the factor is 0.5.
float bankAlong(float z) {
  const float level = 0.5f - kBankEndShare;
  const float a = std::abs(z);
  return a <= level ? 1.0f : terrainProfile((a - level) / kBankEndShare);
}

} // namespace

float terrainProfile(float t) {
  // Past 1 the cosine would climb again, so the clamp keeps points beyond the foot at 0.
  t = std::clamp(t, 0.0f, 1.0f);
  return 0.5f * (1 + std::cos(kPi * t));
}

float hillHeight(float x, float z) { return -0.5f + terrainProfile(std::hypot(x, z) / 0.5f); }

float bankHeight(float x, float z) {
  if (std::abs(z) > 0.5f) return -0.5f;
  return -0.5f + terrainProfile(std::abs(x) / 0.5f) * bankAlong(z);
}

MeshData buildHill() {
  // Crest to foot, then in under the floor to the middle again, so the shape closes.
  std::vector<Vec2> outline; // (along y, radius)
  for (int i = 0; i <= kHillRings; ++i) {
    float t = static_cast<float>(i) / kHillRings;
    outline.push_back({-0.5f + terrainProfile(t), 0.5f * t});
  }
  outline.push_back({-0.5f, 0});
  MeshBuilder b;
  b.lathe(outline, MeshBuilder::Axis::Y, kHillSegments, 0, kPlain);
  return b.take();
}

MeshData buildBank() {
  MeshBuilder b;
  auto at = [](int i, int k, bool top) {
    float x = -0.5f + static_cast<float>(i) / kBankAcross;
    float z = -0.5f + static_cast<float>(k) / kBankAlong;
    return Vec3{x, top ? bankHeight(x, z) : -0.5f, z};
  };
  for (int i = 0; i < kBankAcross; ++i) {
    for (int k = 0; k < kBankAlong; ++k) {
      b.quadFacing(at(i, k, false), at(i + 1, k, false), at(i + 1, k + 1, false), at(i, k + 1, false), {0, -1, 0},
                   kPlain);
      // Split along the higher diagonal, so that no triangle of the top lies flat on the floor
      // over one of the bottom's.
      Vec3 q[4] = {at(i, k, true), at(i + 1, k, true), at(i + 1, k + 1, true), at(i, k + 1, true)};
      // In the corner cell i 0, k 0 only q[2] stands off the floor, so `first` is 0 and q[0]-q[2]
      // is the diagonal; the other one would leave q[0], q[1], q[3] flat.
      const int first = q[1].y + q[3].y > q[0].y + q[2].y ? 1 : 0;
      b.quadFacing(q[first], q[first + 1], q[first + 2], q[(first + 3) % 4], {0, 1, 0}, kPlain);
    }
  }
  return b.take();
}

RoadShape roadShape(const std::vector<Vec3>& centreLine, float width, bool edgeLines) {
  RoadShape out;
  if (centreLine.empty()) return out;
  Vec3 lo = centreLine.front(), hi = lo;
  for (Vec3 p : centreLine) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  out.origin = (lo + hi) * 0.5f;
  std::string name(kRoadPrefix);
  name.reserve(name.size() + 16 + centreLine.size() * 24);
  appendFixed(name, width, 2);
  name += edgeLines ? " 1" : " 0";
  for (Vec3 p : centreLine) {
    // Points are stored relative to the origin, so the name describes the road's form and not its
    // place.
    const Vec3 q = p - out.origin;
    name += ' ';
    appendFixed(name, q.x, 2);
    name += ',';
    appendFixed(name, q.y, 2);
    name += ',';
    appendFixed(name, q.z, 2);
  }
  out.key.name = std::move(name);
  // Room for the half width beside the line, and a little above and below it.
  out.key.size = {hi.x - lo.x + width + 1, hi.y - lo.y + 1, hi.z - lo.z + width + 1};
  return out;
}

std::optional<MeshData> buildRoad(std::string_view name) {
  // Checked before the prefix is cut off, because `substr` throws when its start lies past the end
  // of a short name.
  if (name.substr(0, kRoadPrefix.size()) != kRoadPrefix) return std::nullopt;
  NumberReader numbers(name.substr(kRoadPrefix.size()));
  float width = 0, lines = 0;
  if (!numbers.next(width) || !numbers.next(lines) || width <= 0) return std::nullopt;
  std::vector<Vec3> line;
  for (Vec3 p; !numbers.atEnd();) {
    if (!numbers.next(p.x) || !numbers.next(p.y) || !numbers.next(p.z)) return std::nullopt;
    line.push_back(p);
  }
  const std::size_t n = line.size();
  // With one or two points the neighbours on both sides are the same point, so `ahead` would be
  // zero and give no sideways direction.
  if (n < 3) return std::nullopt;
  MeshBuilder b;
  auto band = [&](float from, float to, float lift, const Surface& s) {
    auto edge = [&](std::size_t i, float across) {
      // The heading runs from the previous point to the next, wrapping round the loop. Leaving out
      // y keeps the road level crosswise, and adjoining quads share this edge, so no gap opens at
      // a bend.
      Vec3 ahead = line[(i + 1) % n] - line[(i + n - 1) % n];
      Vec3 right = Vec3{ahead.z, 0, -ahead.x}.normalized();
      return line[i] + right * across + Vec3{0, lift, 0};
    };
    for (std::size_t i = 0; i < n; ++i) {
      std::size_t j = (i + 1) % n;
      b.quadFacing(edge(i, from), edge(i, to), edge(j, to), edge(j, from), Vec3::up(), s);
    }
  };
  const float half = width * 0.5f;
  band(-half, half, 0, kPlain);
  if (lines > 0) {
    // For a width of 8 the painted lines cover 3.15 to 3.5 on either side of the centre.
    band(-half + kLineInset, -half + kLineInset + kLineWidth, kLineLift, kLine);
    band(half - kLineInset - kLineWidth, half - kLineInset, kLineLift, kLine);
  }
  return b.take();
}

} // namespace rb::engine
