/*
 * Checks how raw SDL events turn into the input state the engine reads. Each test pushes
 * hand-built events, and one frame() has DeviceInput poll them into InputState and latch the
 * result; the test then queries held keys, press edges, pointer events, touches and axes. Expected
 * positions are in drawable pixels with the origin at the bottom left, while the pushed ones count
 * from the top left. Requests meant for the main loop, such as quitting or a resize, are read from
 * the PollResult instead.
 */
#include "platform/backends/sdl/sdl_input.h"

#include "sdl_env.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rb::engine {
namespace {

// An offscreen 1280 x 720 window and its devices; events are pushed into SDL's queue as a driver
// would and one frame() polls them and latches them, as the main loop does.
class DeviceInputTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Clears the display variables as well as opening the window, so env has to exist first. A
    // fatal failure here makes gtest skip the test body, which is why the tests use devices and
    // window without checking them.
    window = test::openOffscreen(env);
    ASSERT_TRUE(window);
    devices = std::make_unique<DeviceInput>(*window, log);
    frame(); // whatever the window's creation queued
  }

  // Press edges and pointer events last for one latched frame, so a test must look at them before
  // it calls frame() again. Everything pushed between two calls lands in the same frame, in the
  // order it was pushed.
  PollResult frame() {
    PollResult r = devices->poll(input);
    input.latchFrame();
    return r;
  }

  // SDL_PushEvent returns 1 only if the event was queued; 0 means an event filter dropped it, and
  // that fails here too. The assertion leaves only this helper, so the calling test runs on after
  // a failure.
  static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

  // The modifiers travel inside the event, as SDL reports them, and do not press any modifier key:
  // a down with KMOD_LALT leaves "alt" itself untouched.
  static void key(Uint32 type, SDL_Keycode sym, bool repeat = false, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    e.key.keysym.mod = mod;
    push(e);
  }
  static void down(SDL_Keycode sym, Uint16 mod = KMOD_NONE) { key(SDL_KEYDOWN, sym, false, mod); }
  static void up(SDL_Keycode sym) { key(SDL_KEYUP, sym); }

  // Coordinates are window units from the top left. The default which of 0 stands for an ordinary
  // mouse; SDL_TOUCH_MOUSEID marks an event that SDL made up from a touch.
  static void mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    push(e);
  }
  static void mouseMove(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    push(e);
  }

  // SDL gives finger positions as fractions of the window, 0 to 1 from the top left, not as
  // pixels. The device matters because SDL_MOUSE_TOUCHID marks a touch made up from the mouse.
  static void finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    push(e);
  }

  static void windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    push(e);
  }

  static void padButton(Uint32 type, SDL_JoystickID pad, SDL_GameControllerButton button) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.which = pad;
    e.cbutton.button = static_cast<Uint8>(button);
    e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    push(e);
  }
  static void padAxis(SDL_JoystickID pad, SDL_GameControllerAxis axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = value;
    push(e);
  }

  // Reduces the latched frame's pointer events to their kinds, so one comparison checks both their
  // number and their order.
  std::vector<PointerEvent::Kind> pointerKinds() const {
    std::vector<PointerEvent::Kind> kinds;
    for (const PointerEvent& e : input.pointerEvents()) kinds.push_back(e.kind);
    return kinds;
  }

  // Members are destroyed in reverse order: devices goes before the log and window it was built
  // with, and env goes last, so the variables come back only after the window has closed.
  test::DisplayEnv env;
  std::unique_ptr<Window> window;
  Log log;
  std::unique_ptr<DeviceInput> devices;
  InputState input;
};

using Kind = PointerEvent::Kind;

