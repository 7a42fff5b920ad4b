#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/scene_object.h"

#include <memory>

namespace rb {

// Holds the camera at a turned offset from the player's car, looking at it, after all per-frame
// steps; the offset can zoom in and out on the "Zoom" axis.
class FollowTrackingCamera : public engine::Component {
public:
  engine::Ref<engine::SceneObject> target; // the car tagged "Player", taken at the first frame
  engine::Vec3 CameraRotation{};           // (deg) Euler angles of the offset direction
  float height = 20;                       // (m) of the offset now
  float distance = 20;                     // (m) of the offset now
  float min = 10;                          // (m) least wanted height and distance
  float max = 60;                          // (m) greatest wanted height and distance
  bool doZoom = false;
  float zoomStep = 30; // (m) of wanted change per unit of the zoom axis
  float zoomSpeed = 5; // (1/s) approach to the wanted values

private:
  float heightWanted = 0;
  float distanceWanted = 0;
  engine::Vec3 zoomResult{}; // the offset before turning: (0, height, -distance)
  engine::Quat rotationResult{};
  engine::Vec3 targetAdjustedPosition{}; // the offset after turning

public:
  static constexpr const char* kZoomAxis = "Zoom";
  static constexpr const char* kNoTargetMessage =
      "This camera has no target, you need to assign a target in the inspector.";

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override { remap(target); }

protected:
  void onFirstFrame() override;
  void onLateFrame() override;
};

} // namespace rb
