#pragma once

#include "platform/render/mesh.h"

namespace rb::engine {

// The plain shapes, each of unit size about its centre, to be drawn with its object's scale.

// 1 x 1 x 1, twelve triangles.
MeshData buildBox();
// The collider's wedge: the floor at y -0.5, rising from the back edge (z -0.5) to the full height
// at the front (z 0.5).
MeshData buildWedge();
// `scale` is the scale the sphere is drawn with: what a SphereCollider of radius 0.5 makes of it,
// a round ball of radius 0.5 times the largest scale. Of diameter 1 at scale 1.
MeshData buildSphere(Vec3 scale);
// `scale` is the scale the capsule is drawn with: what a CapsuleCollider of radius 0.5 and height 1
// along y makes of it, rounded ends of radius 0.5 times the larger of the x and z scales. At scale 1
// that is a ball of diameter 1.
MeshData buildCapsule(Vec3 scale);
// A ball of radius 0.5 seen from inside, its colour fading from 1 at the horizon to a deeper tone
// overhead (the material gives the sky's colour).
MeshData buildSky();
// A tyre on a spoked rim, axle along x, built to fill `size`: x the width, y and z the diameter.
MeshData buildWheel(Vec3 size);

} // namespace rb::engine
