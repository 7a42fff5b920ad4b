/*
 * Keeps a Bullet world in step with the scene and answers casts against it. Before a step, prepare
 * sorts colliders anew if membership changed, takes in smaller changes entry by entry and passes
 * on velocities and forces; after it, collect writes poses, velocities, contacts and trigger
 * entries back. Entries live on the heap because Bullet's user pointers and the watcher lists
 * point at them. Each body entry keeps the last values exchanged, which tell the game's writes
 * from the simulation's own. The entry lists follow scene order, so work is done in a repeatable
 * order.
 */
#include "platform/backends/bullet/bullet_scene.h"

#include "platform/backends/bullet/bullet_convert.h"
#include "platform/engine/state_hasher.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace rb::engine {

using bullet::bodyFrame;
using bullet::BulletObject;
using bullet::Change;
using bullet::ColliderSlot;
using bullet::fromBt;
using bullet::ShapeType;
using bullet::toBt;

namespace {

// Who collides with whom, by broadphase group. Kinematic bodies and static colliders never touch
// each other; triggers see bodies, and a trigger riding on a body sees static colliders too.
constexpr int kDynamicGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kKinematicGroup = btBroadphaseProxy::KinematicFilter;
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kTriggerGroup = btBroadphaseProxy::SensorTrigger;
constexpr int kAll = btBroadphaseProxy::AllFilter;
constexpr int kDynamicMask = kAll;
// kAll has every bit set, so the exclusive-or clears just the two named groups. Bullet pairs two
// objects only if each one's mask admits the other's group: kStaticMask still admits triggers, and
// it is the trigger's own mask that decides whether it sees static colliders.
constexpr int kKinematicMask = kAll ^ (kStaticGroup | kKinematicGroup);
constexpr int kStaticMask = kAll ^ (kStaticGroup | kKinematicGroup);
constexpr int kStaticTriggerMask = kDynamicGroup | kKinematicGroup;
constexpr int kRidingTriggerMask = kDynamicGroup | kKinematicGroup | kStaticGroup;

constexpr float kMinMass = 1e-3f; // (kg) stands in for a mass that is not positive

// Bullet scales velocity by (1 - d)^dt each step; ours by 1 / (1 + rate · dt).
float bulletDamping(float rate, float dt) {
  if (!(rate > 0)) return 0;
  // Solves (1 - d)^dt = 1 / (1 + rate * dt) for d. With rate 1 and dt 0.5 the wanted factor is 1 /
  // 1.5 = 0.667, its square is 0.444, so d is 0.556; Bullet then takes 0.444^0.5 and arrives at
  // 0.667 again. The result depends on dt, so it holds for one step length only.
  return 1.0f - std::pow(1.0f / (1.0f + rate * dt), 1.0f / dt);
}

RigidBody* activeBodyOn(const SceneObject& o) {
  for (const auto& c : o.components()) {
    auto* b = dynamic_cast<RigidBody*>(c.get());
    if (b && b->isActive()) return b;
  }
  return nullptr;
}

// The comparison with `raw` makes sure the reference still leads to the very body the entry was
// built for.
bool alive(const RigidBody* b, const RigidBody* raw) {
  return b && b == raw && b->isActive() && !b->object().isDestroyed();
}

// Continuous collision sweeps a sphere about the centre of mass: the largest one inside the
// body's bounds, and only once a step moves the body by more than half its radius.
void enableContinuous(btRigidBody& rb, const btCompoundShape& compound) {
  btVector3 lo;
  btVector3 hi;
  compound.getAabb(btTransform::getIdentity(), lo, hi);
  // The compound is built around the centre of mass, so these are the distances from that centre
  // to the six sides. Bounds from (-1, -0.4, -2) to (1, 0.6, 2) give 0.4, hence a radius of 0.36
  // and a threshold of 0.18.
  float inside = std::min({-lo.x(), -lo.y(), -lo.z(), hi.x(), hi.y(), hi.z()});
  // A side distance that is not positive means the centre of mass lies on or outside the bounds.
  // Half the smallest half extent is used then: a height of 0.8 gives 0.2. Bounds with no
  // thickness leave continuous collision off.
  if (!(inside > 0)) {
    btVector3 half = (hi - lo) * 0.5f;
    inside = std::min({half.x(), half.y(), half.z()}) * 0.5f;
  }
  if (!(inside > 0)) return;
  float radius = 0.9f * inside;
  rb.setCcdSweptSphereRadius(radius);
  rb.setCcdMotionThreshold(0.5f * radius);
}

// Keeps casts to the colliders the caller asked for.
struct CastFilter {
  std::uint32_t layerMask;
  const RigidBody* ignore;

  // Decides for a Bullet object as a whole, before any shape is tested. Layers must wait for pick,
  // because the colliders in one compound can sit on objects of different layers.
  bool admits(const btBroadphaseProxy* proxy) const {
    const BulletObject* info = bullet::infoOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!info || info->kind == BulletObject::Kind::Trigger) return false;
    if (info->kind == BulletObject::Kind::Body) return static_cast<const bullet::BodyEntry*>(info)->raw != ignore;
    return true;
  }
  const ColliderSlot* pick(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* part) const {
    const BulletObject* info = bullet::infoOf(object);
    if (!info) return nullptr;
    // A compound names its child in the triangle index; a mesh names its triangle there instead,
    // which a static collider's single slot ignores.
    const ColliderSlot* slot = info->slotAt(part ? part->m_triangleIndex : -1);
    return slot && slot->castable(layerMask) ? slot : nullptr;
  }
};

struct RayCallback : btCollisionWorld::RayResultCallback {
  // Bullet's default ray test against convex shapes is approximate: on large boxes it stops
  // short or misses, which a car's wheels feel as jitter. The GJK cast is exact enough near them.
  explicit RayCallback(CastFilter f) : filter(f) { m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest; }
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.admits(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const ColliderSlot* slot = filter.pick(r.m_collisionObject, r.m_localShapeInfo);
    // Returning the old fraction unchanged leaves the search range as it was, so a collider behind
    // the refused one can still be found.
    if (!slot) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    hit = slot;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }

