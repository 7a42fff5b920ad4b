#pragma once

#include "content/level_layout.h"
#include "content/ui_builder.h"

namespace rb::content {

// Fills a level's root object (which already carries its Level) from the level's data: the ground
// and sky, the solids of every mode, a child "Arena" with the fight's own solids, a child
// "RaceCourse" (inactive; the HUD switches it on in a race) with the chained waypoints, the race
// finish and the course's walls, a child "FreePlay" with the free-play extras, and the LevelSpawns
// that puts the cars at the level's starts. Solids are static colliders drawn in the theme's colours.
void buildLevel(World& world, const LevelSpec& spec, SceneObject& levelRoot);

} // namespace rb::content
