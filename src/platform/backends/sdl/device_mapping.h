#pragma once

#include "platform/engine/math.h"

namespace rb::engine {

// How SDL's device values become the numbers InputState holds; free of SDL so that they can be
// checked with any sizes.

// Sticks read 0 within this fraction of full deflection; worn pads rarely rest at exactly 0.
inline constexpr float kStickDeadZone = 0.1f;

// A mouse position in window units from the top left, as pixels of the drawable from the bottom
// left. The sizes differ on HiDPI screens (window units are then larger than pixels).
Vec2 windowPointToPixels(Vec2 point, Vec2 windowSize, Vec2 drawableSize);

// A finger position as SDL reports it (0..1 across the window from the top left), as pixels from
// the bottom left.
Vec2 touchPointToPixels(Vec2 normalized, Vec2 drawableSize);

// A stick axis (-32768..32767) as -1..1, zero inside the dead zone and rescaled beyond it so that the
// value still grows smoothly from 0.
float stickValue(int raw);

// A trigger (0..32767) as 0..1.
float triggerValue(int raw);

enum class ScreenTurn { Portrait, Landscape, PortraitFlipped, LandscapeFlipped };

// An accelerometer reading as SDL gives it (m/s², the device's own axes: x right and y up in its
// natural portrait, a device at rest reading +g away from the ground) as the game reads it: in g,
// along the screen's axes as it is turned (x right, y up), pointing where gravity pulls, so that a
// device held upright reads (0, -1, 0) and one lying face up (0, 0, -1).
Vec3 gameAcceleration(Vec3 sdlReading, ScreenTurn turn);

} // namespace rb::engine
