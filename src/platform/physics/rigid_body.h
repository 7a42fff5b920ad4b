#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace rb::engine {

// A body moved by the physics step. A kinematic body is not moved by physics; the game places it.
class RigidBody : public Component {
public:
  float mass = 1;        // (kg)
  bool isKinematic = false;
  Vec3 velocity{};       // world space (m/s)
  Vec3 angularVelocity{}; // world space (rad/s)

  std::unique_ptr<Component> clone() const override { return cloneAs(*this); }
};

} // namespace rb::engine
