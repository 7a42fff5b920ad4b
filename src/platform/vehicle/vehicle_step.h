#pragma once

#include "platform/engine/math.h"

#include <cstdint>

namespace rb::engine {

class PhysicsSystem;
class RigidBody;

// What the parts of one car share during its fixed step: the body's state as the last physics
// step left it, and the world's settings.
struct VehicleStep {
  PhysicsSystem* physics = nullptr;
  RigidBody* body = nullptr;
  bool applyForces = true; // false for a kinematic body: the parts sense but push nothing
  float dt = 0.02f;
  float mass = 1;
  Vec3 gravity{};
  float g = 9.81f; // |gravity|
  Vec3 worldUp{0, 1, 0};
  Vec3 position{};
  Quat rotation{};
  Vec3 up{0, 1, 0};
  Vec3 forward{0, 0, 1};
  Vec3 right{1, 0, 0};
  Vec3 velocity{};
  Vec3 angularVelocity{};
  std::uint32_t castLayers = ~0u;
};

} // namespace rb::engine
