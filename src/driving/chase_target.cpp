#include "driving/chase_target.h"

#include "driving/camera_control.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace rb {

void ChaseTarget::onFirstFrame() {
  auto* camera = object().getComponent<CameraControl>();
  engine::SceneObject* player = world().findWithTag("Player");
  if (!camera || !player) {
    world().log().warning("chase target on '" + object().name() + "' found no " +
                          (camera ? "active car tagged \"Player\"" : "chase camera beside it"));
    return;
  }
  camera->target = player;
  // A camera that has not started yet binds at its own first frame; binding twice would add the
  // car's camera distance and height changes twice.
  if (camera->hasStarted()) camera->Initialize();
}

} // namespace rb
