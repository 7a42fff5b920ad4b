#pragma once

#include "platform/engine/component.h"

#include <memory>
#include <vector>

namespace rb::engine {

class VehicleRoot;
class Wheel;
struct VehicleStep;

// Driving aids of a car, on its root object beside the vehicle root: downforce with all wheels
// down, anti-roll bars between the two wheels of each axle, a yaw stability control, and in the air the player's pitch,
// yaw and roll control, a self-righting turn toward the world's up direction and a cap on the spin. It also tells when
// the car lies on its roof or side.
class VehicleAssist : public Component {
public:
  float antiRoll = 0.5f;      // an axle's bar stiffness as a share of its spring rate
  float selfRighting = 4;     // (rad/s²) toward upright in the air, at a quarter turn of tilt
  float rollOverDelay = 0.5f; // (s) resting tilted this long counts as rolled over
  // (1/s) how fast a yaw rate beyond what the steering and the grip allow is taken back, off the
  // e-brake: the car slides wide at the limit instead of spinning out.
  float yawStability = 5;

  // Upside down or on its side, resting, for longer than `rollOverDelay`.
  bool rolledOver() const { return rolledOver_; }

  std::unique_ptr<Component> clone() const override;

private:
  friend class VehicleRoot;
  void applyAntiRoll(const VehicleStep& s, const std::vector<Wheel*>& wheels);
  void applyDownforce(const VehicleStep& s, const VehicleRoot& root, bool allGrounded);
  void applyAirControl(const VehicleStep& s, const VehicleRoot& root, bool airborne);
  void applyYawStability(const VehicleStep& s, const VehicleRoot& root, const std::vector<Wheel*>& wheels);
  void watchRollOver(const VehicleStep& s);

  float tiltedTime_ = 0;
  bool rolledOver_ = false;
  std::vector<bool> pairedScratch_; // kept to spare an allocation per step
};

} // namespace rb::engine
