/*
 * Activation and deactivation raise the same flag, which does not tell which collider changed.
 */
#include "platform/physics/collider.h"

#include "platform/physics/physics_system.h"

namespace rb::engine {

void Collider::onActivate() { PhysicsSystem::noteMembershipChange(*this); }
void Collider::onDeactivate() { PhysicsSystem::noteMembershipChange(*this); }

} // namespace rb::engine
