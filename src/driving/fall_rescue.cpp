/*
 * Each fixed step either notes the car's footing or, failing that, tests its height and rescues
 * it.
 */
#include "driving/fall_rescue.h"

#include "platform/engine/scene_object.h"

namespace rb {

void FallRescue::onActivate() {
  footing_.forget();
  root_ = object().getComponent<engine::VehicleRoot>();
}

void FallRescue::onFixedStep() {
  if (root_ && footing_.note(object(), *root_)) return;
  if (transform().position().y >= fallLimit) return;
  // With no footing known yet, the car returns to just above the world origin.
  engine::Vec3 back = footing_.known() ? footing_.position() : engine::Vec3{0, 1, 0};
  rescueCar(object(), back, back + engine::Vec3{0, 0.5f, 0}, Facing::along(footing_.heading()),
            back + engine::Vec3::up());
}

} // namespace rb
