/*
 * Compares the scene with a stored picture of it, so that the Bullet world needs touching only
 * where something differs. ColliderSlot::make records a collider with the pose and scale of its
 * object and the objects above; check and checkFields later compare that record with the live
 * scene, store the new values and return how much work the difference calls for. The free
 * functions turn scene poses and RigidBody fields into the forms the Bullet side uses.
 */
#include "platform/backends/bullet/bullet_entries.h"

#include "platform/backends/bullet/bullet_convert.h"

#include <algorithm>

namespace rb::engine::bullet {

ColliderSlot ColliderSlot::make(Collider& collider, ShapeType type, std::size_t ownerDepth) {
  ColliderSlot s;
  s.collider = Ref<Collider>(collider);
  s.raw = &collider;
  s.type = type;
  s.key = shapeKeyOf(collider, type);
  s.trigger = collider.isTrigger;
  s.fixedFields = collider.fixedFields;
  // Index 0 is the collider's own object, so a body two levels up sits at index 2.
  for (const SceneObject* o = &collider.object(); o; o = o->parent()) {
    const Transform& t = o->transform();
    s.chain.push_back({o, t.localPosition(), t.localRotation(), t.localScale()});
  }
  // A static collider comes with the largest size_t as its depth; clamped to the chain's length,
  // it makes check watch the position and rotation of every link.
  s.ownerDepth = std::min(ownerDepth, s.chain.size());
  s.friction = collider.friction;
  s.restitution = collider.restitution;
  return s;
}

Change ColliderSlot::check() {
  Collider* c = collider.get();
  if (!c || c != raw || !c->isActive() || c->object().isDestroyed() || c->isTrigger != trigger)
    return Change::Regrouped;
  Change change = Change::None;
  const SceneObject* o = &c->object();
  for (std::size_t i = 0; i < chain.size(); ++i, o = o->parent()) {
    Link& link = chain[i];
    if (o != link.object) return Change::Regrouped;
    const Transform& t = o->transform();
    // Scale is compared above the owner too, since it reaches the collider's shape from any
    // ancestor.
    if (t.localScale() != link.scale) {
      link.scale = t.localScale();
      change = Change::Reshaped;
    }
    // The owner's own motion is the body's; only what lies between moves the collider in it.
    if (i < ownerDepth && (t.localPosition() != link.position || t.localRotation() != link.rotation)) {
      link.position = t.localPosition();
      link.rotation = t.localRotation();
      if (change == Change::None) change = Change::Moved;
    }
  }
  if (o != nullptr) return Change::Regrouped;
  return std::max(change, checkFields(true)); // its presence was checked above
}

Change ColliderSlot::checkFields(bool unchanged) {
  const Collider* c = unchanged ? raw : collider.get();
  if (!unchanged && (!c || c != raw || !c->isActive() || c->object().isDestroyed())) return Change::Regrouped;
  if (c->isTrigger != trigger) return Change::Regrouped;
  Change change = Change::None;
  ShapeKey now = shapeKeyOf(*c, type);
  if (now != key) {
    key = now;
    change = Change::Reshaped;
  }
  friction = c->friction;
  restitution = c->restitution;
  return change;
}

bool ColliderSlot::sameMembership(const ColliderSlot& other) const {
  if (collider.get() != other.raw || raw != other.raw || ownerDepth != other.ownerDepth || trigger != other.trigger ||
      chain.size() != other.chain.size()) {
    return false;
  }
  for (std::size_t i = 0; i < chain.size(); ++i) {
    if (chain[i].object != other.chain[i].object) return false;
  }
  return true;
}

// Asked of the live scene at cast time, so a collider switched off since the last step is not
// reported although Bullet may still hold it.
bool ColliderSlot::castable(std::uint32_t layerMask) const {
  const Collider* c = collider.get();
  if (!c || !c->isActive() || c->object().isDestroyed()) return false;
  return ((layerMask >> static_cast<unsigned>(c->object().layer())) & 1u) != 0;
}

BodyParams paramsOf(const RigidBody& b) {
  return {b.mass,          b.isKinematic,    b.useGravity,          b.centerOfMass,
          b.linearDamping, b.angularDamping, b.continuousCollision, b.inertiaScale};
}

const ColliderSlot* BodyEntry::slotAt(int index) const {
  if (children.empty()) return nullptr;
  // Contacts that Bullet makes for the body as a whole (continuous collision) name no child.
  if (index < 0 || static_cast<std::size_t>(index) >= children.size()) return &children.front();
  return &children[static_cast<std::size_t>(index)];
}

btTransform colliderPose(const Collider& collider) {
  const Transform& t = collider.transform();
  return toBt(t.transformPoint(collider.center), t.rotation());
}

btTransform bodyFrame(const RigidBody& body) {
  const Transform& t = body.transform();
  Quat r = t.rotation();
  // With the object at x = 2, no rotation and a centre of mass at 0.5, the frame sits at x = 2.5;
  // Scene::collect subtracts the rotated centre to get back.
  return toBt(t.position() + r * body.centerOfMass, r);
}

} // namespace rb::engine::bullet
