#pragma once

#include "platform/engine/component.h"

#include <memory>
#include <vector>

namespace rb::engine {

struct Impact;
class VehicleEngine;
class VehicleRoot;

// Damage of a car, on its root object beside the vehicle root. An impact's velocity change costs
// engine health: nothing up to `minImpactSpeed`, rising to the whole of (1 - strength) at
// `fullImpactSpeed`, weighted by where the hit lands (front and roof more than sides and floor).
class VehicleDamage : public Component {
public:
  float minImpactSpeed = 3;   // (m/s)
  float fullImpactSpeed = 30; // (m/s)

  // Undoes the damage: the engine's health back to 1, the impact record cleared.
  void repair();

  int impactCount() const { return impacts_; }          // impacts that cost health since the last repair
  float lastImpactSpeed() const { return lastSpeed_; }  // (m/s) of the latest of them

  std::unique_ptr<Component> clone() const override;

private:
  friend class VehicleRoot;
  void takeImpacts(const std::vector<Impact>& impacts, VehicleEngine* engine);
  float severity(float speed) const;

  int impacts_ = 0;
  float lastSpeed_ = 0;
};

} // namespace rb::engine
