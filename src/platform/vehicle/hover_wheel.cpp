/*
 * Pushes a car's body at one pad: a ray finds the ground, then a spring lift, a drive force and a
 * sideways grip are added up and applied together at the pad. Each is scaled by the pad's share of
 * the mass and worked out from the velocity relative to the ground.
 */
#include "platform/vehicle/hover_wheel.h"

#include "platform/engine/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/vehicle_step.h"

#include <algorithm>

namespace rb::engine {

namespace {
constexpr float kMaxLiftFactor = 4; // times the pad's weight
constexpr float kSideCancel = 0.8f; // as for wheels: less than a full cancel per step
} // namespace

std::unique_ptr<Component> HoverWheel::clone() const {
  auto copy = std::make_unique<HoverWheel>(*this);
  // A copy has not cast its ray yet, so it starts off the ground.
  copy->grounded_ = false;
  copy->height_ = 0;
  return copy;
}

void HoverWheel::hover(const VehicleStep& s, float share, float steerAngle, float acceleration) {
  Vec3 pad = transform().position();
  // Twice the rest height, so that a pad risen above it still finds the ground.
  float reach = 2 * std::max(hoverHeight, 0.0f);
  grounded_ = false;
  height_ = 0;
  if (reach <= 0) return;
  auto hit = s.physics->raycast(pad, -s.up, reach, s.castLayers, s.body);
  if (!hit) return;
  grounded_ = true;
  height_ = hit->distance;
  normal_ = hit->normal;
  // The ground state above is kept up to date even in steps without forces.
  if (!s.applyForces) return;

  RigidBody* ground = hit->collider ? hit->collider->object().getComponentInParent<RigidBody>() : nullptr;
  Vec3 groundVelocity = ground ? ground->pointVelocity(hit->point) : Vec3{};
  Vec3 v = s.body->pointVelocity(pad) - groundVelocity;
  Vec3 n = hit->normal;
  Vec3 force{};

  if (floatFlag) {
    float omega = 2 * kPi * springHz;
    float rise = dot(v, n);
    // At rest height and without vertical motion this is just the pad's weight.
    float lift = share * (s.g + omega * omega * (hoverHeight - hit->distance) - 2 * damping * omega * rise);
    // Never below zero, so the spring cannot pull the car down.
    force += n * std::clamp(lift, 0.0f, kMaxLiftFactor * share * s.g);
  }

  float angle = 0;
  if (steered) {
    Vec3 local = s.rotation.inverse() * (pad - s.body->worldCenterOfMass());
    angle = local.z >= 0 ? steerAngle : -steerAngle;
  }
  Vec3 heading = Quat::axisAngle(s.up, angle) * s.forward;
  Vec3 fwd = (heading - n * dot(heading, n)).normalized();
  Vec3 side = cross(n, fwd);

  float push = std::abs(targetForce) * acceleration * share;
  // The force that would reach targetSpeed within this one step, before the limit.
  float wanted = share * (targetSpeed - dot(v, fwd)) / s.dt;
  force += fwd * std::clamp(wanted, -push, push);

  float sideLimit = std::max(sideGrip, 0.0f) * share * s.g;
  force += side * std::clamp(-share * kSideCancel * dot(v, side) / s.dt, -sideLimit, sideLimit);

  s.body->addForceAtPosition(force, pad);
  if (ground && ground != s.body && !ground->isKinematic) ground->addForceAtPosition(-force, hit->point);
}

} // namespace rb::engine