  CastFilter filter;
  const ColliderSlot* hit = nullptr;
  btVector3 normal{0, 0, 0};
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  explicit SweepCallback(CastFilter f) : filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.admits(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const ColliderSlot* slot = filter.pick(r.m_hitCollisionObject, r.m_localShapeInfo);
    if (!slot) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    hit = slot;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    point = r.m_hitPointLocal; // world space, whatever the name says
    return r.m_hitFraction;
  }

  CastFilter filter;
  const ColliderSlot* hit = nullptr;
  btVector3 normal{0, 0, 0};
  btVector3 point{0, 0, 0};
};

// Where a ray from `from` to `to` (in the box's own frame) enters a box of half extents `half`,
// as a fraction of the way, no further than `limit`.
bool rayEntersBox(const btVector3& from, const btVector3& to, const btVector3& half, btScalar limit, btScalar& fraction,
                  btVector3& normal) {
  const btVector3 d = to - from;
  btScalar enter = 0;
  btScalar leave = limit;
  int enterAxis = -1;
  btScalar enterSign = 0;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this pair of faces never crosses them: it either runs between them all the
    // way or misses the box. Skipping the axis also avoids the division below.
    if (std::abs(d[i]) < btScalar(1e-12)) {
      if (from[i] < -half[i] || from[i] > half[i]) return false;
      continue;
    }
    btScalar inv = btScalar(1) / d[i];
    // These are the fractions at which the ray crosses the two faces of this axis. From x = -3 to
    // x = 1 with half extent 1, the inverse is 0.25, near is 0.5 and far is 1; the ray enters at x
    // = -1 through the face whose normal is -x. A ray running the other way gets them swapped, and
    // the sign with them.
    btScalar near = (-half[i] - from[i]) * inv;
    btScalar far = (half[i] - from[i]) * inv;
    btScalar sign = -1;
    if (near > far) {
      std::swap(near, far);
      sign = 1;
    }
    // The box is entered only once the last of its slabs is entered, so the largest near value
    // wins and names the face. `enter` starts at 0 and must be exceeded, which is why a start
    // inside the box, or exactly on the face being entered, leaves enterAxis at -1.
    if (near > enter) {
      enter = near;
      enterAxis = i;
      enterSign = sign;
    }
    // `leave` began at the caller's limit, so a box farther away than the best hit so far drops
    // out here as well. One at exactly the same fraction passes and replaces the earlier hit,
    // which makes the order of the walk matter for ties.
    leave = std::min(leave, far);
    if (enter > leave) return false;
  }
  // A ray that starts inside passes out of the box without a hit, as Bullet's casts do.
  if (enterAxis < 0) return false;
  normal.setZero();
  normal[enterAxis] = enterSign;
  fraction = enter;
  return true;
}

// The broadphase walk of a ray, with boxes hit exactly by a slab test instead of the general convex
// cast, which costs ten times as much and is where a car's wheels spend their time.
struct BoxAwareRay : btBroadphaseRayCallback {
  BoxAwareRay(const btVector3& rayFrom, const btVector3& rayTo, btCollisionWorld::RayResultCallback& results)
      : from(rayFrom), to(rayTo), result(results) {
    btVector3 dir = to - from;
    // With a unit direction, the box tests of the broadphase measure in metres along the ray, and
    // m_lambda_max is the ray's length. The shape tests work in fractions of the way instead; the
    // two must not be mixed.
    dir.normalize();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0 ? 1u : 0u;
    }
    m_lambda_max = dir.dot(to - from);
    fromTransform.setIdentity();
    fromTransform.setOrigin(from);
    toTransform.setIdentity();
    toTransform.setOrigin(to);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    // Nothing can lie nearer than fraction 0. The false ends the loop over cached leaves in
    // castRay.
    if (result.m_closestHitFraction == btScalar(0)) return false;
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!result.needsCollision(object->getBroadphaseHandle())) return true;
    const btCollisionShape* shape = object->getCollisionShape();
    const btTransform& pose = object->getWorldTransform();
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      castBox(object, static_cast<const btBoxShape&>(*shape), pose, -1);
    } else if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE &&
               onlyBoxes(static_cast<const btCompoundShape&>(*shape))) {
      const auto& compound = static_cast<const btCompoundShape&>(*shape);
      for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        castBox(object, static_cast<const btBoxShape&>(*compound.getChildShape(i)),
                pose * compound.getChildTransform(i), i);
      }
    } else {
      // Shapes other than boxes, and compounds holding anything else, go through Bullet's own
      // test. It shares `result`, so the nearest fraction found so far carries over between both
      // ways of testing.
      btCollisionWorld::rayTestSingle(fromTransform, toTransform, object, shape, pose, result);
    }
    return true;
  }

  static bool onlyBoxes(const btCompoundShape& compound) {
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
      if (compound.getChildShape(i)->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    }
    return true;
  }

  void castBox(const btCollisionObject* object, const btBoxShape& box, const btTransform& pose, int child) {
    const btTransform toLocal = pose.inverse();
    btScalar fraction = 0;
    btVector3 normal;
    // The ray is taken into the box's frame, where the faces line up with the axes. A fraction of
    // the way is the same in both frames, so only the normal has to be turned back. The half
    // extents must include the margin, since Bullet stores a box shrunk by it.
    if (!rayEntersBox(toLocal * from, toLocal * to, box.getHalfExtentsWithMargin(), result.m_closestHitFraction,
                      fraction, normal)) {
      return;
    }
    // Dressed up like a hit from Bullet's compound test, with the child number as triangle index,
    // because CastFilter::pick looks for it there. A plain box passes no part and pick then asks
    // for index -1.
    btCollisionWorld::LocalShapeInfo part;
    part.m_shapePart = -1;
    part.m_triangleIndex = child;
    btCollisionWorld::LocalRayResult hit(object, child >= 0 ? &part : nullptr, pose.getBasis() * normal, fraction);
    result.addSingleResult(hit, true);
  }

  btVector3 from;
  btVector3 to;
  btTransform fromTransform;
  btTransform toTransform;
  btCollisionWorld::RayResultCallback& result;
};

