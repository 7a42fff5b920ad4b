#pragma once

#include "platform/engine/math.h"

namespace rb::engine {

class ControlMix;
class InputState;

// The keyboard's share of the touch controls: up/w accelerate, down/s brake, left/a and right/d
// steer, space e-brake, shift boost, r and t the two rescues, e and q shift up and down.
void offerKeyboard(const InputState& in, ControlMix& mix);

// A game controller's share, from the raw names the window backend writes ("pad.*"): left stick
// and d-pad steer, right trigger accelerates, left trigger brakes, a boosts, b and x e-brake,
// the right stick looks about (up looks ahead), y and back are the two rescues, the shoulders shift.
void offerController(const InputState& in, ControlMix& mix);

// A stick's reading with its dead zone cut out and the rest stretched back to -1..1, so that a
// stick at rest, which rarely reads exactly 0, asks for nothing.
float stickValue(float raw);

// The accelerometer reading of a device turned by `steer` (-1..1, right positive) from upright in
// landscape, facing the player: gravity along -y at rest, which steers straight and pitches nothing,
// and all along +x or -x at full lock, the reading that makes the tilt input steer fully.
Vec3 emulatedTilt(float steer);

} // namespace rb::engine
