#include "platform/render/mesh.h"

#include "platform/render/car_shapes.h"
#include "platform/render/mesh_shapes.h"

#include <string_view>

namespace rb::engine {

namespace {

using Build = MeshData (*)(const MeshKey&);

struct Shape {
  std::string_view name;
  Build build;
};

// The plain shapes ignore the style; sphere and capsule read the size as the scale they are drawn
// with, so that they match their colliders.
constexpr Shape kShapes[] = {
    {"box", [](const MeshKey&) { return buildBox(); }},
    {"sphere", [](const MeshKey& k) { return buildSphere(k.size); }},
    {"capsule", [](const MeshKey& k) { return buildCapsule(k.size); }},
    {"wedge", [](const MeshKey&) { return buildWedge(); }},
    {"sky", [](const MeshKey&) { return buildSky(); }},
    {"wheel", [](const MeshKey& k) { return buildWheel(k.size); }},
    {"car", [](const MeshKey& k) { return buildCarBody(k.size, k.style); }},
    {"hovercar", [](const MeshKey& k) { return buildHoverBody(k.size, k.style); }},
};

} // namespace

std::optional<MeshData> buildMesh(const MeshKey& key) {
  for (const Shape& shape : kShapes) {
    if (shape.name == key.name) return shape.build(key);
  }
  return std::nullopt;
}

} // namespace rb::engine