std::optional<RayHit> toHit(const ColliderSlot* slot, Vec3 point, const btVector3& normal, float distance) {
  // The slot can outlive its collider between steps; a reference that leads nowhere counts as no
  // hit.
  Collider* c = slot ? slot->collider.get() : nullptr;
  if (!c) return std::nullopt;
  return RayHit{point, fromBt(normal).normalized(), distance, c};
}

} // namespace

// The Bullet world keeps plain pointers to the objects the entries own. They are taken out here,
// while the world and the entries both still exist, rather than left to the order in which members
// are destroyed.
BulletPhysicsSystem::Scene::~Scene() {
  for (auto& e : bodies_) removeBody(*e);
  for (auto& e : statics_) removeCollider(*e);
  for (auto& e : triggers_) removeCollider(*e);
}

// ---------------------------------------------------------------- membership

void BulletPhysicsSystem::Scene::useWorld(World& world, Vec3 gravity) {
  log_ = &world.log();
  // Must be set before any body is built, since buildBody turns damping rates into Bullet's form
  // with it.
  stepLength_ = static_cast<float>(world.fixedDeltaTime());
  if (gravity_ != gravity) {
    gravity_ = gravity;
    bt_.dynamics().setGravity(toBt(gravity));
  }
}

void BulletPhysicsSystem::Scene::refreshMembership(World& world, Vec3 gravity) {
  forgetRayNeighbourhoods();
  useWorld(world, gravity);
  rescan(world);
}

// Walks the scene in order and sorts every active collider to its body, to the static colliders
// or to the triggers; what is already in the Bullet world as wanted stays, the rest is redone.
void BulletPhysicsSystem::Scene::rescan(World& world) {
  struct WantedBody {
    RigidBody* body;
    std::vector<ColliderSlot> children;
  };
  std::vector<WantedBody> wantedBodies;
  std::vector<WantedCollider> wantedStatics;
  std::vector<WantedCollider> wantedTriggers;
  // Walking a map keyed by pointers would follow memory addresses, which differ from run to run,
  // and the order of building would differ with them.
  std::unordered_map<const RigidBody*, std::size_t> bodyIndex; // looked up, never walked

  world.visitActive([&](SceneObject& o) {
    if (RigidBody* b = activeBodyOn(o)) {
      bodyIndex.emplace(b, wantedBodies.size());
      wantedBodies.push_back({b, {}});
    }
    for (const auto& component : o.components()) {
      auto* c = dynamic_cast<Collider*>(component.get());
      if (!c || !c->isActive()) continue;
      std::optional<ShapeType> type = bullet::shapeTypeOf(*c);
      if (!type) {
        warn(*c, "is a collider type the physics does not know; it was left out");
        continue;
      }
      RigidBody* owner = nullptr;
      std::size_t depth = 0;
      // The nearest active body at or above the collider owns it. For a collider on C under P
      // under body B, C and P each add one, so depth is 2 and chain[2] is B. Without an owner the
      // depth is replaced by the largest value, which ColliderSlot::make clamps.
      for (const SceneObject* a = &o; a && !owner; a = a->parent()) {
        owner = activeBodyOn(*a);
        if (!owner) ++depth;
      }
      ColliderSlot slot = ColliderSlot::make(*c, *type, owner ? depth : std::numeric_limits<std::size_t>::max());
      if (c->isTrigger) {
        wantedTriggers.push_back({std::move(slot), owner});
      } else if (!owner) {
        wantedStatics.push_back({std::move(slot), nullptr});
      } else if (*type == ShapeType::Mesh) {
        warn(*c, "is a mesh collider under a rigid body; meshes are static only, so it was left out");
      } else if (auto it = bodyIndex.find(owner); it != bodyIndex.end()) {
        wantedBodies[it->second].children.push_back(std::move(slot));
      }
    }
    return true;
  });

  // Bodies that keep exactly their colliders stay as they are in the Bullet world.
  std::unordered_map<const RigidBody*, std::size_t> oldIndex;
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    if (const RigidBody* b = bodies_[i]->body.get()) oldIndex.emplace(b, i);
  }
  std::vector<std::unique_ptr<BodyEntry>> nextBodies(wantedBodies.size());
  for (std::size_t j = 0; j < wantedBodies.size(); ++j) {
    auto it = oldIndex.find(wantedBodies[j].body);
    if (it == oldIndex.end()) continue;
    auto& old = bodies_[it->second];
    const auto& wanted = wantedBodies[j].children;
    // Kept only if the same colliders come in the same order, since a collider's place in the list
    // is also its child index in the compound. An entry moved out of the old list leaves a null
    // there, which the removal loops below read as kept.
    bool same = old && old->raw == wantedBodies[j].body && old->children.size() == wanted.size();
    for (std::size_t k = 0; same && k < wanted.size(); ++k) same = old->children[k].sameMembership(wanted[k]);
    if (same) nextBodies[j] = std::move(old);
  }
  ColliderList nextStatics = keepColliders(statics_, wantedStatics);
  ColliderList nextTriggers = keepColliders(triggers_, wantedTriggers);

  // What is not kept leaves before anything new comes, so the new arrive in scene order.
  for (auto& e : bodies_) {
    if (!e) continue;
    // The body may live on in the scene, where its report would go on naming contacts from an
    // object no longer in the Bullet world.
    if (RigidBody* b = e->body.get()) contactsOf(*b).clear();
    removeBody(*e);
  }
  for (auto& e : statics_) {
    if (e) removeCollider(*e);
  }
  for (auto& e : triggers_) {
    if (e) removeCollider(*e);
  }

  // A null in the next list marks a place where nothing could be kept. Filling these places in
  // order puts kept and new entries together in scene order.
  for (std::size_t j = 0; j < nextBodies.size(); ++j) {
    if (nextBodies[j]) continue;
    auto e = std::make_unique<BodyEntry>();
    e->body = Ref<RigidBody>(wantedBodies[j].body);
    e->raw = wantedBodies[j].body;
    e->children = std::move(wantedBodies[j].children);
    buildBody(*e);
    nextBodies[j] = std::move(e);
  }
  auto buildNew = [&](ColliderList& next, std::vector<WantedCollider>& wanted, BulletObject::Kind kind) {
    for (std::size_t j = 0; j < next.size(); ++j) {
      if (next[j]) continue;
      auto e = std::make_unique<ColliderEntry>(kind);
      e->slot = std::move(wanted[j].slot);
      e->owner = Ref<RigidBody>(wanted[j].owner);
      e->ownerRaw = wanted[j].owner;
      buildCollider(*e);
      next[j] = std::move(e);
    }
  };
  buildNew(nextStatics, wantedStatics, BulletObject::Kind::Static);
  buildNew(nextTriggers, wantedTriggers, BulletObject::Kind::Trigger);

  // Moving the lists moves only the owning pointers. The entries stay where they are, so the user
  // pointers given to Bullet remain valid.
  bodies_ = std::move(nextBodies);
  statics_ = std::move(nextStatics);
  triggers_ = std::move(nextTriggers);
  // The watcher lists and the stored indices refer to the lists just replaced, so they have to be
  // made anew before the next noteMoved or updateEntries.
  watchChains();
}

