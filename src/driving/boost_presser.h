#pragma once

#include "platform/engine/math.h"
#include "platform/engine/transform.h"
#include "platform/vehicle/vehicle_root.h"

namespace rb {

// Whether a computer driver is lined up for a boosted ram: on the throttle, not braking, a wheel
// on the ground, and `target` farther than `reach` (m) and within the cosine `straight` of its nose.
inline bool linedUpForBoost(const engine::VehicleRoot& vp, engine::Vec3 target, float reach, float straight) {
  if (vp.accelInput() <= 0 || vp.brakeInput() > 0 || vp.groundedWheels() == 0) return false;
  engine::Vec3 to = target - vp.transform().position();
  if (to.lengthSquared() <= reach * reach) return false;
  return dot(vp.forwardDir(), to.normalized()) >= straight;
}

// Works the boost button for a computer driver. An engine begins a boost only at a fresh press,
// so a button held on from an earlier step while the engine is not boosting is let go for one
// step first.
class BoostPresser {
public:
  // Whether the button is down this step, given whether the driver wants a boost and whether the
  // engine boosts now.
  bool press(bool wanted, bool boosting) {
    bool down = wanted && !(held_ && !boosting);
    held_ = down;
    return down;
  }
  void reset() { held_ = false; }

private:
  bool held_ = false;
};

} // namespace rb
