/*
 * Spins a display car by frame time, a full turn every 18 seconds. The position saved at creation
 * is restored on each activation, while the rotation is left alone.
 */
#include "front_end/selection_vehicle.h"

#include "platform/engine/transform.h"
#include "platform/engine/world.h"

namespace rb {

void SelectionVehicle::onCreate() { initPosition = transform().position(); }

void SelectionVehicle::onActivate() { transform().setPosition(initPosition); }

void SelectionVehicle::onFrame() {
  transform().rotateLocal(engine::Vec3::up(), kDegreesPerSecond * static_cast<float>(world().deltaTime()));
}

} // namespace rb