BulletPhysicsSystem::Scene::ColliderList
BulletPhysicsSystem::Scene::keepColliders(ColliderList& current, std::vector<WantedCollider>& wanted) {
  std::unordered_map<const Collider*, std::size_t> oldIndex; // looked up, never walked
  for (std::size_t i = 0; i < current.size(); ++i) {
    if (const Collider* c = current[i]->slot.collider.get()) oldIndex.emplace(c, i);
  }
  ColliderList next(wanted.size());
  for (std::size_t j = 0; j < wanted.size(); ++j) {
    auto it = oldIndex.find(wanted[j].slot.raw);
    if (it == oldIndex.end()) continue;
    auto& old = current[it->second];
    // The owner is compared as well because a body component can be replaced by another on the
    // same object, which leaves the chain and the depth equal.
    if (old && old->slot.sameMembership(wanted[j].slot) && old->ownerRaw == wanted[j].owner) next[j] = std::move(old);
  }
  return next;
}

// ---------------------------------------------------------------- building

void BulletPhysicsSystem::Scene::buildBody(BodyEntry& e) {
  RigidBody& b = *e.body;
  e.params = bullet::paramsOf(b);
  e.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(e.children.size()));
  e.shapes.clear();
  // Children are stored relative to the centre of mass. With the body frame at x = 2.5 and a
  // collider centred at x = 3, both unrotated, the child sits at x = 0.5.
  btTransform toBody = bodyFrame(b).inverse();
  for (auto it = e.children.begin(); it != e.children.end();) {
    Collider& c = *it->collider;
    std::string problem;
    auto shape = bullet::buildShape(c, it->type, c.transform().lossyScale(), problem);
    if (!problem.empty()) warn(c, problem);
    if (!shape) {
      // Dropping the slot along with the missing shape keeps children, shapes and the compound's
      // children aligned: index i has to mean the same collider in all three, as slotAt and
      // placeChildren rely on it.
      it = e.children.erase(it);
      continue;
    }
    e.compound->addChildShape(toBody * bullet::colliderPose(c), shape->shape.get());
    e.shapes.push_back(std::move(shape));
    ++it;
  }

  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, e.compound.get());
  info.m_startWorldTransform = bodyFrame(b);
  info.m_linearDamping = bulletDamping(b.linearDamping, stepLength_);
  info.m_angularDamping = bulletDamping(b.angularDamping, stepLength_);
  e.rb = std::make_unique<btRigidBody>(info);
  e.rb->setUserPointer(&e);
  // Sleeping bodies would wake in an order of their own; every body stays awake.
  e.rb->setActivationState(DISABLE_DEACTIVATION);
  bool dynamic = !b.isKinematic;
  if (dynamic) {
    // Mass and the gravity flag have to be set before the body joins the world. It was constructed
    // with mass 0, which Bullet takes as static, and Bullet hands the world's gravity to a body as
    // it is added.
    setMass(e);
    if (!b.useGravity) e.rb->setFlags(e.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (b.continuousCollision) enableContinuous(*e.rb, *e.compound);
    bt_.dynamics().addRigidBody(e.rb.get(), kDynamicGroup, kDynamicMask);
    e.rb->setLinearVelocity(toBt(b.velocity));
    e.rb->setAngularVelocity(toBt(b.angularVelocity));
  } else {
    e.rb->setCollisionFlags(e.rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    bt_.dynamics().addRigidBody(e.rb.get(), kKinematicGroup, kKinematicMask);
  }
  // From here on, a difference between these values and the scene's means that the game wrote
  // something.
  e.position = b.transform().position();
  e.rotation = b.transform().rotation();
  e.velocity = b.velocity;
  e.angularVelocity = b.angularVelocity;
}

void BulletPhysicsSystem::Scene::setMass(BodyEntry& e) {
  const RigidBody& b = *e.body;
  float mass = b.mass;
  // Written this way round so that NaN is caught together with zero and negative masses.
  if (!(mass > 0)) {
    warn(b, "has a mass of " + std::to_string(b.mass) + " kg; " + std::to_string(kMinMass) + " kg was used");
    mass = kMinMass;
  }
  std::vector<float> volumes;
  for (const auto& s : e.shapes) volumes.push_back(s->volume);
  // The volumes are in child order, matching the compound. The scale is applied axis by axis.
  btVector3 inertia = bullet::compoundInertia(*e.compound, volumes, mass) * toBt(b.inertiaScale);
  e.rb->setMassProps(mass, inertia);
  e.rb->updateInertiaTensor();
}

// Used when colliders moved within the body but kept their shapes: the Bullet body stays in the
// world, so its velocity and contact cache survive. Passing false puts off the compound's bounds
// until all children are placed. The inertia depends on where the children are, so a dynamic body
// gets its mass set again.
void BulletPhysicsSystem::Scene::placeChildren(BodyEntry& e) {
  btTransform toBody = bodyFrame(*e.body).inverse();
  for (std::size_t i = 0; i < e.children.size(); ++i) {
    e.compound->updateChildTransform(static_cast<int>(i), toBody * bullet::colliderPose(*e.children[i].collider),
                                     false);
  }
  e.compound->recalculateLocalAabb();
  if (!e.params.kinematic) setMass(e);
}

// Whatever points at something goes before the thing it points at: the world lets go of the body,
// then the body goes, then the compound, and last the child shapes. The entry and its slots
// remain, so that updateBody can call buildBody on it straight away.
void BulletPhysicsSystem::Scene::removeBody(BodyEntry& e) {
  if (e.rb) bt_.dynamics().removeRigidBody(e.rb.get());
  e.rb.reset();
  e.compound.reset();
  e.shapes.clear();
}

void BulletPhysicsSystem::Scene::buildCollider(ColliderEntry& e) {
  Collider& c = *e.slot.collider;
  std::string problem;
  e.shape = bullet::buildShape(c, e.slot.type, c.transform().lossyScale(), problem);
  if (!problem.empty()) warn(c, problem + (e.shape ? "" : "; it was left out"));
  // The entry stays in its list without a Bullet object, which is why later code tests e.object. A
  // change of shape key or scale leads back here and tries again.
  if (!e.shape) return;
  int group = kStaticGroup;
  int mask = kStaticMask;
  if (e.kind == BulletObject::Kind::Trigger) {
    e.object = std::make_unique<btGhostObject>();
    // Contact points are still made for gatherContacts to read, but the solver pushes nothing
    // apart. Setting the flags outright also drops the static flag that a new collision object
    // starts with.
    e.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
    e.object->setActivationState(DISABLE_DEACTIVATION);
    group = kTriggerGroup;
    mask = e.ownerRaw ? kRidingTriggerMask : kStaticTriggerMask;
  } else {
    e.object = std::make_unique<btCollisionObject>();
    // Static colliders are left alone by Bullet's per-step bounds update; see updateStatic.
    e.object->setActivationState(ISLAND_SLEEPING);
  }
  e.object->setCollisionShape(e.shape->shape.get());
  e.object->setWorldTransform(bullet::colliderPose(c));
  e.object->setUserPointer(&e);
  bt_.dynamics().addCollisionObject(e.object.get(), group, mask);
}

// The trigger's `inside` list is left alone, so one that is rebuilt for a new size does not report
// the colliders already in it a second time.
void BulletPhysicsSystem::Scene::removeCollider(ColliderEntry& e) {
  if (e.object) bt_.dynamics().removeCollisionObject(e.object.get());
  e.object.reset();
  e.shape.reset();
}

void BulletPhysicsSystem::Scene::warn(const Component& about, const std::string& what) {
  if (log_) log_->warning("physics: '" + about.object().name() + "': " + what);
}

// ---------------------------------------------------------------- before a step

void BulletPhysicsSystem::Scene::prepare(World& world, bool membershipChanged, Vec3 gravity) {
  // Ray neighbourhoods hold proxy pointers and copied bounds, both of which go stale once entries
  // are moved, removed or rebuilt below.
  forgetRayNeighbourhoods();
  useWorld(world, gravity);
  noteMoved(world.takeMovedObjects());
  // When this holds, checkFields skips its tests for a live, active collider, and updateEntries
  // passes over the static colliders that cannot have changed.
  structureUnchanged_ = !membershipChanged && world.structureVersion() == seenStructure_;
  seenStructure_ = world.structureVersion();
  bool regroup = membershipChanged;
  // The first round rescans only if membership is known to have changed. An entry that no longer
  // fits the scene makes updateEntries return false, and the next round rescans. After three
  // rounds it gives up with an error, and the step runs with what is there.
  for (int attempt = 0;; ++attempt) {
    if (regroup) {
      rescan(world);
      // Entries have been replaced, so the shortcut no longer applies; the round that follows
      // looks at every static collider.
      structureUnchanged_ = false;
    }
    if (updateEntries()) break;
    if (attempt == 2) {
      world.log().error("physics: the scene's colliders would not settle into the physics world");
      break;
    }
    regroup = true;
  }
  applyMotion();
}

void BulletPhysicsSystem::Scene::noteMoved(const std::vector<SceneObject*>& moved) {
  for (const SceneObject* o : moved) {
    auto it = watchers_.find(o);
    if (it == watchers_.end()) continue;
    for (ColliderEntry* e : it->second) {
      // A static collider whose flag is already up was listed when it went up, so the flag keeps
      // it from being listed twice. Triggers need no list, since updateEntries visits them at
      // every step.
      if (!e->chainMoved && e->kind == BulletObject::Kind::Static) movedStatics_.push_back(e->order);
      e->chainMoved = true;
    }
  }
}

void BulletPhysicsSystem::Scene::watchChains() {
  watchers_.clear();
  for (const ColliderList* list : {&statics_, &triggers_}) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      ColliderEntry* e = (*list)[i].get();
      if (!e) continue;
      e->order = i;
      // A collider is filed under each object of its chain, so one lookup by a moved ancestor
      // finds all the static colliders and triggers beneath it. Colliders of bodies are not filed,
      // because updateBody checks their whole chain every step.
      for (const bullet::Link& link : e->slot.chain) watchers_[link.object].push_back(e);
    }
  }
  restlessStatics_.clear();
  movedStatics_.clear();
  for (std::size_t i = 0; i < statics_.size(); ++i) {
    if (!statics_[i]) continue;
    // Without fixedFields the collider's own values may change with no notice given, so it is
    // looked at in every step.
    if (!statics_[i]->slot.fixedFields) restlessStatics_.push_back(i);
    // New entries start with the flag up and have to be listed here, as noteMoved would pass over
    // them.
    if (statics_[i]->chainMoved) movedStatics_.push_back(i);
  }
}

