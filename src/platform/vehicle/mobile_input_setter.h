#pragma once

#include "platform/engine/component.h"

#include <algorithm>
#include <memory>

namespace rb::engine {

// Driver input values that on-screen buttons set; the game's tilt input reads them.
class MobileInputSetter : public Component {
public:
  float accel = 0;  // 0..1
  float brake = 0;  // 0..1
  float ebrake = 0; // 0..1
  float steer = 0;  // -1..1
  bool boost = false;

  void setAccel(float v) { accel = std::clamp(v, 0.0f, 1.0f); }
  void setBrake(float v) { brake = std::clamp(v, 0.0f, 1.0f); }
  void setEbrake(float v) { ebrake = std::clamp(v, 0.0f, 1.0f); }
  void setSteer(float v) { steer = std::clamp(v, -1.0f, 1.0f); }
  void setBoost(bool v) { boost = v; }

  std::unique_ptr<Component> clone() const override { return cloneAs(*this); }
};

} // namespace rb::engine
