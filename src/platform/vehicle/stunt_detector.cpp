/*
 * Turns each step of a car's motion into score, counts and boost. Drift is judged from the
 * velocity in the car's own frame, then the airborne state is updated, and flips come last because
 * they depend on it. Boost from all three is summed and paid to the engine once at the end; score
 * builds up even without an engine.
 */
#include "platform/vehicle/stunt_detector.h"

#include "platform/engine/world.h"
#include "platform/vehicle/stunt_rules.h"
#include "platform/vehicle/vehicle_engine.h"
#include "platform/vehicle/vehicle_root.h"
#include "platform/vehicle/vehicle_step.h"

#include <algorithm>
#include <cmath>

namespace rb::engine {

namespace {
constexpr float kMinFlipRate = 0.5f; // (rad/s) slower turning is no stunt
} // namespace

// The copy keeps the tuning thresholds but starts with no score, counts or attempts.
std::unique_ptr<Component> StuntDetector::clone() const {
  auto copy = std::make_unique<StuntDetector>(*this);
  copy->score_ = 0;
  copy->flips_ = 0;
  copy->jumps_ = 0;
  copy->drifting_ = false;
  copy->connectLeft_ = 0;
  copy->airborne_ = false;
  copy->airTime_ = 0;
  copy->attempts_.clear();
  return copy;
}

void StuntDetector::detect(const VehicleStep& s, VehicleRoot& root) {
  float boost = 0;
  Vec3 local = s.rotation.inverse() * s.velocity;

  // Drift.
  float sideways = std::abs(local.x);
  bool sliding = root.groundedWheels() > 0 && s.velocity.length() > driftMinSpeed && sideways > driftSlipSpeed;
  if (sliding) {
    drifting_ = true;
    connectLeft_ = StuntRules::driftConnectDelay;
    float metres = sideways * s.dt;
    score_ += StuntRules::driftScoreRate * metres;
    boost += StuntRules::driftBoostAdd * metres;
  } else if (drifting_) {
    // Counting down by the time scale makes a delay of 10 last 20 steps at half speed.
    connectLeft_ -= static_cast<float>(world().timeScale());
    if (connectLeft_ <= 0) drifting_ = false;
  }

  // Jump.
  bool wasAirborne = airborne_;
  // Without the wheel count check, a car with no wheels would stay airborne forever.
  airborne_ = root.wheelCount() > 0 && root.groundedWheels() == 0;
  if (airborne_) {
    airTime_ += s.dt;
    score_ += StuntRules::jumpScoreRate * s.dt;
  } else if (wasAirborne) {
    // A shorter hop keeps its air score but earns no jump or boost.
    if (airTime_ >= minJumpTime) {
      ++jumps_;
      boost += StuntRules::jumpBoostAdd;
    }
    airTime_ = 0;
    attempts_.clear();
  }

  // Flips.
  if (airborne_) {
    Vec3 spin = s.rotation.inverse() * s.angularVelocity;
    float rate = spin.length();
    if (rate > kMinFlipRate) {
      Vec3 direction = spin / rate;
      for (const Stunt& rule : StuntRules::stunts) {
        Vec3 axis = rule.rotationAxis.normalized();
        if (axis.lengthSquared() == 0 || dot(direction, axis) < rule.precision) continue;
        auto it = std::find_if(attempts_.begin(), attempts_.end(), [&](const Stunt& a) { return a.name == rule.name; });
        if (it == attempts_.end()) {
          attempts_.emplace_back(rule);
          it = attempts_.end() - 1;
        }
        // The full turn rate counts, not just its part about the axis.
        it->progress += rate * s.dt;
        float threshold = it->angleThreshold * kDegToRad;
        // The remainder carries over: at 180 degrees (3.14 rad), 3.20 rad leaves 0.06. A zero
        // threshold would loop endlessly, so it is excluded.
        while (threshold > 0 && it->progress >= threshold) {
          it->progress -= threshold;
          ++flips_;
          score_ += it->scoreRate * it->multiplier;
          boost += it->boostAdd * it->multiplier;
        }
      }
    }
  }

  if (boost != 0) {
    if (VehicleEngine* engine = root.engine()) {
      engine->boost = std::min(engine->boost + boost, engine->maxBoost);
    }
  }
}

} // namespace rb::engine