bool BulletPhysicsSystem::Scene::updateEntries() {
  for (auto& e : bodies_) {
    if (!updateBody(*e)) return false;
  }
  if (structureUnchanged_) {
    // The others would pass their check untouched; these go in scene order all the same.
    std::vector<std::size_t> due = restlessStatics_;
    due.insert(due.end(), movedStatics_.begin(), movedStatics_.end());
    std::sort(due.begin(), due.end());
    // A collider can be both restless and moved: {2, 5} and {5, 1} become {1, 2, 5}. A second
    // visit would find its chainMoved flag already lowered.
    due.erase(std::unique(due.begin(), due.end()), due.end());
    movedStatics_.clear();
    for (std::size_t i : due) {
      if (!updateStatic(*statics_[i])) return false;
    }
  } else {
    movedStatics_.clear();
    for (auto& e : statics_) {
      if (!updateStatic(*e)) return false;
    }
  }
  for (auto& e : triggers_) {
    if (!updateTrigger(*e)) return false;
  }
  return true;
}

bool BulletPhysicsSystem::Scene::updateBody(BodyEntry& e) {
  RigidBody* b = e.body.get();
  if (!alive(b, e.raw)) return false;
  Change change = Change::None;
  // Each child stores its own changes while being checked, and the gravest answer decides for the
  // whole body. This relies on the enum's order: Moved on one child and Reshaped on another make
  // Reshaped.
  for (auto& child : e.children) change = std::max(change, child.check());
  if (change == Change::Regrouped) return false;
  // A rebuild reads pose and velocity from the scene, so the body carries on, but the contacts
  // Bullet had cached for it are lost.
  if (change == Change::Reshaped || bullet::paramsOf(*b) != e.params) {
    removeBody(e);
    buildBody(e);
    return true;
  }
  if (change == Change::Moved) placeChildren(e);

  Transform& t = b->transform();
  Vec3 p = t.position();
  Quat q = t.rotation();
  // collect stored what the transform read back, so for a dynamic body a difference is a move made
  // by the game. Writing an unmoved pose again would feed the rounding of the trip through the
  // transform into the simulation.
  if (p != e.position || q != e.rotation) {
    btTransform frame = bodyFrame(*b);
    e.rb->setWorldTransform(frame);
    // A kinematic body keeps its previous pose there, from which Bullet works out its velocity.
    if (!e.params.kinematic) e.rb->setInterpolationWorldTransform(frame);
    bt_.dynamics().updateSingleAabb(e.rb.get());
    e.position = p;
    e.rotation = q;
  }
  return true;
}

