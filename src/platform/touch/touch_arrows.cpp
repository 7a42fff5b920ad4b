/*
 * Records which arrow each finger is on and derives the steering value from whether each side has
 * a finger, so several fingers can share an arrow and lifting one of them does not release it.
 */
#include "platform/touch/touch_arrows.h"

#include "platform/touch/control_mix.h"

#include <algorithm>

namespace rb::engine {

int TouchArrows::sideAt(const UiSystem& ui, Vec2 screenPx) const {
  // An arrow that is unset or inactive has no box and is never hit. Where the boxes overlap, the
  // left one wins.
  if (auto r = screenRect(ui, left.get()); r && r->contains(screenPx)) return -1;
  if (auto r = screenRect(ui, right.get()); r && r->contains(screenPx)) return 1;
  return 0;
}

int TouchArrows::count(int side) const {
  return static_cast<int>(
      std::count_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.side == side; }));
}

bool TouchArrows::covers(const UiSystem& ui, Vec2 screenPx) const { return sideAt(ui, screenPx) != 0; }

float TouchArrows::value() const {
  bool l = leftHeld();
  bool r = rightHeld();
  if (l == r) return 0;
  return l ? -1.0f : 1.0f;
}

void TouchArrows::publish(ControlMix& mix) const {
  if (!axis.empty()) mix.offerAxis(axis, value());
}

void TouchArrows::fingerDown(const UiSystem& ui, const Touch& touch) {
  // Side 0 (a finger handed over off both arrows) counts for neither until it slides onto one.
  fingers_.push_back({touch.id, sideAt(ui, touch.position)});
}

void TouchArrows::fingerMoved(const UiSystem& ui, const Touch& touch) {
  int side = sideAt(ui, touch.position);
  // Off both arrows the finger keeps its recorded side, so a thumb that drifts away goes on
  // steering until it lifts.
  if (side == 0) return;
  for (Finger& f : fingers_) {
    if (f.id == touch.id) f.side = side;
  }
}

void TouchArrows::fingerUp(int touchId) {
  std::erase_if(fingers_, [&](const Finger& f) { return f.id == touchId; });
}

} // namespace rb::engine
