/*
 * Drains SDL's event queue once per poll and turns each event into changes of the InputState: held
 * names, pointer events, axes and focus. Handlers also keep their own record of what is down, so
 * that losing focus or a pad can let go of exactly that. Once the queue is empty, poll writes the
 * values taken as a snapshot: touches, acceleration and the drawable's size. The state owns the
 * SDL handles it opens and closes them before quitting the subsystems they came from.
 */
#include "platform/backends/sdl/sdl_input.h"

#include "platform/backends/sdl/device_mapping.h"
#include "platform/backends/sdl/sdl_lifetime.h"
#include "platform/backends/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace rb::engine {

namespace {

std::optional<std::string> keyName(SDL_Keycode key) {
  if ((key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9)) {
    // SDL's key codes for letters and digits are their ASCII characters, so the code itself is the
    // name.
    return std::string(1, static_cast<char>(key));
  }
  // The codes F1 to F12 are consecutive: SDLK_F5 - SDLK_F1 + 1 is 5, giving "f5".
  if (key >= SDLK_F1 && key <= SDLK_F12) return 'f' + std::to_string(key - SDLK_F1 + 1);
  switch (key) {
  case SDLK_SPACE: return "space";
  case SDLK_ESCAPE: return "escape";
  case SDLK_UP: return "up";
  case SDLK_DOWN: return "down";
  case SDLK_LEFT: return "left";
  case SDLK_RIGHT: return "right";
  case SDLK_LSHIFT:
  case SDLK_RSHIFT: return "shift";
  case SDLK_LCTRL:
  case SDLK_RCTRL: return "ctrl";
  case SDLK_LALT:
  case SDLK_RALT: return "alt";
  case SDLK_RETURN: return "return";
  case SDLK_TAB: return "tab";
  case SDLK_BACKSPACE: return "backspace";
  default: return std::nullopt;
  }
}

const char* padButtonName(Uint8 button) {
  switch (button) {
  case SDL_CONTROLLER_BUTTON_A: return "pad.a";
  case SDL_CONTROLLER_BUTTON_B: return "pad.b";
  case SDL_CONTROLLER_BUTTON_X: return "pad.x";
  case SDL_CONTROLLER_BUTTON_Y: return "pad.y";
  case SDL_CONTROLLER_BUTTON_START: return "pad.start";
  case SDL_CONTROLLER_BUTTON_BACK: return "pad.back";
  case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "pad.leftshoulder";
  case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "pad.rightshoulder";
  case SDL_CONTROLLER_BUTTON_DPAD_UP: return "pad.dpup";
  case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "pad.dpdown";
  case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "pad.dpleft";
  case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "pad.dpright";
  default: return nullptr;
  }
}

struct PadAxis {
  SDL_GameControllerAxis axis;
  const char* name;
  bool trigger;
};

// The one table behind event lookup, the refresh after a pad leaves and the reset on focus loss;
// an axis added here takes part in all three.
constexpr PadAxis kPadAxes[] = {
    {SDL_CONTROLLER_AXIS_LEFTX, "pad.leftx", false},
    {SDL_CONTROLLER_AXIS_LEFTY, "pad.lefty", false},
    {SDL_CONTROLLER_AXIS_RIGHTX, "pad.rightx", false},
    {SDL_CONTROLLER_AXIS_RIGHTY, "pad.righty", false},
    {SDL_CONTROLLER_AXIS_TRIGGERLEFT, "pad.lefttrigger", true},
    {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, "pad.righttrigger", true},
};

const PadAxis* padAxis(Uint8 axis) {
  for (const PadAxis& a : kPadAxes) {
    if (a.axis == axis) return &a;
  }
  return nullptr;
}

// Triggers run one way from rest and have no dead zone; sticks run both ways and do.
float padAxisValue(const PadAxis& a, int raw) { return a.trigger ? triggerValue(raw) : stickValue(raw); }

// A name stays held while any of its sources is down: both shift keys, the same button on two pads.
class HeldNames {
public:
  // Only the first source reports the name as held. Sources form a set, so a second press from the
  // same one adds nothing that would need a second release.
  void press(InputState& input, const std::string& name, std::int64_t source) {
    auto& sources = held_[name];
    if (sources.empty()) input.setKeyHeld(name, true);
    sources.insert(source);
  }
  void release(InputState& input, const std::string& name, std::int64_t source) {
    auto it = held_.find(name);
    // Does nothing for a source that was not recorded, such as a key let go after releaseAll()
    // cleared it. With left and right shift both down, letting go of one leaves the other in the
    // set and "shift" stays held.
    if (it == held_.end() || it->second.erase(source) == 0 || !it->second.empty()) return;
    // Emptied entries are removed, so each name in the map is one the InputState was told is held;
    // releaseAll() relies on this.
    held_.erase(it);
    input.setKeyHeld(name, false);
  }
  // Takes one source out of each name it holds, as when a pad is unplugged mid-press; a name
  // another source also holds stays held.
  void releaseSource(InputState& input, std::int64_t source) {
    for (auto it = held_.begin(); it != held_.end();) {
      if (it->second.erase(source) > 0 && it->second.empty()) {
        // Must come before the erase, which destroys the name that it->first refers to.
        input.setKeyHeld(it->first, false);
        it = held_.erase(it);
      } else {
        ++it;
      }
    }
  }
  void releaseAll(InputState& input) {
    for (const auto& entry : held_) input.setKeyHeld(entry.first, false);
    held_.clear();
  }

private:
  std::map<std::string, std::set<std::int64_t>> held_;
};

struct Finger {
  SDL_FingerID id;
  Vec2 position;
};

// The id under which heldTouches() lists a held mouse button among the fingers.
constexpr int kMouseTouchId = -1;

} // namespace