bool BulletPhysicsSystem::Scene::updateStatic(ColliderEntry& e) {
  // The flag is read and lowered in one go. The whole chain is compared only if something in it
  // was moved; otherwise the collider's own fields are enough.
  const Change change = std::exchange(e.chainMoved, false) ? e.slot.check() : e.slot.checkFields(structureUnchanged_);
  if (change == Change::Regrouped) return false;
  if (change == Change::Reshaped) {
    removeCollider(e);
    buildCollider(e);
  } else if (change == Change::Moved && e.object) {
    e.object->setWorldTransform(bullet::colliderPose(*e.slot.collider));
    // Asleep as far as Bullet is concerned, the object gets its bounds refreshed only here.
    // Without this, contacts and casts would look for it at its old place.
    bt_.dynamics().updateSingleAabb(e.object.get());
  }
  return true;
}

bool BulletPhysicsSystem::Scene::updateTrigger(ColliderEntry& e) {
  const Change change = std::exchange(e.chainMoved, false) ? e.slot.check() : e.slot.checkFields(structureUnchanged_);
  if (change == Change::Regrouped) return false;
  if (change == Change::Reshaped) {
    removeCollider(e);
    buildCollider(e);
  } else if (e.object && (change == Change::Moved || e.ownerRaw)) {
    // A riding trigger is placed every step, because check deliberately ignores motion of the
    // owner and so does not answer Moved for it. The bounds need no refresh by hand: the object is
    // kept active, and the step updates active objects.
    e.object->setWorldTransform(bullet::colliderPose(*e.slot.collider));
  }
  return true;
}

void BulletPhysicsSystem::Scene::applyMotion() {
  for (auto& e : bodies_) {
    RigidBody* body = e->body.get();
    if (!body || !e->rb) continue;
    RigidBody& b = *body;
    // Force and torque are taken before the kinematic test, so a kinematic body's are taken too
    // and then go unused.
    Vec3 force = takeForce(b);
    Vec3 torque = takeTorque(b);
    // Kept for gatherContacts, since the solver will have changed the velocities by the time
    // contacts are read. For a kinematic body it is the velocity last exchanged, not whatever the
    // game has written into the component.
    e->velocityBeforeStep = e->params.kinematic ? e->velocity : b.velocity;
    if (e->params.kinematic) continue;
    // Only a value the game has changed since collect is sent; otherwise Bullet's own velocity
    // stands.
    if (b.velocity != e->velocity) {
      e->rb->setLinearVelocity(toBt(b.velocity));
      e->velocity = b.velocity;
    }
    if (b.angularVelocity != e->angularVelocity) {
      e->rb->setAngularVelocity(toBt(b.angularVelocity));
      e->angularVelocity = b.angularVelocity;
    }
    if (force != Vec3{}) e->rb->applyCentralForce(toBt(force));
    if (torque != Vec3{}) e->rb->applyTorque(toBt(torque));
  }
}

// ---------------------------------------------------------------- the step and after

void BulletPhysicsSystem::Scene::step(float seconds) {
  forgetRayNeighbourhoods();
  // With 0 as the substep limit Bullet makes one step of exactly this length. A positive limit
  // would have it save up time and cut it into fixed steps of its own.
  bt_.dynamics().stepSimulation(seconds, 0);
}

