#include "platform/vehicle/wheel.h"

#include "platform/engine/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/vehicle_step.h"

#include <algorithm>
#include <cmath>

namespace rb::engine {

namespace {

// Contacts steeper than this against the car's up axis are walls, not ground.
constexpr float kMinGroundDot = 0.6f;
// The suspension never pushes harder than this many times the wheel's static load.
constexpr float kMaxLoadFactor = 4;
constexpr float kBumpStopRange = 0.05f; // (m) before full compression
constexpr float kBumpStopShare = 0.5f;
constexpr float kMaxBumpFactor = 12;
// Share of the sideways sliding that the tyre cancels in one step; below 1 so that the body's roll
// and yaw coupling cannot make the correction overshoot into a jitter.
constexpr float kSideCancel = 0.8f;
// Sideways sliding speed that counts as a full slide.
constexpr float kFullSlideSpeed = 4;
// Extra wheel turn rate at full wheel spin, for the look of it.
constexpr float kSpinRate = 40;

float wrapDegrees(float deg) {
  float r = std::fmod(deg, 360.0f);
  return r < 0 ? r + 360.0f : r;
}

} // namespace

std::unique_ptr<Component> Wheel::clone() const {
  auto copy = std::make_unique<Wheel>(*this);
  copy->state_ = {};
  return copy;
}

void Wheel::remapRefs(const RefRemap& remap) { remap(visual); }

void Wheel::sense(const VehicleStep& s, float staticLoad) {
  State& st = state_;
  float travel = std::max(suspensionTravel, 0.0f);
  Vec3 rest = transform().position();
  Vec3 origin = rest + s.up * travel;
  float length = 2 * travel + radius;

  st.grounded = false;
  st.collider = nullptr;
  st.groundBody = nullptr;
  st.displacement = -travel;
  st.load = 0;
  float omega = 2 * kPi * springHz;
  float wheelMass = s.g > 0 ? staticLoad / s.g : 0;
  st.springRate = wheelMass * omega * omega;

  auto hit = s.physics->raycast(origin, -s.up, length, s.castLayers, s.body);
  if (hit && dot(hit->normal, s.up) >= kMinGroundDot) {
    st.grounded = true;
    st.contactPoint = hit->point;
    st.contactNormal = hit->normal;
    st.collider = hit->collider;
    if (hit->collider) st.groundBody = hit->collider->object().getComponentInParent<RigidBody>();
    st.displacement = std::min(travel + radius - hit->distance, travel);

    Vec3 hub = rest + s.up * st.displacement;
    Vec3 groundVelocity = st.groundBody ? st.groundBody->pointVelocity(hit->point) : Vec3{};
    float closing = -dot(s.body->pointVelocity(hub) - groundVelocity, s.up);
    float zeta = closing > 0 ? dampingCompression : dampingRebound;
    float damper = 2 * zeta * wheelMass * omega;
    float force = staticLoad + st.springRate * st.displacement + damper * closing;
    st.load = std::clamp(force, 0.0f, kMaxLoadFactor * staticLoad);
    // A bump stop near full compression takes out a share of the closing speed each step, so
    // that a hard landing is caught by the wheels rather than by the body on the ground.
    if (closing > 0 && st.displacement > travel - kBumpStopRange) {
      float stop = kBumpStopShare * wheelMass * closing / s.dt;
      st.load = std::min(std::max(st.load, stop), kMaxBumpFactor * staticLoad);
    }
  }
  st.hub = rest + s.up * st.displacement;
  st.compression = travel > 0 ? (st.displacement + travel) / (2 * travel) : 1;
}

void Wheel::shiftLoad(float delta) {
  if (state_.grounded) state_.load = std::max(0.0f, state_.load + delta);
}

void Wheel::applyTyre(const VehicleStep& s, const WheelDrive& d) {
  State& st = state_;
  st.steerAngle = steered ? d.steerAngle : 0;

  float cut = 1 - (1 - d.ebrakeGrip) * d.ebrake;
  if (handbrake && d.ebrake > 0) {
    st.gripShare = std::min(st.gripShare, cut);
  } else {
    float rate = d.gripRecoveryTime > 0 ? (1 - d.ebrakeGrip) / d.gripRecoveryTime : 1e6f;
    st.gripShare = std::min(1.0f, st.gripShare + rate * s.dt);
  }

  st.slip = 0;
  st.spin = 0;
  st.sidewaysSpeed = 0;
  if (!st.grounded) {
    // A free wheel spins up under the drive and winds down slowly without it.
    float target = d.driveForce > 0 ? kSpinRate : (d.driveForce < 0 ? -kSpinRate : 0);
    st.angularSpeed += (target - st.angularSpeed) * std::min(1.0f, 2 * s.dt);
    st.spinAngle = wrapDegrees(st.spinAngle + st.angularSpeed * s.dt * kRadToDeg);
    return;
  }

  Vec3 n = st.contactNormal;
  Vec3 heading = Quat::axisAngle(s.up, st.steerAngle) * s.forward;
  Vec3 fwd = (heading - n * dot(heading, n)).normalized();
  Vec3 side = cross(n, fwd);

  Vec3 groundVelocity = st.groundBody ? st.groundBody->pointVelocity(st.contactPoint) : Vec3{};
  Vec3 slide = s.body->pointVelocity(st.contactPoint) - groundVelocity;
  float vLong = dot(slide, fwd);
  float vSide = dot(slide, side);
  st.sidewaysSpeed = vSide;

  // The body's share on this wheel; the pull of gravity along the ground is part of what a
  // gripping tyre holds, so that a car at rest on a slope stays put.
  float share = s.mass / static_cast<float>(std::max(d.groundedWheels, 1));
  float gLong = dot(s.gravity, fwd);
  float gSide = dot(s.gravity, side);

  float fSide = -share * (kSideCancel * vSide / s.dt + gSide);
  float fLong = d.driveForce;
  float maxGrip = grip * st.gripShare * st.load;
  float brake = d.brakeForce;
  if (handbrake && d.ebrake > 0) brake = std::max(brake, d.ebrake * maxGrip);
  if (brake > 0) {
    float stop = -share * (vLong / s.dt + gLong);
    fLong += std::clamp(stop, -brake, brake);
  } else if (d.coastForce > 0) {
    fLong += std::clamp(-share * vLong / s.dt, -d.coastForce, d.coastForce);
  }

  float demand = std::sqrt(fLong * fLong + fSide * fSide);
  if (demand > maxGrip && demand > 0) {
    float keep = maxGrip / demand;
    fLong *= keep;
    fSide *= keep;
    if (d.driveForce != 0) st.spin = 1 - keep;
  }
  bool locked = handbrake && d.ebrake > 0.5f;
  float lockSlide = locked ? std::min(1.0f, std::abs(vLong) / kFullSlideSpeed) : 0;
  st.slip = std::clamp(std::max({std::abs(vSide) / kFullSlideSpeed, st.spin, lockSlide}), 0.0f, 1.0f);

  float rolling = locked ? 0 : vLong / std::max(radius, 0.01f);
  float spinSign = d.driveForce >= 0 ? 1.0f : -1.0f;
  st.angularSpeed = rolling + spinSign * st.spin * kSpinRate;
  st.spinAngle = wrapDegrees(st.spinAngle + st.angularSpeed * s.dt * kRadToDeg);

  if (!s.applyForces) return;
  Vec3 force = n * st.load + fwd * fLong + side * fSide;
  // Applied at the hub rather than at the tyre's foot: a shorter lever for the tyre forces, so
  // the body rolls and pitches less under them.
  s.body->addForceAtPosition(force, st.hub);
  if (RigidBody* other = st.groundBody.get(); other && other != s.body && !other->isKinematic) {
    other->addForceAtPosition(-force, st.contactPoint);
  }
}

void Wheel::placeVisual(const VehicleStep& s) {
  SceneObject* v = visual.get();
  if (!v) return;
  v->transform().setPosition(state_.hub);
  Quat steer = Quat::axisAngle(Vec3::up(), state_.steerAngle);
  Quat roll = Quat::axisAngle(Vec3::right(), state_.spinAngle);
  v->transform().setRotation(s.rotation * steer * roll);
}

} // namespace rb::engine
