#pragma once

#include "platform/render/mesh.h"

namespace rb::engine {

// Things that stand about a level, each of unit size about its centre, its foot on y -0.5, drawn
// with its object's scale. The parts in the material's colour are named; the rest keep their own.

MeshData buildTree();      // a round crown (painted) on a trunk
MeshData buildPine();      // three cones (painted) on a trunk
MeshData buildRock();      // a lumpy boulder (painted)
MeshData buildTyreStack(); // three tyres, the middle one banded (painted)
MeshData buildContainer(); // a ribbed shipping box (painted) with doors at one end
MeshData buildBuilding();  // a block (painted) with rows of windows and a flat roof
MeshData buildLamp();      // a post with an arm and a lamp over +z
MeshData buildCrowd();     // a stand of three tiers (painted) full of little people facing -z
MeshData buildGantry();    // two pillars (painted) under a beam with a chequered band and lights
MeshData buildArch();      // two posts and a bar (painted) over a course

} // namespace rb::engine
