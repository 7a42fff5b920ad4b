#include "platform/vehicle/transmission.h"

#include <algorithm>
#include <cmath>

namespace rb::engine {

namespace {

// The top gear's rev limit lies this far above the top speed, so that it never cuts the drive
// below it.
constexpr float kTopGearMargin = 1.1f;
// The drive fades to nothing over this last share of a gear's speed range.
constexpr float kLimiterBand = 0.08f;
constexpr float kUpshiftRpm = 0.9f;
// A lower gear is taken when it would turn the engine at no more than this.
constexpr float kDownshiftRpm = 0.6f;
constexpr float kShiftInterval = 0.3f; // (s)
constexpr float kOverrideTime = 1.0f;  // (s)

float limiter(float speed, float limit) {
  if (limit <= 0) return 0;
  float band = kLimiterBand * limit + 0.1f;
  return std::clamp((limit - speed) / band, 0.0f, 1.0f);
}

} // namespace

// ---------------------------------------------------------------- gearbox

std::unique_ptr<Component> GearboxTransmission::clone() const {
  auto copy = std::make_unique<GearboxTransmission>(*this);
  copy->gear_ = 1;
  copy->overrideLeft_ = 0;
  copy->shiftWait_ = 0;
  copy->rpm_ = 0;
  return copy;
}

float GearboxTransmission::ratio(int index) const {
  if (index < 0 || index > lastGear()) return 0;
  return std::abs(gears[static_cast<std::size_t>(index)]);
}

float GearboxTransmission::gearTopSpeed(int index, float topSpeed, float reverseSpeed) const {
  if (index == 0) return reverseSpeed;
  float r = ratio(index);
  float top = ratio(lastGear());
  if (index < 2 || r <= 0 || top <= 0) return 0;
  return topSpeed * kTopGearMargin * top / r;
}

void GearboxTransmission::autoShift(const DriveRequest& q) {
  if (shiftWait_ > 0 || gear_ < 2) return;
  float speed = std::abs(q.forwardSpeed);
  float limit = gearTopSpeed(gear_, q.topSpeed, q.reverseSpeed);
  if (gear_ < lastGear() && limit > 0 && speed > kUpshiftRpm * limit) {
    ++gear_;
    shiftWait_ = kShiftInterval;
    return;
  }
  if (gear_ > 2) {
    float lower = gearTopSpeed(gear_ - 1, q.topSpeed, q.reverseSpeed);
    if (speed < kDownshiftRpm * lower) {
      --gear_;
      shiftWait_ = kShiftInterval;
    }
  }
}

void GearboxTransmission::shift(DriveRequest& q, float dt) {
  if (gears.empty()) {
    rpm_ = 0;
    q.direction = 0;
    q.forceScale = 0;
    return;
  }
  gear_ = std::clamp(gear_, 0, lastGear());
  shiftWait_ = std::max(0.0f, shiftWait_ - dt);
  overrideLeft_ = std::max(0.0f, overrideLeft_ - dt);
  if (q.upPress && gear_ < lastGear()) ++gear_;
  if (q.downPress && gear_ > 0) --gear_;
  if (q.upPress || q.downPress) {
    overrideLeft_ = kOverrideTime;
    shiftWait_ = kShiftInterval;
  }

  if (automatic && overrideLeft_ <= 0) {
    if (q.wantedDirection < 0) gear_ = 0;
    if (q.wantedDirection > 0 && gear_ < 2 && lastGear() >= 2) gear_ = 2;
    autoShift(q);
  }

  int gearDirection = gear_ == 0 ? -1 : (gear_ >= 2 && ratio(gear_) > 0 ? 1 : 0);
  if (automatic) {
    // The wanted direction against the gear (while a press overrides) brakes instead.
    if (q.wantedDirection != 0 && q.wantedDirection != gearDirection) {
      if (gearDirection != 0) q.brake = std::max(q.brake, q.amount);
      q.amount = 0;
    }
  } else {
    q.amount = gearDirection != 0 ? q.throttle : 0;
    q.brake = q.rawBrake;
  }
  q.direction = q.amount > 0 ? gearDirection : 0;

  float limit = gearTopSpeed(gear_, q.topSpeed, q.reverseSpeed);
  if (gearDirection == 0) {
    q.forceScale = 0;
    rpm_ = q.amount;
    return;
  }
  // Moving against the gear's direction the engine lugs at idle; the force still acts.
  float along = q.forwardSpeed * static_cast<float>(gearDirection);
  float revs = limit > 0 ? std::max(along, 0.0f) / limit : 0;
  rpm_ = std::clamp(revs, 0.0f, 1.0f);
  if (gear_ == 0) {
    q.forceScale = 1; // the car's reverse speed limit applies to every drivetrain alike
    return;
  }
  float lugging = gear_ > 2 ? std::clamp(0.3f + 1.75f * revs, 0.3f, 1.0f) : 1.0f;
  q.forceScale = limiter(std::max(along, 0.0f), limit) * lugging;
}

// ---------------------------------------------------------------- continuously variable

std::unique_ptr<Component> ContinuousTransmission::clone() const {
  auto copy = std::make_unique<ContinuousTransmission>(*this);
  copy->ratio_ = -1;
  copy->rpm_ = 0;
  return copy;
}

void ContinuousTransmission::shift(DriveRequest& q, float dt) {
  float lo = std::min(minRatio, maxRatio);
  float hi = std::max(minRatio, maxRatio);
  if (ratio_ < 0) ratio_ = hi;
  float speedShare = q.topSpeed > 0 ? std::clamp(std::abs(q.forwardSpeed) / q.topSpeed, 0.0f, 1.0f) : 0;
  q.forceScale = 1;
  if (automatic) {
    ratio_ = hi + (lo - hi) * speedShare;
  } else {
    float step = 0.1f * (hi - lo);
    ratio_ -= shiftRate * dt * std::clamp(q.upHold, 0.0f, 1.0f);
    ratio_ += shiftRate * dt * std::clamp(q.downHold, 0.0f, 1.0f);
    if (q.upPress) ratio_ -= step;
    if (q.downPress) ratio_ += step;
    ratio_ = std::clamp(ratio_, lo, hi);
    // A high ratio holds the car below the speed the engine can turn it at.
    if (q.wantedDirection > 0 && ratio_ > 0)
      q.forceScale = limiter(std::abs(q.forwardSpeed), q.topSpeed * kTopGearMargin * lo / ratio_);
  }
  ratio_ = std::clamp(ratio_, lo, hi);
  q.direction = q.amount > 0 ? q.wantedDirection : 0;
  float revs = lo > 0 && q.topSpeed > 0 ? std::abs(q.forwardSpeed) * ratio_ / (q.topSpeed * lo) : speedShare;
  rpm_ = std::clamp(std::max(revs, q.amount * 0.3f), 0.0f, 1.0f);
}

} // namespace rb::engine
