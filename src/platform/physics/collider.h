#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace rb::engine {

// A collision shape on a scene object. Colliders on an object that has a rigid body, or on its
// descendants down to the next rigid body, form that body's shape; all others are static. The
// object's scale applies to the shape, and the object's layer is the collider's layer.
// A trigger collider takes no contact response; it reports each entry of another, non-trigger
// collider once per entry to the components of its object, after the physics step.
class Collider : public Component {
public:
  bool isTrigger = false;
  Vec3 center{};         // local space (m), scaled with the object
  float friction = 0.6f; // two touching colliders use the mean of their values
  float restitution = 0; // 0 no bounce .. 1 full bounce; mean of the two colliders
  // Its fields are read when it comes into the physics world (and when it or what lies above it
  // moves), not at every step: for the many colliders of a place that never change. To change its
  // fields, deactivate and reactivate it.
  bool fixedFields = false;

protected:
  Collider() = default;
  Collider(const Collider&) = default;

  // The physics picks colliders up when they come and go, so these keep it informed.
  void onActivate() override;
  void onDeactivate() override;
};

class BoxCollider : public Collider {
public:
  Vec3 size = Vec3::one(); // local space (m)
  std::unique_ptr<Component> clone() const override { return cloneAs(*this); }
};

class SphereCollider : public Collider {
public:
  float radius = 0.5f; // (m), scaled by the largest axis of the object's scale
  std::unique_ptr<Component> clone() const override { return cloneAs(*this); }
};

// A capsule along one local axis; `height` includes both end caps.
class CapsuleCollider : public Collider {
public:
  float radius = 0.5f; // (m)
  float height = 2;    // (m), end to end
  int direction = 1;   // axis: 0 x, 1 y, 2 z
  std::unique_ptr<Component> clone() const override { return cloneAs(*this); }
};

// A static triangle mesh (ground, walls): only on objects without a rigid body above them. The
// mesh is read when the collider comes into the physics world; to change it afterwards,
// deactivate and reactivate the collider.
class MeshCollider : public Collider {
public:
  std::vector<Vec3> vertices;         // local space (m)
  std::vector<std::uint32_t> indices; // three per triangle
  std::unique_ptr<Component> clone() const override { return cloneAs(*this); }
};

} // namespace rb::engine
