#include "driving/fall_rescue.h"

#include "driving/car_placement.h"
#include "platform/engine/scene_object.h"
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
  rescueCar(object(), back, back + engine::Vec3{0, 0.5f, 0}, Facing::along(footingRot_ * engine::Vec3::forward()),
            back + engine::Vec3::up());
}

} // namespace rb