TEST_F(DeviceInputTest, KeysArriveUnderTheirNames) {
  struct Case {
    SDL_Keycode sym;
    const char* name;
  };
  const Case cases[] = {
      {SDLK_a, "a"},          {SDLK_w, "w"},           {SDLK_z, "z"},           {SDLK_0, "0"},
      {SDLK_9, "9"},          {SDLK_SPACE, "space"},   {SDLK_ESCAPE, "escape"}, {SDLK_UP, "up"},
      {SDLK_DOWN, "down"},    {SDLK_LEFT, "left"},     {SDLK_RIGHT, "right"},   {SDLK_LSHIFT, "shift"},
      {SDLK_RSHIFT, "shift"}, {SDLK_LCTRL, "ctrl"},    {SDLK_RCTRL, "ctrl"},    {SDLK_LALT, "alt"},
      {SDLK_RALT, "alt"},     {SDLK_RETURN, "return"}, {SDLK_TAB, "tab"},       {SDLK_BACKSPACE, "backspace"},
      {SDLK_F1, "f1"},        {SDLK_F10, "f10"},       {SDLK_F12, "f12"},
  };
  // Each key is released before the next goes down. Left and right modifiers share one name, so
  // without the release the second "shift" would find the name already held instead of being
  // pressed afresh.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    down(c.sym);
    frame();
    EXPECT_TRUE(input.keyPressed(c.name));
    EXPECT_TRUE(input.keyHeld(c.name));
    up(c.sym);
    frame();
    EXPECT_FALSE(input.keyPressed(c.name));
    EXPECT_FALSE(input.keyHeld(c.name));
  }
}

TEST_F(DeviceInputTest, KeyRepeatsAreNotPresses) {
  down(SDLK_SPACE);
  frame();
  EXPECT_TRUE(input.keyPressed("space"));
  // The key is still down, so the repeat keeps it held, but the press edge belonged to the frame
  // before.
  key(SDL_KEYDOWN, SDLK_SPACE, true);
  frame();
  EXPECT_TRUE(input.keyHeld("space"));
  EXPECT_FALSE(input.keyPressed("space"));
  up(SDLK_SPACE);
  // A repeat that SDL had queued before the release must not press the key again.
  key(SDL_KEYDOWN, SDLK_SPACE, true);
  frame();
  EXPECT_FALSE(input.keyHeld("space"));
  EXPECT_FALSE(input.keyPressed("space"));
}

// Two physical keys feed one name, so a release may end only its own key's hold. Treating "shift"
// as a single flag would drop it at the first key-up, although the right key is still down.
TEST_F(DeviceInputTest, ShiftStaysHeldWhileEitherShiftKeyIsDown) {
  down(SDLK_LSHIFT);
  down(SDLK_RSHIFT);
  up(SDLK_LSHIFT);
  frame();
  EXPECT_TRUE(input.keyHeld("shift"));
  up(SDLK_RSHIFT);
  frame();
  EXPECT_FALSE(input.keyHeld("shift"));
}

TEST_F(DeviceInputTest, LeftMouseButtonIsAPointerPressAndTouchFromTheBottomLeft) {
  mouseButton(SDL_MOUSEBUTTONDOWN, 100, 200);
  frame();
  ASSERT_EQ(input.pointerEvents().size(), 1u);
  EXPECT_EQ(input.pointerEvents()[0].kind, Kind::Press);
  // The height is 720, so y = 200 from the top becomes 720 - 200 = 520 from the bottom.
  EXPECT_EQ(input.pointerEvents()[0].position, (Vec2{100, 520}));
  ASSERT_EQ(input.touches().size(), 1u);
  // The mouse takes part in touches under the id -1, which keeps it apart from the fingers, whose
  // SDL ids are used as they are.
  EXPECT_EQ(input.touches()[0].id, -1);
  EXPECT_EQ(input.touches()[0].position, (Vec2{100, 520}));

  mouseMove(300, 50);
  frame();
  // Motion adds no pointer event; it only moves the pointer and the touch of the held button. Here
  // y becomes 720 - 50 = 670.
  EXPECT_TRUE(input.pointerEvents().empty());
  EXPECT_EQ(input.pointerPosition(), (Vec2{300, 670}));
  ASSERT_EQ(input.touches().size(), 1u);
  EXPECT_EQ(input.touches()[0].position, (Vec2{300, 670}));

  // The button comes up away from the last motion, so the release must carry its own position: 720
  // - 60 = 660, not the earlier 670.
  mouseButton(SDL_MOUSEBUTTONUP, 310, 60);
  frame();
  ASSERT_EQ(input.pointerEvents().size(), 1u);
  EXPECT_EQ(input.pointerEvents()[0].kind, Kind::Release);
  EXPECT_EQ(input.pointerEvents()[0].position, (Vec2{310, 660}));
  EXPECT_TRUE(input.touches().empty());
}

