#include "content/scenes.h"

#include "platform/engine/world.h"

namespace rb::content {

void addScenes(engine::World& world, std::shared_ptr<const GameData> data) {
  world.addScene("splash", buildSplashScene);
  world.addScene("game", [data](engine::World& w) { buildGameScene(w, *data); });
}

} // namespace rb::content
