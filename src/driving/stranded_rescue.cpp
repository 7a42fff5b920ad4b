/*
 * Adds up the time a car spends upright, nearly still and off its wheels, and hands it to
 * rescueCar once that exceeds strandedTime. A single step that fails the test restarts the count.
 */
#include "driving/stranded_rescue.h"

#include "driving/car_placement.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/vehicle/vehicle_globals.h"

namespace rb {

namespace {
constexpr float kUpright = 0.7f; // least up·world-up: a car on its side is the roll-over rule's
} // namespace

void StrandedRescue::remapRefs(const engine::RefRemap& remap) {
  remap(root_);
  remap(body_);
}

void StrandedRescue::onActivate() {
  stranded_ = 0;
  root_ = object().getComponent<engine::VehicleRoot>();
  body_ = object().getComponent<engine::RigidBody>();
}

void StrandedRescue::onFixedStep() {
  engine::VehicleRoot* root = root_.get();
  engine::RigidBody* body = body_.get();
  // A car without wheels would always read as having none grounded, so it is left out.
  if (!root || !body || body->isKinematic || root->wheelCount() == 0) {
    stranded_ = 0;
    return;
  }
  engine::Vec3 up = engine::VehicleGlobals::worldUpDir.normalized();
  // A dot product of 0.7 allows a lean of about 45 degrees.
  bool stuck = root->groundedWheels() == 0 && root->speed() < stillSpeed && dot(root->upDir(), up) >= kUpright;
  stranded_ = stuck ? stranded_ + static_cast<float>(world().fixedDeltaTime()) : 0;
  if (stranded_ <= strandedTime) return;
  // Cleared first, so another rescue needs a full new wait.
  stranded_ = 0;
  engine::Vec3 here = transform().position();
  rescueCar(object(), here, here + up * 0.5f, Facing::along(transform().forward()), here + up);
}

} // namespace rb