// Keeps references to the window and the log, so both must outlive it.
struct DeviceInput::State {
  const Window& window;
  Log& log;
  bool controllersStarted = false;
  bool sensorsStarted = false;
  // Keyed by instance id, which button events also carry, and not by the device index that opening
  // takes. The handles are owned here.
  std::map<SDL_JoystickID, SDL_GameController*> controllers;
  SDL_Sensor* accelerometer = nullptr;

  HeldNames keys;       // by key code
  HeldNames padButtons; // by controller instance
  bool mouseHeld = false;
  Vec2 mousePosition{};
  std::vector<Finger> fingers; // in the order they came down
  // The finger that drives the pointer; others down at the same time count as touches only.
  std::optional<SDL_FingerID> pointerFinger;
  // As the window's events last told; a window starts with the player's attention, since one that
  // never hears of a focus (offscreen) would otherwise never have it.
  bool focused = true;
  bool minimised = false;
  Vec2 lastDrawable{};
  // Receives the address of the SDL_Event being handled, which is good only for the length of the
  // call.
  std::function<void(const void*)> observer;

  State(const Window& w, Log& l) : window(w), log(l) {}
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  // Handles close before their subsystems quit, and a subsystem that failed to start is not quit,
  // since SDL counts each start against a quit. The check for SDL being unused comes last, after
  // this object has given up its own share.
  ~State() {
    for (const auto& entry : controllers) SDL_GameControllerClose(entry.second);
    if (accelerometer) SDL_SensorClose(accelerometer);
    if (controllersStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (sensorsStarted) SDL_QuitSubSystem(SDL_INIT_SENSOR);
    quitSdlIfUnused();
  }

  // A subsystem that fails to start is logged and leaves the others working; without controllers
  // or sensors, keyboard, mouse and touch still arrive.
  void start() {
    // Each kind of press must arrive once: as a mouse press or as a finger, never mirrored as the other.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    controllersStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!controllersStarted) log.warning(std::string("game controllers are unavailable: ") + SDL_GetError());
    sensorsStarted = SDL_InitSubSystem(SDL_INIT_SENSOR) == 0;
    if (!sensorsStarted) log.warning(std::string("device sensors are unavailable: ") + SDL_GetError());
    if (controllersStarted) {
      for (int i = 0; i < SDL_NumJoysticks(); ++i) openController(i);
    }
    if (sensorsStarted) openAccelerometer();
    // The size to compare with on the first poll, so that it reports a resize only if the window
    // changed since now.
    lastDrawable = window.drawableSize();
  }

  // Keeps the first accelerometer that opens; one that fails is logged and the search goes on.
  void openAccelerometer() {
    for (int i = 0; i < SDL_NumSensors(); ++i) {
      if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
      accelerometer = SDL_SensorOpen(i);
      if (accelerometer) return;
      log.warning(std::string("the accelerometer could not be opened: ") + SDL_GetError());
    }
  }

  // SDL also announces the controllers present at start, so a device may come twice.
  void openController(int deviceIndex) {
    if (!controllersStarted || !SDL_IsGameController(deviceIndex)) return;
    // The instance id can be asked for before opening, so a pad already in the map is not opened a
    // second time.
    if (controllers.count(SDL_JoystickGetDeviceInstanceID(deviceIndex)) > 0) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
      log.warning(std::string("a game controller could not be opened: ") + SDL_GetError());
      return;
    }
    controllers[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
    const char* name = SDL_GameControllerName(pad);
    log.info(std::string("game controller connected: ") + (name ? name : "(unnamed)"));
  }

  // Takes an instance id. Buttons and axes are let go even if the pad was not in the map, because
  // a pad that is gone sends no more events to bring them back to rest.
  void closeController(InputState& input, SDL_JoystickID id) {
    if (auto it = controllers.find(id); it != controllers.end()) {
      SDL_GameControllerClose(it->second);
      controllers.erase(it);
      log.info("game controller disconnected");
    }
    padButtons.releaseSource(input, id);
    refreshPadAxes(input);
  }

  // The axes as the pads still connected hold them (one of them, when several are), else at rest.
  void refreshPadAxes(InputState& input) {
    // The map is ordered by instance id, so with several pads left the one with the lowest id is
    // read.
    SDL_GameController* pad = controllers.empty() ? nullptr : controllers.begin()->second;
    for (const PadAxis& a : kPadAxes) {
      input.setAxis(a.name, pad ? padAxisValue(a, SDL_GameControllerGetAxis(pad, a.axis)) : 0.0f);
    }
  }

  Vec2 mousePixels(int x, int y) const {
    Vec2 point{static_cast<float>(x), static_cast<float>(y)};
    // Both sizes are asked for on each call, so a position stays right after the window is
    // resized.
    return windowPointToPixels(point, window.windowSize(), window.drawableSize());
  }

  Vec2 fingerPixels(const SDL_TouchFingerEvent& e) const {
    return touchPointToPixels({e.x, e.y}, window.drawableSize());
  }

  void onKey(InputState& input, const SDL_KeyboardEvent& e, PollResult& result) {
    // Auto-repeat sends further key-downs for a key already held; they would also toggle
    // fullscreen over and over.
    if (e.repeat) return;
    SDL_Keycode key = e.keysym.sym;
    bool down = e.type == SDL_KEYDOWN;
    // Tested before the name lookup, and the key is still passed on: F11 is also held as "f11",
    // and Alt+Return as "alt" and "return".
    if (down && (key == SDLK_F11 || (key == SDLK_RETURN && (e.keysym.mod & KMOD_ALT)))) result.toggleFullscreen = true;
    std::optional<std::string> name = keyName(key);
    if (!name) return;
    if (down) {
      // The key code is the source, which keeps left and right shift apart under their shared
      // name.
      keys.press(input, *name, key);
    } else {
      keys.release(input, *name, key);
    }
  }

  void onMouseButton(InputState& input, const SDL_MouseButtonEvent& e) {
    // Skips presses SDL makes up from touches, which onFinger() already handles, and buttons other
    // than the left.
    if (e.which == SDL_TOUCH_MOUSEID || e.button != SDL_BUTTON_LEFT) return;
    Vec2 at = mousePixels(e.x, e.y);
    if (e.type == SDL_MOUSEBUTTONDOWN) {
      mouseHeld = true;
      mousePosition = at;
      input.queuePointer({PointerEvent::Kind::Press, at});
    } else if (mouseHeld) {
      // Reached only while a press is open. After a focus loss has cancelled it, a late button-up
      // queues nothing, so a press does not end twice.
      mouseHeld = false;
      input.queuePointer({PointerEvent::Kind::Release, at});
    }
  }

  void onMouseMotion(InputState& input, const SDL_MouseMotionEvent& e) {
    if (e.which == SDL_TOUCH_MOUSEID) return;
    mousePosition = mousePixels(e.x, e.y);
    input.movePointer(mousePosition);
  }

  void onFinger(InputState& input, const SDL_TouchFingerEvent& e) {
    // The counterpart of the mouse check: touches SDL makes up from the mouse are left to the
    // mouse handlers.
    if (e.touchId == SDL_MOUSE_TOUCHID) return;
    Vec2 at = fingerPixels(e);
    auto it = std::find_if(fingers.begin(), fingers.end(), [&](const Finger& f) { return f.id == e.fingerId; });
    // Worked out before the switch changes pointerFinger; when no finger has the pointer, this is
    // false.
    bool isPointer = pointerFinger == e.fingerId;
    switch (e.type) {
    case SDL_FINGERDOWN:
      if (it == fingers.end()) {
        fingers.push_back({e.fingerId, at});
      } else {
        // A finger already listed is moved, not added twice.
        it->position = at;
      }
      // The pointer goes to a finger that lands while no other has it. If A lands, then B, then A
      // lifts, the pointer is released and B does not inherit it; the next finger to land takes
      // it.
      if (!pointerFinger) {
        pointerFinger = e.fingerId;
        input.queuePointer({PointerEvent::Kind::Press, at});
      }
      break;
    case SDL_FINGERMOTION:
      if (it != fingers.end()) it->position = at;
      if (isPointer) input.movePointer(at);
      break;
    case SDL_FINGERUP:
      if (it != fingers.end()) fingers.erase(it);
      if (isPointer) {
        pointerFinger.reset();
        input.queuePointer({PointerEvent::Kind::Release, at});
      }
      break;
    default: break;
    }
  }

  void onControllerButton(InputState& input, const SDL_ControllerButtonEvent& e) {
    const char* name = padButtonName(e.button);
    if (!name) return;
    if (e.type == SDL_CONTROLLERBUTTONDOWN) {
      // The pad's instance id is the source, so the same button on two pads is let go when both
      // have released it.
      padButtons.press(input, name, e.which);
    } else {
      padButtons.release(input, name, e.which);
    }
  }

  void onControllerAxis(InputState& input, const SDL_ControllerAxisEvent& e) {
    // Axes are not merged across pads: the latest event sets the value, whichever pad sent it.
    if (const PadAxis* a = padAxis(e.axis)) input.setAxis(a->name, padAxisValue(*a, e.value));
  }

  // A window in the background gets no key-up or finger-up events, so nothing may stay held.
  void releaseEverything(InputState& input) {
    keys.releaseAll(input);
    padButtons.releaseAll(input);
    for (const PadAxis& a : kPadAxes) input.setAxis(a.name, 0.0f);
    // A press still held ends here, so that the control it went to lets go without a click.
    if (mouseHeld || pointerFinger) input.queuePointer({PointerEvent::Kind::Cancel, input.pointerPosition()});
    // Cleared after the test above, which needs them. A mouse press and a finger held together end
    // in a single Cancel.
    mouseHeld = false;
    fingers.clear();
    pointerFinger.reset();
  }

  void onWindowEvent(InputState& input, const SDL_WindowEvent& e, PollResult& result) {
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE: result.quit = true; break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      focused = false;
      releaseEverything(input);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: focused = true; break;
    case SDL_WINDOWEVENT_MINIMIZED: minimised = true; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: minimised = false; break;
    default: break;
    }
    // Worked out again after each window event from both flags: a window that is focused but
    // minimised does not have the player's attention.
    input.setFocus(focused && !minimised);
  }

