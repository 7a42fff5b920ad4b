#pragma once

#include "platform/engine/world.h"
#include "platform/store/key_value_store.h"

#include <cstdint>
#include <memory>

namespace rb::engine {
class UiSystem;
}

namespace rb::app {

// The composition root: one world on a store, with the game's scenes and the engine's systems.
class GameApp {
public:
  static constexpr double kHeadlessFrame = 1.0 / 60.0;

  GameApp(std::unique_ptr<engine::KeyValueStore> store, std::uint64_t seed, int screenWidth, int screenHeight);

  engine::World& world() { return world_; }
  engine::UiSystem& ui() { return *ui_; }
  // Loads the scene named `scene` at once; false when there is none of that name.
  bool start(const std::string& scene);
  void frame() { world_.runFrame(kHeadlessFrame); }

private:
  std::unique_ptr<engine::KeyValueStore> store_;
  engine::World world_;
  engine::UiSystem* ui_ = nullptr;
};

} // namespace rb::app
