#include "platform/vehicle/vehicle_assist.h"

#include "platform/engine/scene_object.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/vehicle_root.h"
#include "platform/vehicle/vehicle_step.h"
#include "platform/vehicle/wheel.h"

#include <algorithm>
#include <cmath>

namespace rb::engine {

namespace {
constexpr float kAxleTolerance = 0.2f;   // (m) along the car: wheels this close share an axle
constexpr float kTiltedUpDot = 0.5f;     // the car's up this far from the world's: on its side or roof
constexpr float kRestingSpeed = 2;       // (m/s)
constexpr float kRestingSpin = 2;        // (rad/s)
constexpr float kStabilityEbrake = 0.1f; // more e-brake than this: the driver wants the slide
constexpr float kStabilityMinSpeed = 3;  // (m/s)
constexpr float kStabilitySlack = 0.05f; // (rad/s)
// The share of the grip a steady turn may use: the rest is left for the drive and the brakes.
constexpr float kStabilityGripShare = 0.8f;
// Below this share of its grip a wheel cut by the e-brake leaves the yaw alone.
constexpr float kStabilityGripFrom = 0.6f;
} // namespace

std::unique_ptr<Component> VehicleAssist::clone() const {
  auto copy = std::make_unique<VehicleAssist>(*this);
  copy->tiltedTime_ = 0;
  copy->rolledOver_ = false;
  copy->pairedScratch_.clear();
  return copy;
}

void VehicleAssist::applyAntiRoll(const VehicleStep& s, const std::vector<Wheel*>& wheels) {
  if (antiRoll <= 0) return;
  Quat toLocal = s.rotation.inverse();
  // Each wheel pairs with the first later one across the car at about the same length position.
  std::vector<bool>& paired = pairedScratch_;
  paired.assign(wheels.size(), false);
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    if (paired[i]) continue;
    Vec3 a = toLocal * (wheels[i]->transform().position() - s.position);
    for (std::size_t j = i + 1; j < wheels.size(); ++j) {
      if (paired[j]) continue;
      Vec3 b = toLocal * (wheels[j]->transform().position() - s.position);
      if (std::abs(a.z - b.z) > kAxleTolerance || a.x * b.x >= 0) continue;
      paired[i] = paired[j] = true;
      Wheel& wi = *wheels[i];
      Wheel& wj = *wheels[j];
      if (!wi.grounded() || !wj.grounded()) break;
      float rate = antiRoll * 0.5f * (wi.state_.springRate + wj.state_.springRate);
      float force = rate * (wi.state_.displacement - wj.state_.displacement);
      wi.shiftLoad(force);
      wj.shiftLoad(-force);
      if (s.applyForces) {
        s.body->addForceAtPosition(s.up * force, wi.state_.hub);
        s.body->addForceAtPosition(s.up * -force, wj.state_.hub);
      }
      break;
    }
  }
}

void VehicleAssist::applyDownforce(const VehicleStep& s, const VehicleRoot& root, bool allGrounded) {
  if (!allGrounded || !s.applyForces || root.topSpeed <= 0) return;
  float share = root.speed() / root.topSpeed;
  s.body->addForce(s.up * (-root.downforce * s.mass * s.g * share * share));
}

void VehicleAssist::applyAirControl(const VehicleStep& s, const VehicleRoot& root, bool airborne) {
  if (!airborne || !s.applyForces) return;
  Vec3 w = s.angularVelocity;
  // Pitch up, yaw right and roll right for positive inputs.
  Vec3 control = s.right * -root.pitchInput() + s.up * root.yawInput() + s.forward * -root.rollInput();
  w += control * (root.airControl * s.dt);
  if (root.pitchInput() == 0 && root.rollInput() == 0) {
    Vec3 axis = cross(s.up, s.worldUp); // its length is the sine of the tilt
    if (dot(s.up, s.worldUp) < 0 && axis.lengthSquared() < 1e-6f) axis = s.forward;
    // Critically damped, so the car settles level instead of rocking about it.
    Vec3 tumble = w - s.worldUp * dot(w, s.worldUp);
    float damping = 2 * std::sqrt(std::max(selfRighting, 0.0f));
    w += axis * (selfRighting * s.dt) - tumble * std::min(1.0f, damping * s.dt);
  }
  float spin = w.length();
  if (root.maxAirSpin >= 0 && spin > root.maxAirSpin) w = w * (root.maxAirSpin / spin);
  s.body->angularVelocity = w;
}

void VehicleAssist::applyYawStability(const VehicleStep& s, const VehicleRoot& root,
                                      const std::vector<Wheel*>& wheels) {
  if (yawStability <= 0 || !s.applyForces || root.ebrakeInput() > kStabilityEbrake) return;
  float forward = dot(s.velocity, s.forward);
  if (std::abs(forward) < kStabilityMinSpeed || root.groundedWheels() * 2 < static_cast<int>(wheels.size())) return;

  // The yaw rate the steering asks for, no more than the tyres' grip can hold in a turn.
  Quat toLocal = s.rotation.inverse();
  float front = -1e9f, rear = 1e9f, grip = 0;
  float leastGripShare = 1;
  for (const Wheel* w : wheels) {
    float z = (toLocal * (w->transform().position() - s.position)).z;
    front = std::max(front, z);
    rear = std::min(rear, z);
    grip += w->grip;
    leastGripShare = std::min(leastGripShare, w->state_.gripShare);
  }
  float wheelbase = front - rear;
  if (wheelbase <= 0.1f || wheels.empty()) return;
  grip /= static_cast<float>(wheels.size());
  float wanted = forward * std::tan(root.steerAngle() * kDegToRad) / wheelbase;
  float most = kStabilityGripShare * grip * s.g / std::abs(forward);
  wanted = std::clamp(wanted, -most, most);

  float yaw = dot(s.angularVelocity, s.up);
  float slack = 0.05f * std::abs(wanted) + kStabilitySlack;
  float excess = 0;
  if (yaw * wanted < 0) {
    excess = yaw - std::copysign(std::min(std::abs(yaw), slack), yaw);
  } else if (std::abs(yaw) > std::abs(wanted) + slack) {
    excess = yaw - std::copysign(std::abs(wanted) + slack, yaw);
  }
  if (excess == 0) return;
  // While the rear grip comes back after the e-brake the slide is the driver's: the control fades in.
  float fade = std::clamp((leastGripShare - kStabilityGripFrom) / (1 - kStabilityGripFrom), 0.0f, 1.0f);
  float back = excess * std::min(1.0f, yawStability * fade * s.dt);
  s.body->angularVelocity = s.body->angularVelocity - s.up * back;
}

void VehicleAssist::watchRollOver(const VehicleStep& s) {
  bool tilted = dot(s.up, s.worldUp) < kTiltedUpDot;
  bool resting = s.velocity.length() < kRestingSpeed && s.angularVelocity.length() < kRestingSpin;
  if (tilted && resting) {
    tiltedTime_ += s.dt;
  } else {
    tiltedTime_ = 0;
  }
  rolledOver_ = tiltedTime_ > rollOverDelay;
}

} // namespace rb::engine
