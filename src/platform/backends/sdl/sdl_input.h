#pragma once

#include "platform/engine/log.h"
#include "platform/engine/math.h"
#include "platform/input/input_state.h"

#include <functional>
#include <memory>

namespace rb::engine {

class Window;

// What the window asked of the caller during one poll.
struct PollResult {
  bool quit = false;             // the window was closed, or SIGINT arrived
  bool toggleFullscreen = false; // F11 or Alt+Return: the caller calls Window::toggleFullscreen
  bool resized = false;          // the drawable size differs from the last poll's
  Vec2 drawableSize{};           // pixels, after this poll's events
};

// The devices behind one window, read through SDL's event queue and written into an InputState as
// raw device state; the engine latches it at the start of the next frame. Names written:
// - keys: "a".."z", "0".."9", "space", "escape", "up", "down", "left", "right", "shift", "ctrl", "alt"
//   (either side), "return", "tab", "backspace", "f1".."f12"; key repeats are not presses.
// - the left mouse button: pointer press and release plus touch id -1 while held; pointer motion.
// - fingers: touches with SDL's finger ids; the first finger down also presses and releases the pointer.
//   All positions are pixels of the drawable with the origin at the bottom left.
// - game controllers: axes "pad.leftx", "pad.lefty", "pad.rightx", "pad.righty" (-1..1; y as SDL
//   has it, positive when pushed down), "pad.lefttrigger", "pad.righttrigger" (0..1); keys "pad.a",
//   "pad.b", "pad.x", "pad.y", "pad.start", "pad.back", "pad.leftshoulder", "pad.rightshoulder",
//   "pad.dpup", "pad.dpdown", "pad.dpleft", "pad.dpright". Plugged in and out while running.
// - an accelerometer, when the device has one: gravity's pull in g along the screen's axes as the
//   screen is turned (see gameAcceleration: upright reads (0, -1, 0), face up (0, 0, -1)).
//   Without one the acceleration is left to whoever else writes it.
// - the game's focus (InputState::hasFocus): lost while the window has no keyboard focus or is
//   minimised, as a phone game goes to the background.
// Losing the focus releases every held key, button and touch; a pointer press then held ends
// without a release, so it clicks nothing.
// Make it after the Window and poll it once per frame, before World::runFrame, while the Window lives.
class DeviceInput {
public:
  // SDL's controller and sensor handles and what is held down; private to the backend.
  struct State;

  // Devices SDL cannot offer (no controller or sensor support) are logged as warnings and left out;
  // `log` must outlive this object.
  DeviceInput(const Window& window, Log& log);
  ~DeviceInput();
  DeviceInput(const DeviceInput&) = delete;
  DeviceInput& operator=(const DeviceInput&) = delete;

  // Takes every event SDL has queued since the last call.
  PollResult poll(InputState& input);

  // Sees every event as it is taken, before it is read (an SDL_Event*): for a layer that reads
  // SDL's events itself, such as the debug GUI. Empty to stop.
  void setEventObserver(std::function<void(const void* sdlEvent)> observer);

  bool hasAccelerometer() const;
  int controllerCount() const;

private:
  std::unique_ptr<State> state_;
};

} // namespace rb::engine
