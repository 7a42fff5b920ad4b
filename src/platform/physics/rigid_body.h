#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"

#include <limits>
#include <memory>
#include <vector>

namespace rb::engine {

class Collider;

// One contact point of a body's collider in the last physics step.
struct ContactReport {
  Ref<Collider> own;
  Ref<Collider> other;
  Vec3 point;              // world space (m)
  Vec3 normal;             // world space, unit, pointing from `other` into this body
  float normalImpulse = 0; // (N·s), >= 0; summed over a step: mass × velocity change
  // (m/s) how fast the two bodies closed along the normal before the step: no hit can change
  // their speeds by much more. Infinite where the physics does not tell.
  float approachSpeed = std::numeric_limits<float>::infinity();
};

// A body moved by the physics step. A kinematic body is not moved by physics: the game places it
// through its transform, and it pushes dynamic bodies out of its way.
// The physics writes the transform and the velocities after each step and reads them before the
// next, so a game write (a teleport, a new velocity) takes effect at the next step. A kinematic
// body's velocities are those of the game's placing, measured by the step; writes to them are lost.
class RigidBody : public Component {
public:
  float mass = 1; // (kg)
  bool isKinematic = false;
  bool useGravity = true;
  Vec3 velocity{};        // world space (m/s), of the centre of mass
  Vec3 angularVelocity{}; // world space (rad/s)
  Vec3 centerOfMass{};    // local offset from the object's origin (m), turned with it, not scaled
  // Per second: each step scales the velocity by 1 / (1 + damping · step length).
  float linearDamping = 0;      // (1/s)
  float angularDamping = 0.05f; // (1/s)
  // Sweeps fast motion so the body cannot pass through thin colliders in one step.
  bool continuousCollision = false;
  // Multiplies the inertia worked out from the colliders, per axis of the object.
  Vec3 inertiaScale{1, 1, 1};

  // Accumulated, applied during the next physics step, then cleared. Ignored for kinematic bodies.
  void addForce(Vec3 worldForce);                            // (N), at the centre of mass
  void addForceAtPosition(Vec3 worldForce, Vec3 worldPoint); // (N) at a world point (m)
  void addTorque(Vec3 worldTorque);                          // (N·m)

  // Velocity of a world point moving with the body (m/s).
  Vec3 pointVelocity(Vec3 worldPoint) const;
  Vec3 worldCenterOfMass() const;

  // Every contact point of this body's colliders in the last physics step.
  const std::vector<ContactReport>& contacts() const { return step_.contacts; }

  std::unique_ptr<Component> clone() const override { return cloneAs(*this); }

protected:
  void onActivate() override;
  void onDeactivate() override;

private:
  friend class PhysicsSystem;

  // What passes between the game and one physics step; a copied body starts with none of it.
  struct StepState {
    Vec3 force{};
    Vec3 torque{};
    std::vector<ContactReport> contacts;
    StepState() = default;
    StepState(const StepState&) {}
    StepState& operator=(const StepState&) { return *this; }
  };
  StepState step_;
};

} // namespace rb::engine
