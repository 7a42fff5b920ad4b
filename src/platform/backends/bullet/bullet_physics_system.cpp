/*
 * Drives a Scene, which holds the Bullet world, through the engine's callbacks: each step brings
 * scene changes in, simulates and writes the results back, and trigger entries found then are
 * delivered later by onTriggerEvents. Casts first bring in membership changes, so they can be
 * asked between steps.
 */
#include "platform/backends/bullet/bullet_physics_system.h"

#include "platform/backends/bullet/bullet_physics.h"
#include "platform/backends/bullet/bullet_scene.h"

namespace rb::engine {

std::unique_ptr<PhysicsSystem> makeBulletPhysics() { return std::make_unique<BulletPhysicsSystem>(); }

BulletPhysicsSystem::BulletPhysicsSystem() : scene_(std::make_unique<Scene>()) {}

BulletPhysicsSystem::~BulletPhysicsSystem() = default;

void BulletPhysicsSystem::onPhysicsStep(World& world) {
  scene_->prepare(world, takeMembershipChange(), gravity);
  scene_->step(static_cast<float>(world.fixedDeltaTime()));
  scene_->collect();
}

void BulletPhysicsSystem::onTriggerEvents(World& world) {
  for (const auto& entry : scene_->takeTriggerEntries()) {
    Collider* trigger = entry.trigger.get();
    Collider* entering = entry.entering.get();
    // An earlier entry's handler may have switched either of them off or destroyed it.
    if (!trigger || !entering || !trigger->isActive()) continue;
    world.deliverTriggerEnter(trigger->object(), *entering);
  }
}

// The next scene gets a fresh Bullet world; keep-alive objects join it at the next step.
void BulletPhysicsSystem::onSceneUnloaded(World&) {
  scene_ = std::make_unique<Scene>();
  // The new Scene starts empty; the mark makes the next step or cast fill it by a rescan.
  setMembershipChanged();
}

std::uint64_t BulletPhysicsSystem::stateHash() const { return scene_->stateHash(); }

void BulletPhysicsSystem::refreshMembership() const {
  World* world = changedWorld();
  // The world is tested first, so that without one the change is not taken here and is left for a
  // later call.
  if (world && takeMembershipChange()) scene_->refreshMembership(*world, gravity);
}

std::optional<RayHit> BulletPhysicsSystem::castRay(const CastQuery& query) const {
  refreshMembership();
  return scene_->castRay(query);
}

std::optional<RayHit> BulletPhysicsSystem::castSphere(const CastQuery& query, float radius) const {
  refreshMembership();
  return scene_->castSphere(query, radius);
}

} // namespace rb::engine
