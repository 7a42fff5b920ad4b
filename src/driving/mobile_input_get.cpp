#include "driving/mobile_input_get.h"

#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace rb {

void MobileInputGet::onFirstFrame() {
  vp = object().getComponent<engine::VehicleRoot>();
  if (!vp) world().log().warning("tilt input on '" + object().name() + "' has no vehicle root beside it");
  setter = world().findComponent<engine::MobileInputSetter>();
}

void MobileInputGet::onFixedStep() {
  if (!setter || !vp) return;
  engine::Vec3 reading = world().input().acceleration();
  accelerationDelta = reading - accelerationPrev;
  accelerationPrev = reading;

  engine::VehicleRoot& v = *vp;
  v.setAccel(setter->accel);
  v.setBrake(setter->brake);
  // A fresh change of tilt counts (1 + deltaFactor) times in its own step, so that a flick of the
  // device answers at once.
  v.setSteer(steerFactor * (reading.x + accelerationDelta.x * deltaFactor));
  v.setEbrake(setter->ebrake);
  v.setBoost(setter->boost);
  v.setYaw(reading.x * flipFactor);
  v.setPitch(-(reading.z * flipFactor));
}

} // namespace rb
