/*
 * Recomputes the camera's place from `eye` and `target`, not from where it stands, so repeated
 * calls do not add up.
 */
#include "front_end/camera_framing.h"

#include "platform/engine/transform.h"
#include "platform/ui/canvas.h"

#include <algorithm>

namespace rb {

float framingDistanceFactor(float aspect, float usualAspect, float keptShare) {
  // Written as a negation so that a NaN aspect gets 1 too.
  if (!(aspect > 0)) return 1;
  // Width in view grows with aspect times distance: 4:3 against 16:9, all kept, gives 1.33.
  return std::max(1.0f, keptShare * usualAspect / aspect);
}

void CameraFraming::frame() {
  const engine::Vec2 screen = engine::screenSizeOf(world());
  const float aspect = screen.x / std::max(screen.y, 1.0f);
  const float k = framingDistanceFactor(aspect, kFramedAspect, keptShare);
  transform().setLocalPosition(target + (eye - target) * k);
}

} // namespace rb
