#pragma once

#include "platform/render/mesh.h"

#include <optional>
#include <string_view>
#include <vector>

namespace rb::engine {

// Ground that rises out of a flat floor, each shape of unit size about its centre and drawn with its
// object's scale; the same triangles serve as the shape's static collider. Their edges meet the
// floor level and flat, so a car rolls on and off without a bump.

// How high a hill or bank stands at `t` of the way from its crest (0) to its foot (1), as a
// fraction of its height: a cosine, flat at both ends.
float terrainProfile(float t);
// A round hill: its foot a circle of diameter 1 on y -0.5, its crest at y 0.5. Closed underneath.
MeshData buildHill();
// A long bank along z: the hill's profile across x, and along z a level crest that falls away over
// the last `kBankEndShare` of each end. Closed underneath.
MeshData buildBank();
inline constexpr float kBankEndShare = 0.3f;
// The height of the shapes above (y from -0.5 to 0.5) at a point of their own footprint.
float hillHeight(float x, float z);
float bankHeight(float x, float z);

// A flat strip of road following a closed centre line, drawn at measure: its key names the line,
// and `origin` is where its object stands (the middle of the line's bounds), so the key's size is
// what the renderer culls by.
struct RoadShape {
  MeshKey key;
  Vec3 origin;
};
RoadShape roadShape(const std::vector<Vec3>& centreLine, float width, bool edgeLines);
// The mesh a road key names; nothing for a name that is no road.
std::optional<MeshData> buildRoad(std::string_view name);
inline constexpr std::string_view kRoadPrefix = "road ";

} // namespace rb::engine
