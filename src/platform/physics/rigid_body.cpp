/*
 * Sums forces and torques in step_ until the physics step takes them, and works out point
 * velocities around the centre of mass.
 */
#include "platform/physics/rigid_body.h"

#include "platform/engine/scene_object.h"
#include "platform/physics/physics_system.h"

namespace rb::engine {

void RigidBody::addForce(Vec3 worldForce) { step_.force += worldForce; }

void RigidBody::addForceAtPosition(Vec3 worldForce, Vec3 worldPoint) {
  step_.force += worldForce;
  // The lever arm starts at the centre of mass: 10 N along y, applied 2 m out along x, adds 20 N·m
  // about z.
  step_.torque += cross(worldPoint - worldCenterOfMass(), worldForce);
}

void RigidBody::addTorque(Vec3 worldTorque) { step_.torque += worldTorque; }

Vec3 RigidBody::pointVelocity(Vec3 worldPoint) const {
  return velocity + cross(angularVelocity, worldPoint - worldCenterOfMass());
}

Vec3 RigidBody::worldCenterOfMass() const { return transform().position() + transform().rotation() * centerOfMass; }

void RigidBody::onActivate() { PhysicsSystem::noteMembershipChange(*this); }
void RigidBody::onDeactivate() { PhysicsSystem::noteMembershipChange(*this); }

} // namespace rb::engine
