#pragma once

#include "platform/engine/world.h"
#include "platform/store/memory_store.h"

#include <functional>
#include <memory>

namespace rb::test {

// A world on an in-memory store with one scene whose content the test supplies, and the systems
// that `systems` adds before the scene is built (none by default: see support/test_systems.h).
struct TestWorld {
  using Setup = std::function<void(engine::World&)>;
  engine::MemoryStore store;
  engine::World world{store};

  explicit TestWorld(Setup build = {}, const Setup& systems = {}) {
    if (systems) systems(world);
    if (!build) build = [](engine::World&) {};
    world.addScene("test", std::move(build));
    world.loadSceneNow(0);
  }
  void frames(int n, double realDelta = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) world.runFrame(realDelta);
  }
};

} // namespace rb::test
