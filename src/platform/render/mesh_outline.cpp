/*
 * Works on flat polygons given as corner lists, where the last corner joins back to the first. One
 * part cuts an outline into index triples, taking corners one at a time out of a ring of indices
 * while the points themselves stay put. The other part reshapes convex polygons, by cutting along
 * a line or shifting the edges, and returns new corner lists. No state is kept between calls.
 */
#include "platform/render/mesh_outline.h"

#include <cmath>

namespace rb::engine {

namespace {

constexpr float kStraight = 1e-8f; // (m²) a corner with less turn than this is a straight run

// Expects a, b, c counter-clockwise. The slack makes a point on an edge count as inside.
bool inTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  return turn(a, b, p) >= -kStraight && turn(b, c, p) >= -kStraight && turn(c, a, p) >= -kStraight;
}

bool sameSpot(Vec2 a, Vec2 b) { return std::abs(a.x - b.x) < 1e-6f && std::abs(a.y - b.y) < 1e-6f; }

// An ear at ring position k: a convex corner with no other corner of the ring inside or on it.
bool isEar(const std::vector<Vec2>& p, const std::vector<int>& ring, std::size_t k) {
  std::size_t m = ring.size();
  int i0 = ring[(k + m - 1) % m], i1 = ring[k], i2 = ring[(k + 1) % m];
  // Turns away reflex and straight corners, so inTriangle below gets the counter-clockwise
  // triangle it needs.
  if (turn(p[i0], p[i1], p[i2]) <= kStraight) return false;
  for (int j : ring) {
    if (j == i0 || j == i1 || j == i2) continue;
    // A corner visited twice (where the outline touches itself) does not block its own ear.
    if (sameSpot(p[j], p[i0]) || sameSpot(p[j], p[i1]) || sameSpot(p[j], p[i2])) continue;
    if (inTriangle(p[j], p[i0], p[i1], p[i2])) return false;
  }
  return true;
}

} // namespace

// Sums the cross product of each edge's ends: the unit square at the origin gives 0 + 1 + 1 + 0,
// halved to 1.
float signedArea(const std::vector<Vec2>& polygon) {
  float sum = 0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    Vec2 a = polygon[i];
    Vec2 b = polygon[(i + 1) % polygon.size()];
    sum += a.x * b.y - b.x * a.y;
  }
  return sum * 0.5f;
}

std::vector<std::array<int, 3>> triangulate(const std::vector<Vec2>& polygon) {
  if (polygon.size() < 3 || signedArea(polygon) <= 0) return {};
  std::vector<int> ring;
  for (int i = 0; i < static_cast<int>(polygon.size()); ++i) ring.push_back(i);
  std::vector<std::array<int, 3>> out;
  // Each pass removes one corner or gives up, so the loop ends. Straight corners are tried only
  // when no ear is found.
  while (ring.size() > 3) {
    std::size_t m = ring.size();
    bool clipped = false;
    for (std::size_t k = 0; k < m && !clipped; ++k) {
      if (!isEar(polygon, ring, k)) continue;
      out.push_back({ring[(k + m - 1) % m], ring[k], ring[(k + 1) % m]});
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(k));
      clipped = true;
    }
    for (std::size_t k = 0; k < m && !clipped; ++k) {
      // A corner on a straight run adds no area: it can go without a triangle.
      if (std::abs(turn(polygon[ring[(k + m - 1) % m]], polygon[ring[k]], polygon[ring[(k + 1) % m]])) > kStraight)
        continue;
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(k));
      clipped = true;
    }
    // Drops the triangles found so far as well: the caller gets the whole outline or nothing.
    if (!clipped) return {};
  }
  if (turn(polygon[ring[0]], polygon[ring[1]], polygon[ring[2]]) > kStraight)
    out.push_back({ring[0], ring[1], ring[2]});
  return out;
}

std::vector<Vec2> clipConvex(const std::vector<Vec2>& polygon, Vec2 normal, float offset) {
  std::vector<Vec2> out;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    Vec2 p = polygon[i], q = polygon[(i + 1) % polygon.size()];
    float dp = normal.x * p.x + normal.y * p.y - offset;
    float dq = normal.x * q.x + normal.y * q.y - offset;
    if (dp >= 0) out.push_back(p);
    // The ends lie on different sides, so dp - dq is not zero. With dp = 1 and dq = -3 the cut
    // falls a quarter of the way from p to q.
    if ((dp >= 0) != (dq >= 0)) out.push_back(p + (q - p) * (dp / (dp - dq)));
  }
  return out;
}

std::vector<Vec2> insetConvex(const std::vector<Vec2>& polygon, float distance) {
  struct Line {
    Vec2 point, direction;
  };
  std::size_t n = polygon.size();
  std::vector<Line> lines;
  for (std::size_t i = 0; i < n; ++i) {
    Vec2 d = polygon[(i + 1) % n] - polygon[i];
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    // Too short to give a direction; without it the result has one corner fewer.
    if (len < 1e-6f) continue;
    d = d * (1 / len);
    // The left of a counter-clockwise edge is its inner side: direction (1, 0) moves towards (0,
    // 1).
    lines.push_back({polygon[i] + Vec2{-d.y, d.x} * distance, d});
  }
  std::vector<Vec2> out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& a = lines[(i + lines.size() - 1) % lines.size()];
    const Line& b = lines[i];
    float denom = a.direction.x * b.direction.y - a.direction.y * b.direction.x;
    // Parallel neighbours have no single crossing, so the shifted start of the edge serves as the
    // corner.
    if (std::abs(denom) < 1e-6f) {
      out.push_back(b.point);
      continue;
    }
    Vec2 ab = b.point - a.point;
    float t = (ab.x * b.direction.y - ab.y * b.direction.x) / denom;
    out.push_back(a.point + a.direction * t);
  }
  return out;
}

} // namespace rb::engine