TEST_F(DeviceInputTest, PressAndReleaseInOneFrameStayInOrder) {
  mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10);
  mouseButton(SDL_MOUSEBUTTONUP, 10, 10);
  // Pointer events keep a whole click that fits in one frame, while touches show the state at the
  // end of it, when the button is already up.
  frame();
  EXPECT_EQ(pointerKinds(), (std::vector<Kind>{Kind::Press, Kind::Release}));
  EXPECT_TRUE(input.touches().empty());
}

TEST_F(DeviceInputTest, OtherButtonsAndMirroredEventsAreNotPresses) {
  mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT);
  // With a touch screen SDL can report one contact twice, as a finger and as a mouse. Accepting
  // the copies would double the presses, so the ids that mark them are filtered.
  mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
  finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID);
  frame();
  EXPECT_TRUE(input.pointerEvents().empty());
  EXPECT_TRUE(input.touches().empty());
  // And SDL is told not to make such mirrors in the first place.
  EXPECT_FALSE(SDL_GetHintBoolean(SDL_HINT_MOUSE_TOUCH_EVENTS, SDL_TRUE));
  // The default passed is SDL_TRUE, which is what an unset hint would return, so a false result
  // means the hint was really turned off.
  EXPECT_FALSE(SDL_GetHintBoolean(SDL_HINT_TOUCH_MOUSE_EVENTS, SDL_TRUE));
}

TEST_F(DeviceInputTest, FingersAreTouchesAndTheFirstOneIsThePointer) {
  finger(SDL_FINGERDOWN, 3, 0.25f, 0.25f);
  finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);
  frame();
  EXPECT_EQ(pointerKinds(), (std::vector<Kind>{Kind::Press}));
  // 0.25 * 1280 = 320 across, and 720 - 0.25 * 720 = 540 up from the bottom.
  EXPECT_EQ(input.pointerEvents()[0].position, (Vec2{320, 540}));
  ASSERT_EQ(input.touches().size(), 2u);
  EXPECT_EQ(input.touches()[0].id, 3);
  EXPECT_EQ(input.touches()[0].position, (Vec2{320, 540}));
  EXPECT_EQ(input.touches()[1].id, 7);
  EXPECT_EQ(input.touches()[1].position, (Vec2{640, 360}));

  finger(SDL_FINGERMOTION, 7, 0.75f, 0.5f); // not the pointer
  // A y of 0 is the top edge, which is 720 in drawable pixels. The pointer must end at finger 3's
  // position although finger 7 moved in the same frame.
  finger(SDL_FINGERMOTION, 3, 0.5f, 0.0f);
  frame();
  EXPECT_EQ(input.pointerPosition(), (Vec2{640, 720}));
  ASSERT_EQ(input.touches().size(), 2u);
  EXPECT_EQ(input.touches()[1].position, (Vec2{960, 360}));

  finger(SDL_FINGERUP, 3, 0.5f, 0.0f);
  frame();
  // Finger 7 is still down but does not inherit the pointer: the frame has the release and no new
  // press.
  EXPECT_EQ(pointerKinds(), (std::vector<Kind>{Kind::Release}));
  EXPECT_EQ(input.pointerEvents()[0].position, (Vec2{640, 720}));
  ASSERT_EQ(input.touches().size(), 1u);
  EXPECT_EQ(input.touches()[0].id, 7);

  // The second finger never was the pointer, so its lift releases nothing; the next new finger is.
  finger(SDL_FINGERUP, 7, 0.75f, 0.5f);
  frame();
  EXPECT_TRUE(input.pointerEvents().empty());
  EXPECT_TRUE(input.touches().empty());
  finger(SDL_FINGERDOWN, 9, 0.0f, 1.0f);
  frame();
  EXPECT_EQ(pointerKinds(), (std::vector<Kind>{Kind::Press}));
  // A fraction of 1 in y is the bottom edge, so this corner is the origin.
  EXPECT_EQ(input.pointerEvents()[0].position, (Vec2{0, 0}));
}