void BulletPhysicsSystem::Scene::collect() {
  forgetRayNeighbourhoods();
  for (auto& e : bodies_) {
    RigidBody* b = e->body.get();
    if (!b || !e->rb) continue;
    contactsOf(*b).clear();
    if (!e->params.kinematic) {
      const btTransform& frame = e->rb->getWorldTransform();
      Quat r = fromBt(frame.getRotation()).normalized();
      Transform& t = b->transform();
      // Reverses bodyFrame: a frame at x = 2.5 with the centre of mass at 0.5 and no rotation puts
      // the object at x = 2.
      t.setPosition(fromBt(frame.getOrigin()) - r * b->centerOfMass);
      t.setRotation(r);
      // What the transform reads back, not what was written, is what tells a later game write.
      e->position = t.position();
      e->rotation = t.rotation();
    }
    // Kinematic bodies are read as well; theirs is the velocity Bullet worked out from the change
    // of pose.
    b->velocity = fromBt(e->rb->getLinearVelocity());
    b->angularVelocity = fromBt(e->rb->getAngularVelocity());
    e->velocity = b->velocity;
    e->angularVelocity = b->angularVelocity;
  }
  // gatherContacts only appends, so the lists have to be empty before it runs.
  for (auto& e : triggers_) e->touching.clear();
  gatherContacts();
  for (auto& e : triggers_) {
    for (Collider* c : e->touching) {
      // Only a collider that was not inside after the previous step counts as entering. One that
      // stays is not reported again, while one that left for at least a step is.
      bool wasInside =
          std::any_of(e->inside.begin(), e->inside.end(), [c](const Ref<Collider>& r) { return r.get() == c; });
      if (!wasInside) pending_.push_back({e->slot.collider, Ref<Collider>(c)});
    }
    // Done also when nothing touches, so that a collider which has left is forgotten and can enter
    // again.
    e->inside.assign(e->touching.begin(), e->touching.end());
  }
}

namespace {
Vec3 velocityBefore(const bullet::BulletObject& o) {
  return o.kind == bullet::BulletObject::Kind::Body ? static_cast<const bullet::BodyEntry&>(o).velocityBeforeStep
                                                    : Vec3{};
}
} // namespace

// Every manifold of the step, in the dispatcher's order: contact points between solid colliders
// go to the bodies' reports, any point between a trigger and a solid collider means they overlap.
void BulletPhysicsSystem::Scene::gatherContacts() {
  btCollisionDispatcher& dispatcher = bt_.dispatcher();
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
    int count = m.getNumContacts();
    // Bullet keeps a manifold for as long as the bounds of two objects overlap, even when the
    // shapes do not touch.
    if (count == 0) continue;
    BulletObject* a = bullet::infoOf(m.getBody0());
    BulletObject* b = bullet::infoOf(m.getBody1());
    if (!a || !b) continue;
    bool triggerA = a->kind == BulletObject::Kind::Trigger;
    bool triggerB = b->kind == BulletObject::Kind::Trigger;
    if (triggerA || triggerB) {
      if (triggerA && triggerB) continue;
      auto& trigger = static_cast<ColliderEntry&>(triggerA ? *a : *b);
      const BulletObject& other = triggerA ? *b : *a;
      const RigidBody* otherBody =
          other.kind == BulletObject::Kind::Body ? static_cast<const BodyEntry&>(other).raw : nullptr;
      if (trigger.ownerRaw && trigger.ownerRaw == otherBody) continue; // its own body
      for (int k = 0; k < count; ++k) {
        const btManifoldPoint& p = m.getContactPoint(k);
        // Index 0 belongs to the manifold's first object and index 1 to its second, so the index
        // is taken from the side that is not the trigger.
        const ColliderSlot* slot = other.slotAt(triggerA ? p.m_index1 : p.m_index0);
        Collider* c = slot ? slot->collider.get() : nullptr;
        // Several points often name the same collider, and it must be listed once, or collect
        // would queue its entry more than once. All points are read because a body can touch with
        // more than one of its colliders.
        if (c && std::find(trigger.touching.begin(), trigger.touching.end(), c) == trigger.touching.end()) {
          trigger.touching.push_back(c);
        }
      }
      continue;
    }
    for (int k = 0; k < count; ++k) {
      const btManifoldPoint& p = m.getContactPoint(k);
      const ColliderSlot* sa = a->slotAt(p.m_index0);
      const ColliderSlot* sb = b->slotAt(p.m_index1);
      if (!sa || !sb) continue;
      Vec3 point = fromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
      Vec3 normal = fromBt(p.m_normalWorldOnB); // points from B into A
      float impulse = std::max(0.0f, p.m_appliedImpulse);
      // The normal points into A, so the value is positive while the two approach. A falling with
      // velocity (0, -3, 0) onto a static B with normal (0, 1, 0) gives 0 + 3 = 3; a pair moving
      // apart gives 0. Spin is left out.
      float closing = std::max(0.0f, dot(velocityBefore(*b) - velocityBefore(*a), normal));
      if (a->kind == BulletObject::Kind::Body) {
        if (RigidBody* body = static_cast<BodyEntry*>(a)->body.get()) {
          // Each body's report names its own collider first and has the normal pointing towards
          // that body, hence the swapped colliders and the negated normal for B.
          contactsOf(*body).push_back({sa->collider, sb->collider, point, normal, impulse, closing});
        }
      }
      if (b->kind == BulletObject::Kind::Body) {
        if (RigidBody* body = static_cast<BodyEntry*>(b)->body.get()) {
          contactsOf(*body).push_back({sb->collider, sa->collider, point, -normal, impulse, closing});
        }
      }
    }
  }
}

// ---------------------------------------------------------------- queries

namespace {

constexpr btScalar kNeighbourhoodMargin = 3;   // (m) around the first ray: a car's other wheels
constexpr btScalar kNeighbourhoodLongest = 4;  // (m) longer rays walk the broadphase themselves
constexpr std::size_t kNeighbourhoodsKept = 8; // two cars and what else casts short rays

} // namespace

