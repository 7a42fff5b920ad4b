#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"

#include <memory>

namespace rb::engine {

class VehicleRoot;
struct VehicleStep;

// A hover pad of a hovering car, on a child object of the car. It floats the car's share at
// `hoverHeight` above the ground and drives toward `targetSpeed`, which the game's hover engine
// writes each fixed step together with `targetForce` (a multiple of the car's `acceleration`).
class HoverWheel : public Component {
public:
  float hoverHeight = 0.8f; // (m) from the pad to the ground
  float springHz = 2.5f;
  float damping = 0.6f;  // damping ratio
  float targetSpeed = 0; // (m/s) along the pad's heading
  float targetForce = 0; // share of the car's acceleration this pad may use to reach it
  bool floatFlag = true; // floating at all
  // Turns with the car's steering; a pad behind the centre of mass turns the other way.
  bool steered = true;
  // The most the pad pushes against sideways sliding, as a share of its weight.
  float sideGrip = 0.4f;

  bool grounded() const { return grounded_; }
  float height() const { return height_; } // (m) to the ground below, while grounded
  Vec3 groundNormal() const { return normal_; }

  std::unique_ptr<Component> clone() const override;

private:
  friend class VehicleRoot;
  // `share` is this pad's part of the car's mass; `steerAngle` the car's steering (deg).
  void hover(const VehicleStep& s, float share, float steerAngle, float acceleration);

  bool grounded_ = false;
  float height_ = 0;
  Vec3 normal_{0, 1, 0};
};

} // namespace rb::engine
