#pragma once

#include "platform/engine/component.h"
#include "platform/vehicle/stunt.h"

#include <memory>
#include <vector>

namespace rb::engine {

class VehicleRoot;
struct VehicleStep;

// Scores a car's drifts, jumps and flips by the shared StuntRules and adds boost to its engine
// (never past the engine's maxBoost). On the car's root object beside the vehicle root.
// - Drift: sliding sideways faster than `driftSlipSpeed` above `driftMinSpeed` with a wheel down;
//   each such step adds its metres of sideways slide times driftBoostAdd. The drift goes on for
//   driftConnectDelay fixed steps (at time scale 1) after the slide ends.
// - Jump: every wheel off the ground; landing after at least `minJumpTime` adds jumpBoostAdd.
// - Flip: in the air, turning about a stunt's axis (within its precision) by its angleThreshold
//   adds boostAdd × multiplier per completion; attempts end on landing.
class StuntDetector : public Component {
public:
  float driftMinSpeed = 8;     // (m/s)
  float driftSlipSpeed = 2.5f; // (m/s) sideways
  float minJumpTime = 0.3f;    // (s)

  float score() const { return score_; }
  int flips() const { return flips_; }
  int jumps() const { return jumps_; }
  bool drifting() const { return drifting_; }
  bool airborne() const { return airborne_; }
  const std::vector<Stunt>& attempts() const { return attempts_; } // flips under way

  std::unique_ptr<Component> clone() const override;

private:
  friend class VehicleRoot;
  void detect(const VehicleStep& s, VehicleRoot& root);

  float score_ = 0;
  int flips_ = 0;
  int jumps_ = 0;
  bool drifting_ = false;
  float connectLeft_ = 0; // fixed steps of the drift's grace period left
  bool airborne_ = false;
  float airTime_ = 0;
  std::vector<Stunt> attempts_;
};

} // namespace rb::engine
