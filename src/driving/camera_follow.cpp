/*
 * Places its object behind the player's car at a set height in the fixed step, then aims it from
 * the new position.
 */
#include "driving/camera_follow.h"

#include "driving/look_at_point.h"
#include "platform/engine/world.h"

namespace rb {

void CameraFollow::onFirstFrame() { TargetObject = findPlayerCar(*this); }

void CameraFollow::onFixedStep() {
  if (!TargetObject) return;
  engine::Transform& self = transform();
  const engine::Vec3 car = TargetObject->transform().position();
  // Without a fixed direction the camera trails the car from whichever side it is already on.
  engine::Vec3 dir = useFixedLookDirection ? fixedLookDirection : car - self.position();
  engine::Vec3 wanted = car - dir.normalized() * followDistance;
  wanted.y = car.y + followHeight;
  if (smoothedFollow) {
    float share = static_cast<float>(world().fixedDeltaTime()) * smoothSpeed;
    self.setPosition(self.position() + (wanted - self.position()) * share);
  } else {
    self.setPosition(wanted);
  }
  lookAtPoint(self, car);
}

} // namespace rb
