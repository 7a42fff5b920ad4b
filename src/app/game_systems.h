#pragma once

#include "platform/engine/world.h"

namespace rb::app {

// Puts every system of the game into `world`, in the order in which each hook of the frame calls
// them (World::runFrame). The systems that only a window brings (the on-screen controls, the
// renderer) get their places here and come in later. Call it before any scene is built.
void installGameSystems(engine::World& world);

} // namespace rb::app
