/*
 * Places the camera behind the car at a damped yaw and height, then turns it to face the car. No
 * smoothing state is stored: the next frame starts from the camera's own transform.
 */
#include "driving/smooth_follow_camera.h"

#include "driving/look_at_point.h"
#include "platform/engine/world.h"

#include <algorithm>
#include <cmath>

namespace rb {

namespace {
// Along the shorter arc, in degrees; t is clamped so that a long frame cannot overshoot.
float lerpAngle(float from, float to, float t) {
  // From 350 to 10 the raw difference is -340, which becomes +20, so the turn goes through 360 and
  // not back round.
  float delta = std::fmod(to - from, 360.0f);
  if (delta > 180) delta -= 360;
  if (delta < -180) delta += 360;
  return from + delta * std::clamp(t, 0.0f, 1.0f);
}
} // namespace

void SmoothFollowCamera::onFirstFrame() { target = findPlayerCar(*this); }

void SmoothFollowCamera::onLateFrame() {
  if (!target) return;
  engine::Transform& self = transform();
  const engine::Transform& car = target->transform();
  const float dt = static_cast<float>(world().deltaTime());

  float yaw = lerpAngle(self.eulerAngles().y, car.eulerAngles().y, rotationDamping * dt);
  float wantedHeight = car.position().y + height;
  float h = std::lerp(self.position().y, wantedHeight, std::clamp(heightDamping * dt, 0.0f, 1.0f));

  engine::Vec3 pos =
      car.position() - engine::Quat::axisAngle(engine::Vec3::up(), yaw) * engine::Vec3::forward() * distance;
  // The offset is purely horizontal; the damped height replaces the car's own.
  pos.y = h;
  self.setPosition(pos);
  lookAtPoint(self, car.position());
}

} // namespace rb
