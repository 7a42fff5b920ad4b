#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace rb {

// How far back a camera must stand, as a multiple of its usual distance, for a picture of `aspect`
// (width over height) to take in the middle `keptShare` of what one of `usualAspect` shows across,
// with the same vertical field of view; never nearer than usual.
float framingDistanceFactor(float aspect, float usualAspect, float keptShare = 1);

// Keeps what a camera looks at (the showroom's car, the effects stage) whole across the screen
// whatever its shape: on a screen narrower than the one the view was framed for, the camera steps
// back along its line of sight from `target`.
class CameraFraming : public engine::Component {
public:
  static constexpr float kFramedAspect = 16.0f / 9.0f;

  engine::Vec3 eye{};    // where the camera stands on a screen of the framed shape
  engine::Vec3 target{}; // what it looks at
  // The middle share of the framed picture's width that must stay in view: what matters in it.
  float keptShare = 1;

protected:
  void onActivate() override { frame(); }
  void onLateFrame() override { frame(); }

private:
  void frame();
};

} // namespace rb
