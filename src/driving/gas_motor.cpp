#include "driving/gas_motor.h"

#include "platform/engine/scene_object.h"

#include <algorithm>
#include <cmath>

namespace rb {

namespace {

// The vehicle root's own switch: below this forward speed (m/s) the brake drives backwards.
constexpr float kReverseSwitchSpeed = 1;
constexpr int kNeutralGear = 1;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

} // namespace

void GasMotor::remapRefs(const engine::RefRemap& remap) {
  Motor::remapRefs(remap);
  remap(gearbox);
}

void GasMotor::onFirstFrame() {
  Motor::onFirstFrame();
  if (vp)
    gearbox = dynamic_cast<engine::GearboxTransmission*>(vp->object().getComponentInChildren<engine::Transmission>());
}

void GasMotor::onFixedStep() {
  Motor::onFixedStep();
  if (!vp) return;
  float input = vp->accelInput();
  // At speed the brake only brakes, which takes no engine input.
  if (vp->brakeIsReverse && vp->forwardSpeed() < kReverseSwitchSpeed) input -= std::max(vp->brakeInput(), 0.0f);
  float size = std::min(std::abs(input), 1.0f);
  actualInput = inputCurve.evaluate(size) * (input >= 0 ? 1.0f : -1.0f);

  float throttle = clamp01(std::abs(actualInput));
  // The root works out the drivetrain's revs from the gear or ratio in its step, before this one.
  float revs = clamp01(vp->engineRpm());
  if (revsFree()) revs = std::max(revs, throttle);
  // The throttle lifts the pitch only where the revs lie below what it asks for, so that in gear the
  // pitch follows the revs wholly: it climbs through each gear and falls back at each change up.
  targetPitch = clamp01(std::max(revs, throttle * throttleLoad));
}

bool GasMotor::revsFree() const {
  if (vp->wheelCount() > 0 && vp->groundedWheels() == 0) return true;
  return gearbox && gearbox->currentGear() == kNeutralGear;
}

} // namespace rb