// No release events follow a focus loss, as the user may let go while another window has the
// input. Keys, pad buttons, axes and touches must all be cleared at once, or they would stay
// stuck.
TEST_F(DeviceInputTest, LosingTheFocusReleasesEverythingHeld) {
  down(SDLK_w);
  down(SDLK_LSHIFT);
  mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100);
  finger(SDL_FINGERDOWN, 2, 0.5f, 0.5f);
  padButton(SDL_CONTROLLERBUTTONDOWN, 0, SDL_CONTROLLER_BUTTON_A);
  padAxis(0, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  frame();
  ASSERT_TRUE(input.keyHeld("w"));
  ASSERT_TRUE(input.keyHeld("pad.a"));
  // One touch is the mouse and one the finger. The mouse went down first and so is the pointer,
  // which is why the focus loss yields a single Cancel for the two.
  ASSERT_EQ(input.touches().size(), 2u);

  windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  frame();
  // The held press ends with a cancel, so the UI lets go of its control without a click.
  EXPECT_EQ(pointerKinds(), (std::vector<Kind>{Kind::Cancel}));
  for (const char* name : {"w", "shift", "pad.a"}) EXPECT_FALSE(input.keyHeld(name)) << name;
  EXPECT_EQ(input.axis("pad.leftx"), 0.0f);
  EXPECT_TRUE(input.touches().empty());

  // The press in progress was dropped, so its late release clicks nothing; new presses work.
  mouseButton(SDL_MOUSEBUTTONUP, 100, 100);
  frame();
  EXPECT_TRUE(input.pointerEvents().empty());
  // No key-up for w was ever sent, yet this down must count as a fresh press.
  down(SDLK_w);
  frame();
  EXPECT_TRUE(input.keyPressed("w"));
}

TEST_F(DeviceInputTest, TheGameHasTheFocusOnlyWhileItsWindowHasItAndIsNotMinimised) {
  struct Step {
    Uint8 event;
    bool focus;
  };
  // Focus and minimising are tracked separately, and each step builds on the ones before. RESTORED
  // gives false because the focus was lost while minimised; MAXIMIZED gives true because it ends
  // the minimising and the focus was never lost. MOVED changes neither.
  const Step steps[] = {
      {SDL_WINDOWEVENT_FOCUS_LOST, false}, {SDL_WINDOWEVENT_FOCUS_GAINED, true}, {SDL_WINDOWEVENT_MINIMIZED, false},
      {SDL_WINDOWEVENT_FOCUS_LOST, false}, {SDL_WINDOWEVENT_RESTORED, false},    {SDL_WINDOWEVENT_FOCUS_GAINED, true},
      {SDL_WINDOWEVENT_MINIMIZED, false},  {SDL_WINDOWEVENT_MAXIMIZED, true},    {SDL_WINDOWEVENT_MOVED, true},
  };
  EXPECT_TRUE(input.hasFocus()) << "a window starts with the focus";
  for (const Step& s : steps) {
    SCOPED_TRACE(static_cast<int>(s.event));
    windowEvent(s.event);
    frame();
    EXPECT_EQ(input.hasFocus(), s.focus);
  }
}

TEST_F(DeviceInputTest, WindowRequestsComeBackInThePollResult) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the fixture's helpers are static, so the lambdas
    // capture nothing.
    void (*send)();
    bool quit, toggle;
  };
  const Case cases[] = {
      {"nothing", [] {}, false, false},
      {"quit", [] { push(SDL_Event{SDL_QUIT}); }, true, false},
      {"close", [] { windowEvent(SDL_WINDOWEVENT_CLOSE); }, true, false},
      {"f11",
       [] {
         down(SDLK_F11);
         up(SDLK_F11);
       },
       false, true},
      {"alt+return",
       [] {
         // Alt is seen through the event's modifiers alone, since no Alt key is pushed. The plain
         // "return" case shows that the key without it asks for nothing.
         down(SDLK_RETURN, KMOD_LALT);
         up(SDLK_RETURN);
       },
       false, true},
      {"return",
       [] {
         down(SDLK_RETURN);
         up(SDLK_RETURN);
       },
       false, false},
      {"f11 repeat", [] { key(SDL_KEYDOWN, SDLK_F11, true); }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.send();
    PollResult r = frame();
    EXPECT_EQ(r.quit, c.quit);
    EXPECT_EQ(r.toggleFullscreen, c.toggle);
    EXPECT_FALSE(r.resized);
    // The drawable size is filled in on every poll, not only after a resize.
    EXPECT_EQ(r.drawableSize, (Vec2{1280, 720}));
  }
}

