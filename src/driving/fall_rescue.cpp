#include "driving/fall_rescue.h"

#include "platform/engine/scene_object.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/vehicle_root.h"

namespace rb {

void FallRescue::onFixedStep() {
  engine::Transform& t = transform();
  auto* root = object().getComponent<engine::VehicleRoot>();
  if (root && root->wheelCount() > 0 && root->groundedWheels() * 2 >= root->wheelCount()) {
    hasFooting_ = true;
    footing_ = t.position();
    footingRot_ = t.rotation();
    return;
  }
  if (t.position().y >= fallLimit) return;
  engine::Vec3 back = hasFooting_ ? footing_ : engine::Vec3{0, 1, 0};
  t.setPosition(back + engine::Vec3{0, 1, 0});
  // Upright, keeping the heading it had there.
  engine::Vec3 heading = footingRot_ * engine::Vec3::forward();
  heading.y = 0;
  t.setRotation(engine::Quat::lookRotation(heading.lengthSquared() > 1e-6f ? heading : engine::Vec3::forward()));
  if (auto* body = object().getComponent<engine::RigidBody>()) {
    body->velocity = {};
    body->angularVelocity = {};
  }
}

} // namespace rb
