#include "platform/touch/touch_steering_wheel.h"

#include "platform/engine/scene_object.h"
#include "platform/touch/control_mix.h"

#include <algorithm>
#include <cmath>

namespace rb::engine {

namespace {
// Share of the wheel's radius around the centre where a finger gives no direction.
constexpr float kDeadRadiusShare = 0.1f;

float wrapDegrees(float d) {
  d = std::fmod(d + 180.0f, 360.0f);
  if (d < 0) d += 360.0f;
  return d - 180.0f;
}
} // namespace

float TouchSteeringWheel::value() const {
  if (maxAngle <= 0) return 0;
  return std::clamp(-rotation / maxAngle, -1.0f, 1.0f);
}

void TouchSteeringWheel::publish(ControlMix& mix) const {
  if (!axis.empty()) mix.offerAxis(axis, value());
}

bool TouchSteeringWheel::fingerAngle(const UiSystem& ui, Vec2 screenPx, float& degrees) const {
  auto r = screenRect(ui, &object());
  if (!r) return false;
  Vec2 d = screenPx - r->center();
  float dead = kDeadRadiusShare * 0.5f * std::min(r->width, r->height);
  if (d.x * d.x + d.y * d.y <= dead * dead) return false;
  degrees = std::atan2(d.y, d.x) * kRadToDeg;
  return true;
}

// The wheel's picture turns with it.
void TouchSteeringWheel::turnTo(float degrees) {
  rotation = degrees;
  transform().setLocalEulerAngles({0, 0, degrees});
}

void TouchSteeringWheel::fingerDown(const UiSystem& ui, const Touch& touch) {
  turned_ = 0;
  turnTo(0);
  hasAngle_ = fingerAngle(ui, touch.position, lastAngle_);
}

void TouchSteeringWheel::fingerMoved(const UiSystem& ui, const Touch& touch) {
  float angle = 0;
  if (!fingerAngle(ui, touch.position, angle)) return;
  // Summed step by step, so that a drag across the left of the wheel (where the direction goes
  // from +180 to -180) keeps turning the same way.
  if (hasAngle_) turned_ += wrapDegrees(angle - lastAngle_);
  lastAngle_ = angle;
  hasAngle_ = true;
  float limit = std::max(maxAngle, 0.0f);
  turnTo(std::clamp(turned_, -limit, limit));
}

void TouchSteeringWheel::fingerUp(int /*touchId*/) {
  turned_ = 0;
  turnTo(0);
  hasAngle_ = false;
}

} // namespace rb::engine
