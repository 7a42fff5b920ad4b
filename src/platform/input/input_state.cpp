/*
 * Keeps presses, pointer events, touches and focus pending until latchFrame() makes them the
 * frame's input. Held keys and buttons, axes, pointer position and acceleration have no pending
 * stage, so writes to them show at once.
 */
#include "platform/input/input_state.h"

namespace rb::engine {

float InputState::axis(std::string_view name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second;
}

void InputState::setKeyHeld(const std::string& key, bool held) {
  if (held) {
    // Only the change from up to down queues a press, so repeated held reports give one. A release
    // before the latch leaves that press queued.
    if (keysHeld_.insert(key).second) pendingKeys_.insert(key);
  } else {
    keysHeld_.erase(key);
  }
}

void InputState::setButtonHeld(const std::string& name, bool held) {
  if (held) {
    if (buttonsHeld_.insert(name).second) pendingButtons_.insert(name);
  } else {
    buttonsHeld_.erase(name);
  }
}

void InputState::latchFrame() {
  keysThisFrame_ = std::move(pendingKeys_);
  // A moved-from set is valid but not sure to be empty; clearing it keeps old presses from coming
  // back.
  pendingKeys_.clear();
  buttonsThisFrame_ = std::move(pendingButtons_);
  pendingButtons_.clear();
  pointerThisFrame_ = std::move(pendingPointer_);
  pendingPointer_.clear();
  // Copied, not moved: touches and focus last until a feeder sets them again.
  touches_ = pendingTouches_;
  focus_ = pendingFocus_;
}

LatchedInput InputState::latched() const {
  return {keysThisFrame_,    keysHeld_, buttonsThisFrame_, buttonsHeld_, axes_,
          pointerThisFrame_, touches_,  acceleration_,     pointer_,     focus_};
}

void InputState::restoreLatched(LatchedInput in) {
  keysThisFrame_ = std::move(in.keysPressed);
  keysHeld_ = std::move(in.keysHeld);
  buttonsThisFrame_ = std::move(in.buttonsPressed);
  buttonsHeld_ = std::move(in.buttonsHeld);
  axes_ = std::move(in.axes);
  pointerThisFrame_ = std::move(in.pointerEvents);
  touches_ = std::move(in.touches);
  acceleration_ = in.acceleration;
  pointer_ = in.pointer;
  focus_ = in.focus;
}

} // namespace rb::engine
