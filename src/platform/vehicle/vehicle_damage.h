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
// `fullImpactSpeed`, weighted by where the hit lands (sides and roof more than the nose, the floor
// least; against the level by half as much), by how hard the other car hits (its `hitPower`) or,
// against the level, by `levelHitShare`; and never more than `maxHitCost` of a full car's health for one impact, so
// that a fight is an exchange of hits.
class VehicleDamage : public Component {
public:
  float minImpactSpeed = 3;    // (m/s)
  float fullImpactSpeed = 14;  // (m/s)
  float hitPower = 1;          // how hard this car hits others: a factor on the damage it deals
  float levelHitShare = 0.25f; // walls, obstacles and ramps cost this share of a car's hit
  float maxHitCost = 0.3f;     // of a full car's health, for one hit
  float hitWindow = 0.3f;      // (s) impacts this close together are one hit

  // Undoes the damage: the engine's health back to 1, the impact record cleared.
  void repair();

  int impactCount() const { return impacts_; }         // impacts that cost health since the last repair
  float lastImpactSpeed() const { return lastSpeed_; } // (m/s) of the latest of them

  std::unique_ptr<Component> clone() const override;

private:
  friend class VehicleRoot;
  void takeImpacts(const std::vector<Impact>& impacts, VehicleEngine* engine);
  float severity(float speed) const;
  float cost(float speed, const Impact& impact, float share) const;

  int impacts_ = 0;
  float lastSpeed_ = 0;
  double hitStart_ = -1e9; // game time the current hit began
  float hitCost_ = 0;      // what the current hit has cost so far
};

} // namespace rb::engine