// Finds or makes a list of the broadphase leaves around a short ray, so that further rays close by
// skip the tree walk. Returns null for a ray too long for this. The pointer holds only until the
// next call, which may clear the list or make it grow.
const BulletPhysicsSystem::Scene::RayNeighbourhood*
BulletPhysicsSystem::Scene::rayNeighbourhood(const btVector3& from, const btVector3& to) const {
  btVector3 lo = from, hi = from;
  lo.setMin(to);
  hi.setMax(to);
  const btVector3 extent = hi - lo;
  // The limit applies to each axis by itself, so a diagonal ray of up to about 6.9 m still
  // qualifies.
  if (extent.x() > kNeighbourhoodLongest || extent.y() > kNeighbourhoodLongest || extent.z() > kNeighbourhoodLongest)
    return nullptr;
  for (const RayNeighbourhood& n : rayNeighbourhoods_) {
    // The ray's whole box has to lie inside, or a leaf touched only by its far end could be
    // absent. A first ray from (0, 1, 0) down to (0, 0.5, 0) makes a box from (-3, -2.5, -3) to
    // (3, 4, 3), which also serves a like ray at x = 1.5, z = 2.5.
    if (n.min.x() <= lo.x() && n.min.y() <= lo.y() && n.min.z() <= lo.z() && hi.x() <= n.max.x() &&
        hi.y() <= n.max.y() && hi.z() <= n.max.z())
      return &n;
  }
  if (rayNeighbourhoods_.size() >= kNeighbourhoodsKept) rayNeighbourhoods_.clear();
  const btVector3 margin(kNeighbourhoodMargin, kNeighbourhoodMargin, kNeighbourhoodMargin);
  RayNeighbourhood& n = rayNeighbourhoods_.emplace_back();
  n.min = lo - margin;
  n.max = hi + margin;
  struct LeafCollector : btBroadphaseAabbCallback {
    explicit LeafCollector(std::vector<RayLeaf>& into) : leaves(into) {}
    bool process(const btBroadphaseProxy* proxy) override {
      // This is the box stored in the tree, which a ray's own walk would test; the proxy's own
      // bounds can be tighter. The cast requires the broadphase to be Bullet's dynamic tree one.
      const btDbvtVolume& box = static_cast<const btDbvtProxy*>(proxy)->leaf->volume;
      // No layer or body is filtered out at this point. Each ray applies its own filter in
      // process, so one list serves rays with different masks and ignored bodies.
      leaves.push_back({proxy, {box.Mins(), box.Maxs()}});
      return true;
    }
    std::vector<RayLeaf>& leaves;
  } collect(n.leaves);
  // The box walk meets the leaves in the same order as a ray's walk (dynamic set, then fixed;
  // depth first, second child first), so a ray's hits and ties come out as from its own walk.
  const_cast<btBroadphaseInterface*>(bt_.dynamics().getBroadphase())->aabbTest(n.min, n.max, collect);
  return &n;
}

std::optional<RayHit> BulletPhysicsSystem::Scene::castRay(const CastQuery& q) const {
  btVector3 from = toBt(q.from);
  btVector3 to = toBt(q.to);
  RayCallback cb({q.layerMask, q.ignore});
  BoxAwareRay walk(from, to, cb);
  if (const RayNeighbourhood* near = rayNeighbourhood(from, to)) {
    for (const RayLeaf& leaf : near->leaves) {
      btScalar enter = 1;
      // Repeats the box test of the tree walk, in metres along the ray from 0 to its length. Most
      // leaves of a neighbourhood lie off this particular ray and are dropped here cheaply.
      if (btRayAabb2(from, walk.m_rayDirectionInverse, walk.m_signs, leaf.bounds, enter, 0, walk.m_lambda_max) &&
          !walk.process(leaf.proxy))
        break;
    }
  } else {
    // Bullet's own const ray test walks the same broadphase; its walk only reuses a scratch stack.
    const_cast<btBroadphaseInterface*>(bt_.dynamics().getBroadphase())->rayTest(from, to, walk);
  }
  if (!cb.hit) return std::nullopt;
  // The fraction serves for both point and distance: 0.25 of a 2 m ray is a hit after 0.5 m.
  float f = cb.m_closestHitFraction;
  return toHit(cb.hit, lerp(q.from, q.to, f), cb.normal, f * distance(q.from, q.to));
}

std::optional<RayHit> BulletPhysicsSystem::Scene::castSphere(const CastQuery& q, float radius) const {
  btSphereShape sphere(radius);
  btTransform from(btQuaternion::getIdentity(), toBt(q.from));
  btTransform to(btQuaternion::getIdentity(), toBt(q.to));
  SweepCallback cb({q.layerMask, q.ignore});
  bt_.dynamics().convexSweepTest(&sphere, from, to, cb);
  if (!cb.hit) return std::nullopt;
  float f = cb.m_closestHitFraction;
  // The distance is how far the sphere's centre travelled, whereas the point lies on the surface
  // that was touched; the two differ by the radius in a head-on hit.
  return toHit(cb.hit, fromBt(cb.point), cb.normal, f * distance(q.from, q.to));
}

// Covers the dynamic bodies, whose state comes out of the simulation; kinematic ones follow the
// scene and are left out. Values go in body by body in scene order, read straight from Bullet, so
// a write by the game shows only after the next prepare.
std::uint64_t BulletPhysicsSystem::Scene::stateHash() const {
  StateHasher h;
  auto mix3 = [&h](const btVector3& v) {
    h.f32(v.x());
    h.f32(v.y());
    h.f32(v.z());
  };
  for (const auto& e : bodies_) {
    if (!e->rb || e->params.kinematic) continue;
    const btTransform& t = e->rb->getWorldTransform();
    mix3(t.getOrigin());
    btQuaternion r = t.getRotation();
    h.f32(r.x());
    h.f32(r.y());
    h.f32(r.z());
    h.f32(r.w());
    mix3(e->rb->getLinearVelocity());
    mix3(e->rb->getAngularVelocity());
  }
  return h.value();
}

} // namespace rb::engine
