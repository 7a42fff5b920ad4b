/*
 * Builds the opening scene: an object carrying the Splash component and, apart from it, a canvas
 * with an opaque full-size backdrop, the game's title and a tagline.
 */
#include "content/scenes.h"
#include "content/ui_builder.h"
#include "front_end/splash.h"

namespace rb::content {

void buildSplashScene(engine::World& world) {
  world.createObject("Splash").addComponent<Splash>();
  SceneObject& canvas = makeCanvas(world, "SplashCanvas", 0);
  makePanel(world, canvas, "Backdrop", {0.05f, 0.05f, 0.07f, 1});
  makeText(world, canvas, "Title", "ROAD BRAWL", {anchor::center, {0, 40}, {600, 120}}, 76).color = palette::button;
  makeText(world, canvas, "Tagline", "Wreck them. Outrun them.", {anchor::center, {0, -60}, {600, 60}}, 32);
}

} // namespace rb::content
