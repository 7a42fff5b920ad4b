#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/scene_object.h"

#include <memory>

namespace rb {

// Eases the camera toward a fixed offset from the player's car every fixed step, looking at it.
class CameraFollowIndoor : public engine::Component {
public:
  engine::Ref<engine::SceneObject> target; // the car tagged "Player", taken at the first frame
  float smoothSpeed = 0.125f;              // share of the remaining way per fixed step, 0..1
  engine::Vec3 offset{};                   // (m) from the car, world axes

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override { remap(target); }

protected:
  void onFirstFrame() override;
  void onFixedStep() override;
};

} // namespace rb
