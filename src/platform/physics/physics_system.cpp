/*
 * Checks and clips cast arguments, then hands a from-to segment to the backend's castRay() or
 * castSphere(); unusable input gives no hit. It also takes the change notes that colliders and
 * bodies send.
 */
#include "platform/physics/physics_system.h"

#include "platform/engine/scene_object.h"

#include <algorithm>
#include <cmath>

namespace rb::engine {

namespace {
bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
} // namespace

std::optional<RayHit> PhysicsSystem::raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask,
                                             const RigidBody* ignore) const {
  Vec3 dir = direction.normalized();
  // Written as !(maxDistance > 0) so that NaN is turned away too. An infinite distance passes and
  // is cut to kMaxCastDistance below.
  if (!(maxDistance > 0) || dir == Vec3{} || !finite(origin) || !finite(dir)) return std::nullopt;
  float reach = std::min(maxDistance, kMaxCastDistance);
  return castRay({origin, origin + dir * reach, layerMask, ignore});
}

std::optional<RayHit> PhysicsSystem::linecast(Vec3 from, Vec3 to, std::uint32_t layerMask,
                                              const RigidBody* ignore) const {
  if (from == to || !finite(from) || !finite(to)) return std::nullopt;
  Vec3 d = to - from;
  float len = d.length();
  // Shortens the line but keeps its direction: for a length of 40000 m, d is scaled by 0.25 and
  // the cast ends 10000 m from `from`.
  if (len > kMaxCastDistance) to = from + d * (kMaxCastDistance / len);
  return castRay({from, to, layerMask, ignore});
}

std::optional<RayHit> PhysicsSystem::sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                                std::uint32_t layerMask, const RigidBody* ignore) const {
  Vec3 dir = direction.normalized();
  if (!(maxDistance > 0) || !(radius > 0) || dir == Vec3{} || !finite(origin) || !finite(dir)) return std::nullopt;
  float reach = std::min(maxDistance, kMaxCastDistance);
  return castSphere({origin, origin + dir * reach, layerMask, ignore}, radius);
}

void PhysicsSystem::noteMembershipChange(const Component& c) {
  World& w = c.world();
  // With no physics system in the world the note is dropped; a new system starts with its flag
  // already set.
  if (auto* physics = w.system<PhysicsSystem>()) {
    physics->world_ = &w;
    physics->setMembershipChanged();
  }
}

} // namespace rb::engine
