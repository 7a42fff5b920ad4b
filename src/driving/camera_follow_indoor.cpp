/*
 * Moves its object toward the car plus a fixed offset, then aims it from the new position.
 */
#include "driving/camera_follow_indoor.h"

#include "driving/look_at_point.h"
#include "platform/engine/world.h"

#include <algorithm>

namespace rb {

void CameraFollowIndoor::onFirstFrame() { target = findPlayerCar(*this); }

void CameraFollowIndoor::onFixedStep() {
  if (!target) return;
  engine::Transform& self = transform();
  const engine::Vec3 car = target->transform().position();
  // The share is per step: at 0.125 a gap of 8 m shrinks to 7 m.
  self.setPosition(engine::lerp(self.position(), car + offset, std::clamp(smoothSpeed, 0.0f, 1.0f)));
  lookAtPoint(self, car);
}

} // namespace rb