  // The event's type says which member of SDL's union is filled in, so each handler is given just
  // the member that belongs to its type.
  void handle(InputState& input, const SDL_Event& e, PollResult& result) {
    switch (e.type) {
    case SDL_QUIT: result.quit = true; break;
    case SDL_WINDOWEVENT: onWindowEvent(input, e.window, result); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: onKey(input, e.key, result); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: onMouseButton(input, e.button); break;
    case SDL_MOUSEMOTION: onMouseMotion(input, e.motion); break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: onFinger(input, e.tfinger); break;
    // SDL gives `which` two meanings here: a device index when a pad is added, an instance id when
    // one is removed.
    case SDL_CONTROLLERDEVICEADDED: openController(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: closeController(input, e.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: onControllerButton(input, e.cbutton); break;
    case SDL_CONTROLLERAXISMOTION: onControllerAxis(input, e.caxis); break;
    default: break;
    }
  }

  // The mouse comes first, then the fingers in the order they landed.
  std::vector<Touch> heldTouches() const {
    std::vector<Touch> held;
    if (mouseHeld) held.push_back({kMouseTouchId, mousePosition});
    for (const Finger& f : fingers) held.push_back({static_cast<int>(f.id), f.position});
    return held;
  }

  void readAccelerometer(InputState& input) {
    float a[3] = {0, 0, 0};
    // With no sensor or a failed read, the InputState's acceleration is left as it was.
    if (!accelerometer || SDL_SensorGetData(accelerometer, a, 3) != 0) return;
    // A phone has the one display; its turn says which way the screen's axes lie on the device.
    ScreenTurn turn = ScreenTurn::Landscape;
    switch (SDL_GetDisplayOrientation(0)) {
    case SDL_ORIENTATION_PORTRAIT: turn = ScreenTurn::Portrait; break;
    case SDL_ORIENTATION_PORTRAIT_FLIPPED: turn = ScreenTurn::PortraitFlipped; break;
    case SDL_ORIENTATION_LANDSCAPE_FLIPPED: turn = ScreenTurn::LandscapeFlipped; break;
    // An unknown orientation is read as landscape, the value set above.
    default: break;
    }
    input.setAcceleration(gameAcceleration({a[0], a[1], a[2]}, turn));
  }
};

DeviceInput::DeviceInput(const Window& window, Log& log) : state_(std::make_unique<State>(window, log)) {
  state_->start();
}

// Defined here because State is complete only in this file, and destroying the unique_ptr needs
// the whole type.
DeviceInput::~DeviceInput() = default;

PollResult DeviceInput::poll(InputState& input) {
  PollResult result;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    // The observer sees each event before it is handled, including those the handlers ignore.
    if (state_->observer) state_->observer(&event);
    state_->handle(input, event, result);
  }
  // Set once the queue is empty: a finger that lands and lifts within one poll still queues its
  // pointer events but leaves no touch.
  input.setTouches(state_->heldTouches());
  state_->readAccelerometer(input);
  result.drawableSize = state_->window.drawableSize();
  // Compared with the size at the last poll: going from 1280x720 to 1920x1080 reports true once,
  // then false while it stays there.
  result.resized = !(result.drawableSize == state_->lastDrawable);
  state_->lastDrawable = result.drawableSize;
  return result;
}

void DeviceInput::setEventObserver(std::function<void(const void*)> observer) {
  state_->observer = std::move(observer);
}

bool DeviceInput::hasAccelerometer() const { return state_->accelerometer != nullptr; }

// Counts the pads that were opened; one that is plugged in but failed to open is left out.
int DeviceInput::controllerCount() const { return static_cast<int>(state_->controllers.size()); }

} // namespace rb::engine
