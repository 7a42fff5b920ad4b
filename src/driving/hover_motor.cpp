/*
 * Turns throttle and brake into a target speed and force for each hover wheel. The base's fixed
 * step runs first, so health and boosting are current when they scale the force. The frame step
 * derives targetPitch from the stored actualInput before the base's frame step turns it into
 * sound.
 */
#include "driving/hover_motor.h"

#include "platform/engine/scene_object.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace rb {

void HoverMotor::remapRefs(const engine::RefRemap& remap) {
  Motor::remapRefs(remap);
  for (auto& w : wheels) remap(w);
}

void HoverMotor::onFirstFrame() {
  Motor::onFirstFrame();
  if (!wheels.empty() || !vp) return;
  std::function<void(engine::SceneObject&)> gather = [&](engine::SceneObject& o) {
    for (auto* w : o.getComponents<engine::HoverWheel>()) wheels.emplace_back(w);
    for (std::size_t i = 0; i < o.childCount(); ++i) gather(o.child(i));
  };
  gather(vp->object());
}

void HoverMotor::onFixedStep() {
  Motor::onFixedStep();
  if (!vp) return;
  float input = vp->accelInput() - (vp->brakeIsReverse ? vp->brakeInput() : 0);
  actualInput = inputCurve.evaluate(std::abs(input)) * (input >= 0 ? 1.0f : -1.0f);
  float forward = std::abs(vp->forwardSpeed());
  // With the default boost curve, b is 1.1 at standstill and 1.2 from 50 m/s.
  float b = boosting ? 1 + boostPowerCurve.evaluate(forward) : 1;
  for (const auto& w : wheels) {
    if (!w) continue;
    if (ignition) {
      w->targetSpeed = actualInput * forceCurve.lastKeyTime() * b;
      w->targetForce = std::abs(actualInput) * forceCurve.evaluate(forward) * power * b * health;
    } else {
      w->targetSpeed = 0;
      w->targetForce = 0;
    }
    w->floatFlag = ignition && health > 0;
  }
}

void HoverMotor::onFrame() {
  if (snd && ignition && vp) {
    float load = std::max(std::abs(actualInput), std::abs(vp->steerInput()) * 0.5f);
    // The pitch rises as drive force fades: under the default force curve, full throttle gives 0
    // at rest and 1 at 50 m/s.
    targetPitch = load * (1 - forceCurve.evaluate(std::abs(vp->forwardSpeed())));
  }
  Motor::onFrame();
}

} // namespace rb
