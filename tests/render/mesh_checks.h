#pragma once

#include "platform/render/mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

namespace rb::engine::test {

// Measures taken from a mesh by the render tests.

struct Bounds {
  Vec3 min{1e9f, 1e9f, 1e9f}, max{-1e9f, -1e9f, -1e9f};
};

inline Bounds boundsOf(const MeshData& m) {
  Bounds b;
  for (const MeshVertex& v : m.vertices) {
    b.min = {std::min(b.min.x, v.position.x), std::min(b.min.y, v.position.y), std::min(b.min.z, v.position.z)};
    b.max = {std::max(b.max.x, v.position.x), std::max(b.max.y, v.position.y), std::max(b.max.z, v.position.z)};
  }
  return b;
}

inline std::array<const MeshVertex*, 3> corners(const MeshData& m, std::size_t triangle) {
  return {&m.vertices[m.indices[triangle * 3]], &m.vertices[m.indices[triangle * 3 + 1]],
          &m.vertices[m.indices[triangle * 3 + 2]]};
}

inline std::size_t triangleCount(const MeshData& m) { return m.indices.size() / 3; }

// Positive when the triangles face out of the volume they close.
inline float signedVolume(const MeshData& m) {
  float sum = 0;
  for (std::size_t t = 0; t < triangleCount(m); ++t) {
    auto c = corners(m, t);
    sum += dot(c[0]->position, cross(c[1]->position, c[2]->position)) / 6;
  }
  return sum;
}

// Every edge is met by exactly one other triangle running it the other way: closed and
// consistently wound.
inline bool closedAndConsistent(const MeshData& m) {
  auto key = [](Vec3 p) {
    auto q = [](float v) { return static_cast<long>(std::lround(v * 1e4f)); };
    return std::array<long, 3>{q(p.x), q(p.y), q(p.z)};
  };
  std::map<std::pair<std::array<long, 3>, std::array<long, 3>>, int> edges;
  for (std::size_t t = 0; t < triangleCount(m); ++t) {
    auto c = corners(m, t);
    for (int i = 0; i < 3; ++i) ++edges[{key(c[i]->position), key(c[(i + 1) % 3]->position)}];
  }
  for (const auto& [edge, count] : edges) {
    auto back = edges.find({edge.second, edge.first});
    if (count != 1 || back == edges.end() || back->second != 1) return false;
  }
  return true;
}

inline float brightness(Color c) { return (c.r + c.g + c.b) / 3; }

} // namespace rb::engine::test
