#include "app/game_app.h"

#include "content/scenes.h"
#include "platform/audio/audio_system.h"
#include "platform/ui/ui_system.h"

namespace rb::app {

GameApp::GameApp(std::unique_ptr<engine::KeyValueStore> store, std::uint64_t seed, int screenWidth,
                 int screenHeight)
    : store_(std::move(store)), world_(*store_, seed) {
  ui_ = &world_.addSystem(std::make_unique<engine::UiSystem>());
  ui_->attach(world_);
  ui_->screenSize = {static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
  world_.addSystem(std::make_unique<engine::AudioSystem>());
  content::addScenes(world_);
}

bool GameApp::start(const std::string& scene) {
  int index = world_.sceneIndex(scene);
  if (index < 0) return false;
  world_.loadSceneNow(index);
  return true;
}

} // namespace rb::app