TEST_F(DeviceInputTest, AResizeReportsTheNewDrawableSizeOnce) {
  // Opening the window left its GL context current on this thread, so SDL can hand back the raw
  // window. Resizing through SDL makes it queue the size events itself.
  SDL_Window* sdlWindow = SDL_GL_GetCurrentWindow();
  ASSERT_NE(sdlWindow, nullptr);
  SDL_SetWindowSize(sdlWindow, 800, 600);
  PollResult r = frame();
  EXPECT_TRUE(r.resized);
  EXPECT_EQ(r.drawableSize, (Vec2{800, 600}));
  EXPECT_FALSE(frame().resized);

  // Positions follow the new size.
  mouseButton(SDL_MOUSEBUTTONDOWN, 0, 0);
  frame();
  ASSERT_EQ(input.pointerEvents().size(), 1u);
  // The top edge is now 600 from the bottom; a stale height would give 720.
  EXPECT_EQ(input.pointerEvents()[0].position, (Vec2{0, 600}));
}

TEST_F(DeviceInputTest, ControllerButtonsAreKeysAndAxesAreScaled) {
  const SDL_GameControllerButton buttons[] = {
      SDL_CONTROLLER_BUTTON_A,
      SDL_CONTROLLER_BUTTON_B,
      SDL_CONTROLLER_BUTTON_X,
      SDL_CONTROLLER_BUTTON_Y,
      SDL_CONTROLLER_BUTTON_START,
      SDL_CONTROLLER_BUTTON_BACK,
      SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
      SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
      SDL_CONTROLLER_BUTTON_DPAD_UP,
      SDL_CONTROLLER_BUTTON_DPAD_DOWN,
      SDL_CONTROLLER_BUTTON_DPAD_LEFT,
      SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
  };
  const char* names[] = {"pad.a",
                         "pad.b",
                         "pad.x",
                         "pad.y",
                         "pad.start",
                         "pad.back",
                         "pad.leftshoulder",
                         "pad.rightshoulder",
                         "pad.dpup",
                         "pad.dpdown",
                         "pad.dpleft",
                         "pad.dpright"};
  // The two arrays are parallel, so an entry added to one needs its partner at the same index in
  // the other.
  for (std::size_t i = 0; i < std::size(buttons); ++i) {
    SCOPED_TRACE(names[i]);
    padButton(SDL_CONTROLLERBUTTONDOWN, 4, buttons[i]);
    frame();
    EXPECT_TRUE(input.keyPressed(names[i]));
    padButton(SDL_CONTROLLERBUTTONUP, 4, buttons[i]);
    frame();
    EXPECT_FALSE(input.keyHeld(names[i]));
  }

  struct AxisCase {
    SDL_GameControllerAxis axis;
    Sint16 raw;
    const char* name;
    float value;
  };
  // Sticks lose a dead zone of 0.1 and the rest is stretched to the full range: 16384 / 32767 is
  // about 0.5, and (0.5 - 0.1) / 0.9 is about 0.444. A raw 2000 is about 0.06 and reads as 0.
  // Triggers have no dead zone, so the same 16384 stays near 0.5. The extra negative step, -32768,
  // still gives -1.
  const AxisCase axes[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, 32767, "pad.leftx", 1.0f},
      {SDL_CONTROLLER_AXIS_LEFTX, -32768, "pad.leftx", -1.0f},
      {SDL_CONTROLLER_AXIS_LEFTY, 2000, "pad.lefty", 0.0f}, // inside the dead zone
      {SDL_CONTROLLER_AXIS_LEFTY, 16384, "pad.lefty", (16384.0f / 32767.0f - 0.1f) / 0.9f},
      {SDL_CONTROLLER_AXIS_RIGHTX, -16384, "pad.rightx", -(16384.0f / 32767.0f - 0.1f) / 0.9f},
      {SDL_CONTROLLER_AXIS_RIGHTY, 32767, "pad.righty", 1.0f},
      {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 16384, "pad.lefttrigger", 16384.0f / 32767.0f},
      {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, "pad.righttrigger", 1.0f},
  };
  for (const AxisCase& a : axes) {
    SCOPED_TRACE(std::string(a.name) + " " + std::to_string(a.raw));
    padAxis(4, a.axis, a.raw);
    frame();
    EXPECT_NEAR(input.axis(a.name), a.value, 1e-5f);
  }
}

