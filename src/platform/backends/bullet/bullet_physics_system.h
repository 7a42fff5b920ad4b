#pragma once

#include "platform/physics/physics_system.h"

#include <memory>

namespace rb::engine {

// The PhysicsSystem on Bullet 3. Its Bullet world lives in a Scene, made anew at every scene load
// so that a reloaded level replays exactly.
class BulletPhysicsSystem final : public PhysicsSystem {
public:
  BulletPhysicsSystem();
  ~BulletPhysicsSystem() override;

  void onPhysicsStep(World& world) override;
  void onTriggerEvents(World& world) override;
  void onSceneUnloaded(World& world) override;

  std::uint64_t stateHash() const override;

protected:
  std::optional<RayHit> castRay(const CastQuery& query) const override;
  std::optional<RayHit> castSphere(const CastQuery& query, float radius) const override;

private:
  class Scene;
  // Brings in colliders and bodies that came or went, so that a cast sees them at once.
  void refreshMembership() const;

  std::unique_ptr<Scene> scene_;
};

} // namespace rb::engine
