#pragma once

#include "platform/backends/bullet/bullet_entries.h"
#include "platform/backends/bullet/bullet_physics_system.h"
#include "platform/backends/bullet/bullet_world.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace rb::engine {

// One scene's Bullet world and what each of its objects stands for. Bodies, static colliders and
// triggers are kept in scene order, and every walk over them goes in that order, so that a run is
// a pure function of the scene and its inputs.
class BulletPhysicsSystem::Scene {
public:
  Scene() = default;
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // Before a step: colliders and bodies that came, went or changed, teleports, velocities and
  // forces the game set. `membershipChanged`: a collider or body came or went.
  void prepare(World& world, bool membershipChanged, Vec3 gravity);
  // Colliders and bodies that came or went, alone: for casts between steps.
  void refreshMembership(World& world, Vec3 gravity);
  void step(float seconds);
  // After a step: dynamic bodies' motion into the scene, contact reports, trigger entries.
  void collect();

  struct TriggerEntry {
    Ref<Collider> trigger;
    Ref<Collider> entering;
  };
  std::vector<TriggerEntry> takeTriggerEntries() { return std::exchange(pending_, {}); }

  std::optional<RayHit> castRay(const CastQuery& query) const;
  std::optional<RayHit> castSphere(const CastQuery& query, float radius) const;
  std::uint64_t stateHash() const;

private:
  using BodyEntry = bullet::BodyEntry;
  using ColliderEntry = bullet::ColliderEntry;
  using ColliderList = std::vector<std::unique_ptr<ColliderEntry>>;
  struct WantedCollider {
    bullet::ColliderSlot slot;
    RigidBody* owner = nullptr;
  };

  void useWorld(World& world, Vec3 gravity);
  void rescan(World& world);
  ColliderList keepColliders(ColliderList& current, std::vector<WantedCollider>& wanted);
  // False when a collider or body came, went or moved to another body: the membership must be redone.
  bool updateEntries();
  // Marks the statics and triggers under what moved since the last step for a full check.
  void noteMoved(const std::vector<SceneObject*>& moved);
  void watchChains();
  bool updateBody(BodyEntry& e);
  bool updateStatic(ColliderEntry& e);
  bool updateTrigger(ColliderEntry& e);
  void applyMotion();

  void buildBody(BodyEntry& e);
  void removeBody(BodyEntry& e);
  void placeChildren(BodyEntry& e);
  void setMass(BodyEntry& e);
  void buildCollider(ColliderEntry& e);
  void removeCollider(ColliderEntry& e);
  void gatherContacts();
  void warn(const Component& about, const std::string& what);

  // A car's wheels each cast a short ray down at every step, side by side: the broadphase is
  // walked once for the space around the first, and the rays that fall within it are answered
  // from that walk's leaves, kept in the broadphase's own order. Good until Bullet's world changes.
  struct RayLeaf {
    const btBroadphaseProxy* proxy;
    btVector3 bounds[2]; // the leaf's box in the broadphase, as its walk tests it
  };
  struct RayNeighbourhood {
    btVector3 min, max;
    std::vector<RayLeaf> leaves;
  };
  const RayNeighbourhood* rayNeighbourhood(const btVector3& from, const btVector3& to) const;
  void forgetRayNeighbourhoods() { rayNeighbourhoods_.clear(); }
  mutable std::vector<RayNeighbourhood> rayNeighbourhoods_;

  bullet::BulletWorld bt_;
  std::vector<std::unique_ptr<BodyEntry>> bodies_;
  ColliderList statics_;
  ColliderList triggers_;
  // For each object, the statics and triggers whose chain holds it (looked up, never walked).
  std::unordered_map<const SceneObject*, std::vector<ColliderEntry*>> watchers_;
  // The statics a step must look at while the scene's structure stands: those whose fields are
  // read every step, and those under something that moved. A level's hundreds of walls are not.
  std::vector<std::size_t> restlessStatics_;
  std::vector<std::size_t> movedStatics_;
  std::uint64_t seenStructure_ = ~std::uint64_t{0}; // the world's structure version at the last step
  bool structureUnchanged_ = false;
  std::vector<TriggerEntry> pending_;
  std::optional<Vec3> gravity_; // as last given to Bullet
  float stepLength_ = 0.02f;    // (s) the world's fixed step, for damping
  Log* log_ = nullptr;
};

} // namespace rb::engine
