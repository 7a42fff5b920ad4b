#include "platform/render/mesh.h"

#include "platform/render/car_shapes.h"
#include "platform/render/mesh_copies.h"
#include "platform/render/mesh_shapes.h"
#include "platform/render/scenery_shapes.h"
#include "platform/render/terrain_shapes.h"

#include <algorithm>
#include <string_view>

namespace rb::engine {

namespace {

using Build = MeshData (*)(const MeshKey&);

struct Shape {
  std::string_view name;
  Build build;
  bool builtToSize = false; // fills MeshKey.size rather than the unit box
};

// The plain shapes ignore the style; sphere and capsule read the size as the scale they are drawn
// with, so that they match their colliders.
constexpr Shape kShapes[] = {
    {"box", [](const MeshKey&) { return buildBox(); }},
    {"sphere", [](const MeshKey& k) { return buildSphere(k.size); }},
    {"capsule", [](const MeshKey& k) { return buildCapsule(k.size); }},
    {"wedge", [](const MeshKey&) { return buildWedge(); }},
    {"sky", [](const MeshKey&) { return buildSky(); }},
    {"wheel", [](const MeshKey& k) { return buildWheel(k.size); }, true},
    {"car", [](const MeshKey& k) { return buildCarBody(k.size, k.style); }, true},
    {"hovercar", [](const MeshKey& k) { return buildHoverBody(k.size, k.style); }, true},
    {"marker", [](const MeshKey&) { return buildMarker(); }},
    {"hill", [](const MeshKey&) { return buildHill(); }},
    {"bank", [](const MeshKey&) { return buildBank(); }},
    {"tree", [](const MeshKey&) { return buildTree(); }},
    {"pine", [](const MeshKey&) { return buildPine(); }},
    {"rock", [](const MeshKey&) { return buildRock(); }},
    {"tyres", [](const MeshKey&) { return buildTyreStack(); }},
    {"container", [](const MeshKey&) { return buildContainer(); }},
    {"building", [](const MeshKey&) { return buildBuilding(); }},
    {"lamp", [](const MeshKey&) { return buildLamp(); }},
    {"crowd", [](const MeshKey&) { return buildCrowd(); }},
    {"gantry", [](const MeshKey&) { return buildGantry(); }},
    {"arch", [](const MeshKey&) { return buildArch(); }},
};

// Shapes whose names describe them, drawn at measure.
bool isRoad(const MeshKey& key) { return key.name.starts_with(kRoadPrefix); }
bool isCopies(const MeshKey& key) { return key.name.starts_with(kCopiesPrefix); }

} // namespace

std::optional<MeshData> buildMesh(const MeshKey& key) {
  if (isRoad(key)) return buildRoad(key.name);
  if (isCopies(key)) return buildCopies(key.name);
  for (const Shape& shape : kShapes) {
    if (shape.name == key.name) return shape.build(key);
  }
  return std::nullopt;
}

Vec3 meshExtent(const MeshKey& key) {
  if (isRoad(key) || isCopies(key)) return key.size;
  for (const Shape& shape : kShapes) {
    if (shape.name == key.name && shape.builtToSize) return key.size;
  }
  // The round shapes keep their ends round under a stretched scale, so on the shorter axes they
  // may reach as far as the longest one.
  const Vec3 s = key.size;
  const float longest = std::max({s.x, s.y, s.z});
  auto reach = [longest](float axis) { return axis > 0 ? std::max(1.0f, longest / axis) : 1.0f; };
  return {reach(s.x), reach(s.y), reach(s.z)};
}

} // namespace rb::engine
