#pragma once

#include "platform/engine/world.h"

#include <functional>
#include <memory>

namespace rb::test {

// Adds default-made systems of the given types to a world that a test builds by hand, in the order
// given: list them in the game's own order (app/game_systems.cpp), before the scene is built.
template <class... Systems>
void addSystems(engine::World& world) {
  (world.addSystem(std::make_unique<Systems>()), ...);
}

// The same as a set-up for TestWorld: `TestWorld t(build, systems<engine::TweenSystem>());`
template <class... Systems>
std::function<void(engine::World&)> systems() {
  return [](engine::World& world) { addSystems<Systems...>(world); };
}

} // namespace rb::test
