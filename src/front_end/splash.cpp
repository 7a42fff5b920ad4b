/*
 * Waits kSeconds once the scene runs, then loads the scene after the current one.
 */
#include "front_end/splash.h"

#include "platform/engine/world.h"

namespace rb {

void Splash::onFirstFrame() { startRoutine(moveOn()); }

engine::Routine Splash::moveOn() {
  co_await engine::waitSeconds(kSeconds);
  world().loadScene(world().currentSceneIndex() + 1);
}

} // namespace rb
