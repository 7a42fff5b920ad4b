#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/scene_object.h"

#include <memory>

namespace rb {

// Keeps the camera a set distance from the player's car and a set height above it, looking at it,
// every fixed step.
class CameraFollow : public engine::Component {
public:
  engine::Ref<engine::SceneObject> TargetObject; // the car tagged "Player", taken at the first frame
  float followDistance = 5;                      // (m)
  float followHeight = 2;                        // (m) above the car
  bool smoothedFollow = false;
  float smoothSpeed = 5; // (1/s) share of the remaining way per second; not clamped
  bool useFixedLookDirection = false;
  engine::Vec3 fixedLookDirection{1, 1, 1}; // world space

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override { remap(TargetObject); }

protected:
  void onFirstFrame() override;
  void onFixedStep() override;
};

} // namespace rb
