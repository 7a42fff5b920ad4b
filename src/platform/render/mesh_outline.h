#pragma once

#include "platform/engine/math.h"

#include <array>
#include <vector>

namespace rb::engine {

// Flat outlines, the side views that the mesh library pushes out into solids.

// Twice the signed area of (o, a, b): positive when the turn o -> a -> b is counter-clockwise.
constexpr float turn(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Positive for a counter-clockwise outline.
float signedArea(const std::vector<Vec2>& polygon);

// Triangles of a simple polygon (counter-clockwise, no holes) by ear clipping, as index triples
// into `polygon`; empty if the outline crosses itself or runs clockwise.
std::vector<std::array<int, 3>> triangulate(const std::vector<Vec2>& polygon);

// The part of a convex polygon on the side of the line dot(normal, p) = offset that the normal
// points to.
std::vector<Vec2> clipConvex(const std::vector<Vec2>& polygon, Vec2 normal, float offset);

// A convex counter-clockwise polygon with every edge moved inwards by `distance`.
std::vector<Vec2> insetConvex(const std::vector<Vec2>& polygon, float distance);

} // namespace rb::engine
