/*
 * Registers each scene's builder with the world by name.
 */
#include "content/scenes.h"

#include "content/effects_scene.h"
#include "content/widget_scene.h"
#include "platform/engine/world.h"

namespace rb::content {

void addScenes(engine::World& world, std::shared_ptr<const GameData> data) {
  world.addScene("splash", buildSplashScene);
  // The lambda's own copy of the shared_ptr keeps the data alive for as long as the world holds
  // this builder.
  world.addScene("game", [data](engine::World& w) { buildGameScene(w, *data); });
  world.addScene("widgets", buildWidgetScene);
  world.addScene("effects", buildEffectsScene);
}

} // namespace rb::content
