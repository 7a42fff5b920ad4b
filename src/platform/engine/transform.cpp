/*
 * Derives world-space values by walking up the parents on each read, and converts world values to
 * local ones on writes. Only local values are stored, so moving a parent needs no update of its
 * children.
 */
#include "platform/engine/transform.h"

#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace rb::engine {

Transform* Transform::parent() const {
  SceneObject* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

Transform::Pose Transform::pose() const {
  const Transform* p = parent();
  if (!p) return {localPosition_, localRotation_, localScale_};
  const Pose up = p->pose();
  // With an unrotated parent at x = 10 and scale 2, local x = 1 gives 10 + 2 * 1 = 12.
  return {up.position + up.rotation * scale(up.scale, localPosition_), (up.rotation * localRotation_).normalized(),
          scale(up.scale, localScale_)};
}

Vec3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(Vec3 world) {
  const Transform* p = parent();
  localPosition_ = p ? p->inverseTransformPoint(world) : world;
  touched();
}

Quat Transform::rotation() const {
  const Transform* p = parent();
  return p ? (p->rotation() * localRotation_).normalized() : localRotation_;
}

void Transform::setRotation(Quat world) {
  const Transform* p = parent();
  // rotation() multiplies by the parent on the left, so its inverse must also go on the left to
  // cancel it.
  localRotation_ = p ? (p->rotation().inverse() * world).normalized() : world.normalized();
  touched();
}

void Transform::noteMoved() {
  // Stops touched() from listing this object again until the world takes or clears its list.
  noted_ = true;
  owner_->world().noteMoved(*owner_);
}

Vec3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p ? scale(p->lossyScale(), localScale_) : localScale_;
}

Vec3 Transform::transformPoint(Vec3 local) const {
  const Pose me = pose();
  return me.position + me.rotation * scale(me.scale, local);
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
  const Pose me = pose();
  Vec3 local = me.rotation.inverse() * (world - me.position);
  Vec3 s = me.scale;
  // An axis of zero scale cannot be inverted; it yields 0 rather than infinity or NaN.
  auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {safeDiv(local.x, s.x), safeDiv(local.y, s.y), safeDiv(local.z, s.z)};
}

} // namespace rb::engine
