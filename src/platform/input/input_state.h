#pragma once

#include "platform/engine/math.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace rb::engine {

// A press or release of the pointer, in screen pixels with the origin at the bottom left. A
// cancel ends a press without a release, as when the window loses the focus: it clicks nothing.
struct PointerEvent {
  enum class Kind { Press, Release, Cancel };
  Kind kind;
  Vec2 position;
};

// A finger (or the held mouse button) on the screen, in screen pixels with the origin at the bottom
// left. Ids stay the same while the finger stays down.
struct Touch {
  int id = 0;
  Vec2 position;
};

// Everything a frame latched, whole: what a replay records of a frame and puts back in its place.
struct LatchedInput {
  std::set<std::string> keysPressed, keysHeld, buttonsPressed, buttonsHeld;
  std::map<std::string, float, std::less<>> axes;
  std::vector<PointerEvent> pointerEvents;
  std::vector<Touch> touches;
  Vec3 acceleration{};
  Vec2 pointer{};
  bool focus = true;
};

// Everything the player does, as the game reads it during one frame. Feeders (a window backend,
// on-screen controls, the scenario runner) write the next frame's input; the engine latches it
// at the start of each frame so that a frame sees one consistent state.
class InputState {
public:
  // --- read by the game during a frame
  bool keyPressed(std::string_view key) const { return keysThisFrame_.count(std::string(key)) > 0; }
  bool keyHeld(std::string_view key) const { return keysHeld_.count(std::string(key)) > 0; }
  float axis(std::string_view name) const;
  bool buttonHeld(std::string_view name) const { return buttonsHeld_.count(std::string(name)) > 0; }
  bool buttonPressed(std::string_view name) const { return buttonsThisFrame_.count(std::string(name)) > 0; }
  Vec3 acceleration() const { return acceleration_; }
  Vec2 pointerPosition() const { return pointer_; }
  const std::vector<PointerEvent>& pointerEvents() const { return pointerThisFrame_; }
  // Every touch held at the start of this frame; the on-screen controls read these.
  const std::vector<Touch>& touches() const { return touches_; }
  // Whether the game has the player's attention: its window has the focus and is not minimised
  // (on a phone, the game is in the foreground). A game without a window always has it.
  bool hasFocus() const { return focus_; }

  // --- written by feeders, between frames
  void pressKey(std::string key) { pendingKeys_.insert(std::move(key)); }
  void setKeyHeld(const std::string& key, bool held);
  void setAxis(const std::string& name, float value) { axes_[name] = value; }
  void setButtonHeld(const std::string& name, bool held);
  void pressButton(const std::string& name) { pendingButtons_.insert(name); }
  void setAcceleration(Vec3 a) { acceleration_ = a; }
  void queuePointer(PointerEvent e) {
    pendingPointer_.push_back(e);
    pointer_ = e.position;
  }
  void movePointer(Vec2 p) { pointer_ = p; }
  void setTouches(std::vector<Touch> held) { pendingTouches_ = std::move(held); }
  void setFocus(bool focused) { pendingFocus_ = focused; }

  // Start of a frame: what was queued becomes this frame's input.
  void latchFrame();

  // --- replays, right after the latch
  LatchedInput latched() const;
  // Puts `in` in place of what this frame latched; what is queued for the next frame stays.
  void restoreLatched(LatchedInput in);

private:
  std::set<std::string> keysThisFrame_, keysHeld_, pendingKeys_;
  std::set<std::string> buttonsThisFrame_, buttonsHeld_, pendingButtons_;
  std::map<std::string, float, std::less<>> axes_;
  std::vector<PointerEvent> pointerThisFrame_, pendingPointer_;
  std::vector<Touch> touches_, pendingTouches_;
  Vec3 acceleration_{};
  Vec2 pointer_{};
  bool focus_ = true, pendingFocus_ = true;
};

} // namespace rb::engine
