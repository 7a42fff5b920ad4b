#include "content/scenes.h"

#include "platform/engine/world.h"

namespace rb::content {

void addScenes(engine::World& world) {
  world.addScene("splash", buildSplashScene);
  world.addScene("game", buildGameScene);
}

} // namespace rb::content
