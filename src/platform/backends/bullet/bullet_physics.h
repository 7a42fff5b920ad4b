#pragma once

#include "platform/physics/physics_system.h"

#include <memory>

namespace rb::engine {

// The physics on Bullet 3: a fresh Bullet world per system and per scene load, stepped once per
// fixed step with no internal substeps, on one thread.
std::unique_ptr<PhysicsSystem> makeBulletPhysics();

} // namespace rb::engine
