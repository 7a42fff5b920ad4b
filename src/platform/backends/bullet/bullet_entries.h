#pragma once

#include "platform/backends/bullet/bullet_shapes.h"
#include "platform/engine/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace rb::engine::bullet {

// How far the scene has moved away from what the Bullet world holds, in rising order of work.
enum class Change { None, Moved, Reshaped, Regrouped };

// One object on the way from a collider up to the root, as it was when last seen.
struct Link {
  const SceneObject* object = nullptr;
  Vec3 position{};
  Quat rotation{};
  Vec3 scale{};
};

// One collider as the Bullet world holds it.
struct ColliderSlot {
  Ref<Collider> collider;
  const Collider* raw = nullptr; // identity; only meaningful while `collider` is alive
  ShapeType type = ShapeType::Box;
  ShapeKey key;
  bool trigger = false;
  bool fixedFields = false;
  std::vector<Link> chain;    // the collider's object and every ancestor, up to the root
  std::size_t ownerDepth = 0; // chain index of the owning body's object; chain.size() when static
  float friction = 0;
  float restitution = 0;

  static ColliderSlot make(Collider& collider, ShapeType type, std::size_t ownerDepth);
  // Compares with the scene and takes in what changed. Materials apply at once (no change).
  Change check();
  // The same, for a collider none of whose chain has moved: its own fields only. `unchanged` says
  // the scene's structure is as it was at the last check (nothing made, destroyed, switched or
  // moved in the tree), so the collider is still there and active.
  Change checkFields(bool unchanged = false);
  // Same collider, same objects above it, same owner depth.
  bool sameMembership(const ColliderSlot& other) const;
  // A cast may report it.
  bool castable(std::uint32_t layerMask) const;
};

// What a Bullet collision object stands for; its user pointer points at one of these.
struct BulletObject {
  enum class Kind { Body, Static, Trigger };
  explicit BulletObject(Kind k) : kind(k) {}
  virtual ~BulletObject() = default;
  BulletObject(const BulletObject&) = delete;
  BulletObject& operator=(const BulletObject&) = delete;

  // The collider of child `index` of a compound; the only collider otherwise.
  virtual const ColliderSlot* slotAt(int index) const = 0;

  const Kind kind;
};

inline BulletObject* infoOf(const btCollisionObject* o) {
  return o ? static_cast<BulletObject*>(o->getUserPointer()) : nullptr;
}

struct BodyParams {
  float mass = 0;
  bool kinematic = false;
  bool gravity = false;
  Vec3 centerOfMass{};
  float linearDamping = 0;
  float angularDamping = 0;
  bool continuous = false;
  Vec3 inertiaScale{};
  bool operator==(const BodyParams&) const = default;
};
BodyParams paramsOf(const RigidBody& body);

struct BodyEntry final : BulletObject {
  BodyEntry() : BulletObject(Kind::Body) {}
  const ColliderSlot* slotAt(int index) const override;

  Ref<RigidBody> body;
  const RigidBody* raw = nullptr;
  BodyParams params;
  std::vector<ColliderSlot> children;         // solid colliders in scene order: the compound's children
  std::vector<std::unique_ptr<Shape>> shapes; // one per child
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> rb;
  // Last values exchanged with the scene: a difference is a change the game made.
  Vec3 position{};
  Quat rotation{};
  Vec3 velocity{};
  Vec3 angularVelocity{};
  Vec3 velocityBeforeStep{}; // for how fast two bodies closed in the step's contacts
};

// A static collider or a trigger.
struct ColliderEntry final : BulletObject {
  explicit ColliderEntry(Kind k) : BulletObject(k) {}
  const ColliderSlot* slotAt(int) const override { return &slot; }

  ColliderSlot slot;
  Ref<RigidBody> owner; // a trigger that moves with a body
  const RigidBody* ownerRaw = nullptr;
  std::unique_ptr<Shape> shape;
  std::unique_ptr<btCollisionObject> object;
  bool chainMoved = true;            // something in its chain was moved since its last check
  std::size_t order = 0;             // its place in the scene's list of its kind
  std::vector<Ref<Collider>> inside; // a trigger's overlapping colliders after the last step
  std::vector<Collider*> touching;   // gathered during the step's collection
};

// World pose of a collider's shape (its centre, the object's rotation).
btTransform colliderPose(const Collider& collider);
// The Bullet body frame: the object's rotation at its centre of mass.
btTransform bodyFrame(const RigidBody& body);

} // namespace rb::engine::bullet
