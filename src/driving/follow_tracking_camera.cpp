/*
 * Holds the camera at an offset from the car tagged Player and aims it at the car. The offset
 * turns with CameraRotation, not with the car's heading. Zoom input moves the wanted height and
 * distance, which the actual ones ease toward.
 */
#include "driving/follow_tracking_camera.h"

#include "driving/look_at_point.h"
#include "platform/engine/world.h"

#include <algorithm>
#include <cmath>

namespace rb {

void FollowTrackingCamera::onFirstFrame() {
  target = world().findWithTag("Player");
  heightWanted = height;
  distanceWanted = distance;
  zoomResult = {0, height, -distance};
}

void FollowTrackingCamera::onLateFrame() {
  if (!target) {
    world().log().info(kNoTargetMessage);
    return;
  }
  if (doZoom) {
    float step = world().input().axis(kZoomAxis) * zoomStep;
    heightWanted = std::clamp(heightWanted - step, min, max);
    distanceWanted = std::clamp(distanceWanted - step, min, max);
    // Capped at 1 so that a long frame cannot overshoot: 0.5 s at a zoom speed of 4 gives 2, used
    // as 1.
    float t = std::clamp(static_cast<float>(world().deltaTime()) * zoomSpeed, 0.0f, 1.0f);
    height = std::lerp(height, heightWanted, t);
    distance = std::lerp(distance, distanceWanted, t);
    zoomResult = {0, height, -distance};
  }
  rotationResult = engine::Quat::euler(CameraRotation);
  targetAdjustedPosition = rotationResult * zoomResult;
  const engine::Vec3 car = target->transform().position();
  transform().setPosition(car + targetAdjustedPosition);
  lookAtPoint(transform(), car);
}

} // namespace rb
