#pragma once

#include "platform/engine/math.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace rb::engine {

struct RayHit {
  Vec3 point;         // world space (m)
  Vec3 normal;        // world space, unit, of the surface hit
  float distance = 0; // (m) from the cast's origin; for a sphere cast, how far the sphere travelled
  Collider* collider = nullptr;
};

// The rigid-body world of a scene: bodies and colliders come into it when their objects become
// active in the hierarchy and leave when they are deactivated or destroyed. One physics step per
// fixed step (onPhysicsStep); trigger entries are delivered after it (onTriggerEvents).
// Registered under this type: `world.addSystem<PhysicsSystem>(makeBulletPhysics())`, found with
// `world.system<PhysicsSystem>()`.
//
// Casts may be made at any time outside the physics step. They see colliders that came or went
// since the last step at once; bodies, and static colliders the game moved, where the last step
// left them.
class PhysicsSystem : public System {
public:
  // Everything but layer 2, "ignore raycast".
  static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);
  // Casts reach at most this far (m), so an endless cast keeps its precision.
  static constexpr float kMaxCastDistance = 10000;

  Vec3 gravity{0, -9.81f, 0}; // world space (m/s²), read at each step

  // The nearest collider hit whose layer is in `layerMask`; trigger colliders, the colliders of
  // `ignore`'s own shape and a collider the cast starts inside are passed through.
  std::optional<RayHit> raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask,
                                const RigidBody* ignore = nullptr) const;
  std::optional<RayHit> linecast(Vec3 from, Vec3 to, std::uint32_t layerMask, const RigidBody* ignore = nullptr) const;
  // A sphere swept from `origin`; colliders it overlaps at the start are passed through. `distance`
  // is how far the sphere's centre travelled, `point` where it touched.
  std::optional<RayHit> sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                   std::uint32_t layerMask, const RigidBody* ignore = nullptr) const;

  // A hash of every dynamic body's position, rotation and velocities, in a stable order: equal
  // hashes after equal steps show that a run is deterministic.
  virtual std::uint64_t stateHash() const = 0;

protected:
  struct CastQuery {
    Vec3 from;
    Vec3 to;
    std::uint32_t layerMask = 0;
    const RigidBody* ignore = nullptr;
  };
  // Hits between `from` and `to`, with `distance` measured from `from`.
  virtual std::optional<RayHit> castRay(const CastQuery& query) const = 0;
  virtual std::optional<RayHit> castSphere(const CastQuery& query, float radius) const = 0;

  // Whether colliders or bodies came or went since the last call; a backend asks before its step
  // and before casts.
  bool takeMembershipChange() const { return std::exchange(membershipChanged_, false); }
  void setMembershipChanged() { membershipChanged_ = true; }
  // The world whose colliders and bodies told of a change; null before the first one did.
  World* changedWorld() const { return world_; }

  // A backend's access to what a body gathers between steps.
  static Vec3 takeForce(RigidBody& body) { return std::exchange(body.step_.force, Vec3{}); }
  static Vec3 takeTorque(RigidBody& body) { return std::exchange(body.step_.torque, Vec3{}); }
  static std::vector<ContactReport>& contactsOf(RigidBody& body) { return body.step_.contacts; }

private:
  friend class Collider;
  friend class RigidBody;
  static void noteMembershipChange(const Component& c);

  mutable bool membershipChanged_ = true; // a new system has not looked at the scene yet
  World* world_ = nullptr;
};

} // namespace rb::engine
