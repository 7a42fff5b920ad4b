/*
 * Turns keyboard and controller readings into offers on a ControlMix, and a steering value into
 * the gravity vector of a tilted device. Both offer functions make all their offers on each call,
 * with 0 or false for what is at rest, and leave the choice between sources to the mix.
 */
#include "platform/touch/device_controls.h"

#include "platform/input/input_state.h"
#include "platform/touch/control_mix.h"
#include "platform/touch/touch_names.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>

namespace rb::engine {

namespace {
constexpr float kStickDeadZone = 0.15f;
constexpr float kTriggerDeadZone = 0.05f;

bool anyHeld(const InputState& in, std::initializer_list<std::string_view> keys) {
  return std::any_of(keys.begin(), keys.end(), [&](std::string_view k) { return in.keyHeld(k); });
}

float oneIf(bool b) { return b ? 1.0f : 0.0f; }

// -1 for only the first held, +1 for only the second, 0 for both or neither.
float pair(bool negative, bool positive) { return oneIf(positive) - oneIf(negative); }

// Cuts off without stretching, unlike the stick: 0.04 gives 0, but 0.05 gives 0.05. A NaN passes
// through and becomes 0 in the mix.
float triggerValue(float raw) { return raw < kTriggerDeadZone ? 0.0f : std::min(raw, 1.0f); }
} // namespace

float stickValue(float raw) {
  if (std::isnan(raw)) return 0;
  float magnitude = std::abs(raw);
  if (magnitude <= kStickDeadZone) return 0;
  // Subtracting the dead zone first makes the output grow from 0 at its edge instead of jumping: a
  // raw 0.575 gives 0.425 / 0.85 = 0.5.
  float stretched = std::min((magnitude - kStickDeadZone) / (1 - kStickDeadZone), 1.0f);
  return std::copysign(stretched, raw);
}

void offerKeyboard(const InputState& in, ControlMix& mix) {
  using namespace touch_names;
  mix.offerAxis(kAccelerate, oneIf(anyHeld(in, {"up", "w"})));
  mix.offerAxis(kBrake, oneIf(anyHeld(in, {"down", "s"})));
  mix.offerAxis(kSteer, pair(anyHeld(in, {"left", "a"}), anyHeld(in, {"right", "d"})));
  mix.offerAxis(kEBrake, oneIf(in.keyHeld("space")));
  mix.offerButton(kBoost, in.keyHeld("shift"));
  mix.offerButton(kResetRotation, in.keyHeld("r"));
  mix.offerButton(kResetPosition, in.keyHeld("t"));
  mix.offerButton(kUpshift, in.keyHeld("e"));
  mix.offerButton(kDownshift, in.keyHeld("q"));
}

void offerController(const InputState& in, ControlMix& mix) {
  using namespace touch_names;
  mix.offerAxis(kSteer, stickValue(in.axis("pad.leftx")));
  // A second offer for the same axis: a d-pad press, at full strength, beats a partly pushed
  // stick, while an idle d-pad offers 0 and leaves the stick's value alone.
  mix.offerAxis(kSteer, pair(in.keyHeld("pad.dpleft"), in.keyHeld("pad.dpright")));
  mix.offerAxis(kAccelerate, triggerValue(in.axis("pad.righttrigger")));
  mix.offerAxis(kBrake, triggerValue(in.axis("pad.lefttrigger")));
  mix.offerAxis(kEBrake, oneIf(anyHeld(in, {"pad.b", "pad.x"})));
  // The stick's y grows downwards; the camera takes positive as "ahead".
  mix.offerAxis(kLookX, stickValue(in.axis("pad.rightx")));
  mix.offerAxis(kLookY, -stickValue(in.axis("pad.righty")));
  mix.offerButton(kBoost, in.keyHeld("pad.a"));
  mix.offerButton(kResetRotation, in.keyHeld("pad.y"));
  mix.offerButton(kResetPosition, in.keyHeld("pad.back"));
  mix.offerButton(kUpshift, in.keyHeld("pad.rightshoulder"));
  mix.offerButton(kDownshift, in.keyHeld("pad.leftshoulder"));
}

Vec3 emulatedTilt(float steer) {
  // The clamp keeps 1 - s * s from going negative under the root, and the vector keeps length 1: a
  // steer of 0.6 gives (0.6, -0.8, 0).
  float s = std::isnan(steer) ? 0.0f : std::clamp(steer, -1.0f, 1.0f);
  return {s, -std::sqrt(1 - s * s), 0};
}

} // namespace rb::engine