TEST_F(DeviceInputTest, AButtonHeldOnTwoPadsStaysHeldUntilBothLetGo) {
  padButton(SDL_CONTROLLERBUTTONDOWN, 1, SDL_CONTROLLER_BUTTON_A);
  padButton(SDL_CONTROLLERBUTTONDOWN, 2, SDL_CONTROLLER_BUTTON_A);
  // Pad 1 lets go, but pad 2 still holds the same name, so holds are kept per pad as well as per
  // button.
  padButton(SDL_CONTROLLERBUTTONUP, 1, SDL_CONTROLLER_BUTTON_A);
  frame();
  EXPECT_TRUE(input.keyHeld("pad.a"));
  padButton(SDL_CONTROLLERBUTTONUP, 2, SDL_CONTROLLER_BUTTON_A);
  frame();
  EXPECT_FALSE(input.keyHeld("pad.a"));
}

TEST_F(DeviceInputTest, AnUnpluggedPadLetsGoOfItsButtonsAndSticksButNotOfKeys) {
  // Pad instance ids and key codes are both small numbers; one must not release the other.
  const SDL_JoystickID pad = SDLK_a;
  // SDLK_a is 97, so the key and the pad now share the same number.
  down(SDLK_a);
  padButton(SDL_CONTROLLERBUTTONDOWN, pad, SDL_CONTROLLER_BUTTON_B);
  padAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY, -32768);
  frame();
  ASSERT_TRUE(input.keyHeld("pad.b"));
  ASSERT_EQ(input.axis("pad.righty"), -1.0f);

  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  // For a removal, which holds the joystick instance id, the same id that the button and axis
  // events carry; for an added device SDL puts a device index there.
  removed.cdevice.which = pad;
  push(removed);
  frame();
  EXPECT_FALSE(input.keyHeld("pad.b"));
  EXPECT_EQ(input.axis("pad.righty"), 0.0f);
  EXPECT_TRUE(input.keyHeld("a"));
}

TEST_F(DeviceInputTest, WithoutASensorTheAccelerationIsLeftToTheEmulation) {
  // This machine kind has no sensors; a phone would report one.
  ASSERT_FALSE(devices->hasAccelerometer());
  // Polling must not write an acceleration of its own when there is no sensor, or it would
  // overwrite this value every frame.
  input.setAcceleration({0.25f, -1.0f, 0.5f});
  frame();
  EXPECT_EQ(input.acceleration(), (Vec3{0.25f, -1.0f, 0.5f}));
}

// The window goes first here, the reverse of the fixture's own order. SDL has to stay up until the
// last of the two is gone.
TEST_F(DeviceInputTest, TheInputAndTheWindowMayGoInEitherOrder) {
  window.reset();
  EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
  devices.reset();
  // With 0 as its argument SDL_WasInit returns the mask of all running subsystems, so 0 means that
  // nothing is left.
  EXPECT_EQ(SDL_WasInit(0), 0u);
  EXPECT_EQ(SDL_GetHint(SDL_HINT_MOUSE_TOUCH_EVENTS), nullptr);
}

} // namespace
} // namespace rb::engine
