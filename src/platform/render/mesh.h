#pragma once

#include "platform/engine/math.h"
#include "platform/ui/ui_types.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rb::engine {

// One corner of a triangle. `paint` says how much of the material's colour the corner takes:
// 1 for a car's body panels, 0 for glass, tyres and lights, which keep their own colour.
struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  Color color{1, 1, 1, 1};
  float paint = 1;
};

// Triangles wound so that cross(b - a, c - a) points out of the shape, with the normals pointing
// out too. Axes as in the scene: x right, y up, z forward.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
};

// What a renderer asks the mesh library for. The plain shapes are of unit size and take their size
// from the object's scale; the car bodies are built at `size` and shaped by `style`.
struct MeshKey {
  std::string name;
  Vec3 size{1, 1, 1};
  int style = 0;

  friend bool operator==(const MeshKey&, const MeshKey&) = default;
  friend bool operator<(const MeshKey& a, const MeshKey& b) {
    if (a.name != b.name) return a.name < b.name;
    if (a.size.x != b.size.x) return a.size.x < b.size.x;
    if (a.size.y != b.size.y) return a.size.y < b.size.y;
    if (a.size.z != b.size.z) return a.size.z < b.size.z;
    return a.style < b.style;
  }
};

// The shapes the renderer knows: "box", "sphere", "capsule", "wedge", "sky", "wheel", "car",
// "hovercar", "marker"; the ground's "hill" and "bank"; the scenery's "tree", "pine", "rock", "tyres",
// "container", "building", "lamp", "crowd", "gantry", "arch"; and roads and sets of copies, whose
// names describe them (see roadShape, copiesShape). Nothing for an unknown name.
std::optional<MeshData> buildMesh(const MeshKey& key);

// A box about the origin that holds the shape, in its object's own units: the key's size for the
// shapes built to measure, about the unit box for the others.
Vec3 meshExtent(const MeshKey& key);

} // namespace rb::engine
