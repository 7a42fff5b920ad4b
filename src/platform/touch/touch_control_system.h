#pragma once

#include "platform/engine/tracked.h"
#include "platform/engine/world.h"
#include "platform/touch/control_mix.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace rb::engine {

class TouchControl;
class UiSystem;

// Turns what the player does with the on-screen controls, the keyboard and a game controller into
// the touch-control axes and buttons, once a frame right after the input latch, so the whole frame
// reads them. Each name is written afresh every frame from the sources alone (an axis: the value of
// largest magnitude; a button: held when any source holds it); nothing is remembered on the input
// state between frames. The windowed game adds this system; headless runs leave the names to the
// scenario script.
//
// A finger goes down on the topmost on-screen control that covers the point, unless a UI graphic
// that catches the pointer is there (a button, or a screen over the HUD): the controls give way to
// the UI. Buttons newly held show as pressed from the next frame on, as the input state latches
// presses at the start of a frame.
class TouchControlSystem : public System {
public:
  // Set by the caller when a real accelerometer writes the input's acceleration; without one the
  // system writes a tilt that steers as the other controls do, for the tilt control scheme.
  bool deviceAccelerometer = false;

  void onInput(World& world) override;
  void onSceneUnloaded(World& world) override;

private:
  // The on-screen controls active in the hierarchy, in scene order, found again only when the
  // scene's structure has changed.
  const std::vector<Ref<TouchControl>>& controls(const World& world);
  void routeFingers(World& world, const UiSystem& ui);
  TouchControl* controlAt(const UiSystem& ui, Vec2 screenPx);
  void write(InputState& in);

  std::vector<Ref<TouchControl>> controls_;
  std::uint64_t controlsVersion_ = 0;
  bool controlsFound_ = false;

  // Every finger down at the last frame and the control it went down on; empty when it went down
  // anywhere else, so that it never presses a control it slides onto.
  std::map<int, Ref<TouchControl>> fingers_;
  // Every name written so far; one that nothing asks for any more is written as 0 or released.
  std::set<std::string, std::less<>> writtenAxes_, writtenButtons_;
  ControlMix mix_;
};

} // namespace rb::engine
