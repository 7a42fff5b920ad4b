#pragma once

#include "platform/engine/world.h"
#include "platform/store/key_value_store.h"

#include <cassert>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rb::engine {
class ScriptedAdvertising;
class UiSystem;
}

namespace rb::app {

// The composition root: one world on a store, with the game's scenes and the engine's systems.
class GameApp {
public:
  static constexpr double kHeadlessFrame = 1.0 / 60.0;

  // `debugKeys` puts the test keys (GameTest) into the game scene.
  GameApp(std::unique_ptr<engine::KeyValueStore> store, std::uint64_t seed, int screenWidth, int screenHeight,
          bool debugKeys = false);

  engine::World& world() { return world_; }
  engine::UiSystem& ui() { return *ui_; }
  // The scripted service of headless runs; gone once the desktop's own has taken its place.
  engine::ScriptedAdvertising& adverts() {
    assert(adverts_ && "the scripted adverts were replaced by the desktop's");
    return *adverts_;
  }
  // The desktop game's adverts: its own full-screen ones, in place of the scripted service.
  void useDesktopAdverts();
  // Loads the scene named `scene` at once; false (with `error` set) when there is none of that
  // name or the game's data files are faulty.
  bool start(const std::string& scene, std::string& error);
  void frame() { world_.runFrame(kHeadlessFrame); }

  // Writes a PNG of the frame last drawn; only where a renderer runs.
  using Screenshooter = std::function<bool(const std::filesystem::path&, std::string& error)>;
  void setScreenshooter(Screenshooter shoot) { screenshooter_ = std::move(shoot); }
  bool canScreenshot() const { return static_cast<bool>(screenshooter_); }
  bool screenshot(const std::filesystem::path& file, std::string& error);

private:
  std::unique_ptr<engine::KeyValueStore> store_;
  engine::World world_;
  engine::UiSystem* ui_ = nullptr;
  engine::ScriptedAdvertising* adverts_ = nullptr;
  std::vector<std::string> dataFaults_;
  Screenshooter screenshooter_;
};

} // namespace rb::app
