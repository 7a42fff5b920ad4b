#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace rb::engine {

// A collision shape on a scene object. A trigger collider takes no contact response; it reports
// each entry of another collider to the components of its object.
class Collider : public Component {
public:
  bool isTrigger = false;
  Vec3 center{}; // local space (m)

protected:
  Collider() = default;
  Collider(const Collider&) = default;
};

class BoxCollider : public Collider {
public:
  Vec3 size = Vec3::one(); // local space (m)
  std::unique_ptr<Component> clone() const override { return cloneAs(*this); }
};

class SphereCollider : public Collider {
public:
  float radius = 0.5f; // (m)
  std::unique_ptr<Component> clone() const override { return cloneAs(*this); }
};

} // namespace rb::engine
