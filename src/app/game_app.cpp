#include "app/game_app.h"

#include "content/game_data.h"
#include "content/scenes.h"
#include "platform/resources/resource_system.h"
#include "platform/ads/ads_system.h"
#include "platform/ads/local_advertising.h"
#include "platform/ads/scripted_advertising.h"
#include "platform/audio/audio_system.h"
#include "platform/backends/bullet/bullet_physics.h"
#include "platform/ui/ui_system.h"

namespace rb::app {

GameApp::GameApp(std::unique_ptr<engine::KeyValueStore> store, std::uint64_t seed, int screenWidth,
                 int screenHeight, bool debugKeys)
    : store_(std::move(store)), world_(*store_, seed) {
  ui_ = &world_.addSystem(std::make_unique<engine::UiSystem>());
  ui_->attach(world_);
  ui_->screenSize = {static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
  world_.addSystem(std::make_unique<engine::AudioSystem>());
  world_.addSystem<engine::PhysicsSystem>(engine::makeBulletPhysics());
  // Headless runs take their adverts from the script; the desktop's own service comes with the window.
  auto ads = std::make_unique<engine::ScriptedAdvertising>();
  adverts_ = ads.get();
  world_.ensureSystem<engine::AdsSystem>().setService(std::move(ads));
  auto& resources = world_.addSystem(std::make_unique<engine::ResourceSystem>(engine::defaultAssetRoot()));
  if (auto data = content::loadGameData(resources, dataFaults_)) {
    if (debugKeys) {
      auto withKeys = std::make_shared<content::GameData>(*data);
      withKeys->debugKeys = true;
      data = std::move(withKeys);
    }
    content::addScenes(world_, std::move(data));
  }
}

bool GameApp::start(const std::string& scene, std::string& error) {
  if (!dataFaults_.empty()) {
    error = "the game's data files are faulty:";
    for (const auto& f : dataFaults_) error += "\n  " + f;
    return false;
  }
  int index = world_.sceneIndex(scene);
  if (index < 0) {
    error = "there is no scene '" + scene + "'";
    return false;
  }
  world_.loadSceneNow(index);
  return true;
}

void GameApp::useDesktopAdverts() {
  world_.ensureSystem<engine::AdsSystem>().setService(std::make_unique<engine::LocalAdvertising>(world_));
  adverts_ = nullptr;
}

bool GameApp::screenshot(const std::filesystem::path& file, std::string& error) {
  if (!screenshooter_) {
    error = "nothing is drawn in this run (screenshots need --offscreen or a window)";
    return false;
  }
  return screenshooter_(file, error);
}

} // namespace rb::app
