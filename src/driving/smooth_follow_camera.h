#pragma once

#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"

#include <memory>

namespace rb {

// Trails the player's car at a distance behind its heading and a height above it, turning and
// rising with damping, after all per-frame steps.
class SmoothFollowCamera : public engine::Component {
public:
  engine::Ref<engine::SceneObject> target; // the car tagged "Player", taken at the first frame
  float distance = 10;                     // (m) behind the car, horizontally
  float height = 5;                        // (m) above the car
  float heightDamping = 2;                 // (1/s)
  float rotationDamping = 3;               // (1/s)

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override { remap(target); }

protected:
  void onFirstFrame() override;
  void onLateFrame() override;
};

} // namespace rb
