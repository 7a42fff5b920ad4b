#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/scene_object.h"

#include <memory>

namespace rb {

// Data for the scene's own use; the game neither reads nor writes it.
class lookat : public engine::Component {
public:
  engine::Vec3 dir{};
  float angle = 0;
  engine::Ref<engine::SceneObject> arrow;
  engine::Ref<engine::SceneObject> target;

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override {
    remap(arrow);
    remap(target);
  }
};

} // namespace rb
