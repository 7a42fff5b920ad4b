#pragma once

#include "platform/engine/math.h"

namespace rb::engine {

class SceneObject;

// Position, rotation and scale of a scene object relative to its parent; world values are derived
// through the parents on each read.
class Transform {
public:
  explicit Transform(SceneObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& object() const { return *owner_; }
  Transform* parent() const;

  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) {
    localPosition_ = p;
    touched();
  }
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(Quat q) {
    localRotation_ = q.normalized();
    touched();
  }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) {
    localScale_ = s;
    touched();
  }
  Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalEulerAngles(Vec3 deg) {
    localRotation_ = Quat::euler(deg);
    touched();
  }

  Vec3 position() const; // world space
  void setPosition(Vec3 world);
  Quat rotation() const; // world space
  void setRotation(Quat world);
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(Vec3 deg) { setRotation(Quat::euler(deg)); }
  Vec3 lossyScale() const;

  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }

  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;
  Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
  Vec3 inverseTransformDirection(Vec3 world) const { return rotation().inverse() * world; }

  // Turns about an axis given in the object's own frame.
  void rotateLocal(Vec3 axis, float degrees) { setLocalRotation(localRotation_ * Quat::axisAngle(axis, degrees)); }

  void copyLocalFrom(const Transform& o) {
    localPosition_ = o.localPosition_;
    localRotation_ = o.localRotation_;
    localScale_ = o.localScale_;
    touched();
  }

  // Tells the world, once until it asks again, that this transform (and so everything under it)
  // may have moved: the physics looks only at the colliders of what moved.
  void touched() {
    if (!noted_) noteMoved();
  }

private:
  friend class SceneObject;
  friend class World;
  void noteMoved();

  // The world values at once, in one walk up the parents rather than one per value and level.
  struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  };
  Pose pose() const;

  SceneObject* owner_;
  bool noted_ = false; // in the world's list of moved objects
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_ = Vec3::one();
};

} // namespace rb::engine
