/*
 * Checks how fingers, keys and a controller become the named axes and buttons that the driving
 * code reads. The tests put fingers down with hold, which takes finger ids and positions, and then
 * compare the published values through axis and held. An id that is passed again is the same
 * finger moved, so the order of the hold calls matters wherever a drag or a slide is tested. Later
 * tests set raw device input directly on the world's input state, first alone and then against the
 * on-screen controls, to fix which source wins.
 */
#include "touch_fixture.h"

#include "platform/touch/device_controls.h"
#include "platform/touch/touch_names.h"
#include "platform/ui/selectable.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <ostream>

namespace rb::test {
namespace {

// The HUD of these tests: a boost button, gas and a half-strength brake pedal, two arrows and a wheel.
class OnScreenControls : public TouchTest {
public:
  // The arrows are two boxes inside one full-screen layer, and the TouchArrows component on that
  // layer serves both. This is why a finger can pass from one arrow to the other, while the two
  // pedals are separate controls.
  OnScreenControls() {
    touchButton("Boost", kBoost, "Boost");
    pedal("Gas", kGas, "Accelerate");
    pedal("Brake", kBrake, "Brake", 0.6f);
    SceneObject& arrowLayer = box("Arrows", {0, 0, 1280, 720});
    arrows = &arrowLayer.addComponent<engine::TouchArrows>();
    arrows->left = box("Left", kLeft, &arrowLayer);
    arrows->right = box("Right", kRight, &arrowLayer);
    wheel = &control<engine::TouchSteeringWheel>("Wheel", kWheel);
  }

  static constexpr Rect kBoost{800, 20, 100, 100};
  static constexpr Rect kGas{1100, 20, 140, 190};
  static constexpr Rect kBrake{950, 20, 140, 150};
  static constexpr Rect kLeft{40, 20, 150, 130};
  static constexpr Rect kRight{230, 20, 150, 130};
  static constexpr Rect kWheel{500, 300, 200, 200}; // centre (600, 400), radius 100

  // A point on the wheel's rim, `degrees` counter-clockwise from its right.
  static Vec2 onRim(float degrees) {
    // A distance of 90 keeps the point inside the wheel's radius of 100. Screen y grows upwards,
    // so 90 degrees is the top, (600, 490), and a falling angle is a turn to the right.
    float r = degrees * engine::kDegToRad;
    return {600 + 90 * std::cos(r), 400 + 90 * std::sin(r)};
  }

  engine::TouchArrows* arrows = nullptr;
  engine::TouchSteeringWheel* wheel = nullptr;
};

TEST_F(OnScreenControls, EachControlPublishesItsNameWhileAFingerIsOnIt) {
  struct Case {
    const char* what;
    std::vector<Vec2> fingers;
    float accelerate, brake, steer;
    bool boost;
  };
  // The last two rows probe the edges. The gas pedal spans x from 1100 up to but not including
  // 1240, so a finger at 1240 misses it. The left arrow ends at 190 and the right one starts at
  // 230, so 210 hits neither. Both arrows held add up to -1 + 1 = 0.
  const Case cases[] = {
      {"no finger", {}, 0, 0, 0, false},
      {"boost", {kBoost.center()}, 0, 0, 0, true},
      {"gas", {kGas.center()}, 1, 0, 0, false},
      {"brake at its value", {kBrake.center()}, 0, 0.6f, 0, false},
      {"left arrow", {kLeft.center()}, 0, 0, -1, false},
      {"right arrow", {kRight.center()}, 0, 0, 1, false},
      {"both arrows", {kLeft.center(), kRight.center()}, 0, 0, 0, false},
      {"gas, brake and boost at once", {kGas.center(), kBrake.center(), kBoost.center()}, 1, 0.6f, 0, true},
      {"gas with the right arrow", {kGas.center(), kRight.center()}, 1, 0, 1, false},
      {"wheel, not turned", {kWheel.center() + Vec2{50, 0}}, 0, 0, 0, false},
      {"just past the gas pedal's right edge", {{kGas.x + kGas.width, 100}}, 0, 0, 0, false},
      {"between the arrows", {{210, 80}}, 0, 0, 0, false},
  };
  // Ids run on through the cases, so each finger is a new one that goes down on its control, not
  // an earlier one that slid there.
  int nextId = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Touch> fingers;
    for (Vec2 p : c.fingers) fingers.push_back({nextId++, p});
    hold(fingers);
    EXPECT_FLOAT_EQ(axis("Accelerate"), c.accelerate);
    EXPECT_FLOAT_EQ(axis("Brake"), c.brake);
    EXPECT_FLOAT_EQ(axis("Steer"), c.steer);
    EXPECT_EQ(held("Boost"), c.boost);
    // Everything must read as released before the next case, or a value left over could pass for
    // that case's result.
    liftAll();
    EXPECT_EQ(axis("Accelerate"), 0);
    EXPECT_EQ(axis("Brake"), 0);
    EXPECT_EQ(axis("Steer"), 0);
    EXPECT_FALSE(held("Boost"));
  }
}

TEST_F(OnScreenControls, AHeldControlShowsBrighterAndGoesBackWhenLetGo) {
  struct Case {
    const char* what;
    engine::Color rest, held;
  };
  // Holding moves each colour channel 0.4 of the way to white, 0.1 + 0.4 * 0.9 = 0.46, and adds
  // 0.4 to alpha, stopping at 1: 0.25 becomes 0.65, while 0.8 becomes 1.
  const Case cases[] = {
      {"a faint light symbol", {1, 1, 1, 0.25f}, {1, 1, 1, 0.65f}},
      {"a dark plate", {0.1f, 0.1f, 0.2f, 0.8f}, {0.46f, 0.46f, 0.52f, 1}},
  };
  auto* gas = t.world.findByName("Gas")->getComponent<engine::Image>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Changed between presses, so the control has to take its resting colour at the moment of the
    // press and not once at the start.
    gas->color = c.rest;
    hold({{1, kGas.center()}});
    const engine::Color held = gas->color;
    EXPECT_NEAR(held.r, c.held.r, 1e-5f);
    EXPECT_NEAR(held.b, c.held.b, 1e-5f);
    EXPECT_NEAR(held.a, c.held.a, 1e-5f);
    // Brightening again for the second finger would start from the already bright colour and drift
    // further towards white.
    hold({{1, kGas.center()}, {2, kGas.center() + Vec2{5, 5}}}); // a second finger changes nothing
    EXPECT_EQ(gas->color, held);
    liftAll();
    // Compared exactly: alpha stops at 1 when held, so the resting colour cannot be worked back
    // from the held one and has to be remembered.
    EXPECT_EQ(gas->color, c.rest);
  }
}

TEST_F(OnScreenControls, DraggingTheWheelAQuarterOfItsRangeToTheRightSteersHalfway) {
  // The first touch only fixes where the turn starts. From 90 to 45 degrees is 45 to the right,
  // and against the limit of 90 that steers 45 / 90 = 0.5.
  hold({{1, onRim(90)}});
  hold({{1, onRim(60)}});
  hold({{1, onRim(45)}});
  EXPECT_NEAR(axis("Steer"), 0.5f, 1e-4f);
  EXPECT_NEAR(wheel->rotation, -45, 1e-3f) << "counter-clockwise on the screen, so a right turn is negative";
  EXPECT_NEAR(wheel->transform().localEulerAngles().z, 315, 1e-2f) << "its picture turns with it";
  // From the same start at 90 this is 45 degrees to the left, so the wheel passes through its
  // middle to the opposite half lock.
  hold({{1, onRim(135)}});
  EXPECT_NEAR(axis("Steer"), -0.5f, 1e-4f);
  EXPECT_NEAR(wheel->rotation, 45, 1e-3f);
  liftAll();
  EXPECT_EQ(axis("Steer"), 0) << "released, it springs back";
  EXPECT_EQ(wheel->rotation, 0);
  EXPECT_NEAR(wheel->transform().localEulerAngles().z, 0, 1e-2f);
}

TEST_F(OnScreenControls, TheWheelStopsAtItsLimitAndCountsTheTurnAcrossItsLeft) {
  // Down at the bottom, then clockwise (a right turn) up through the left, where the direction
  // wraps from -180 to 180.
  hold({{1, onRim(-90)}});
  // The turn is summed step by step: 30 + 30 + 25 + 10 + 25 = 120 degrees to the right. The step
  // from -175 to 175 must count as 10 degrees and not as 350 the other way.
  for (float a : {-120.0f, -150.0f, -175.0f, 175.0f, 150.0f}) hold({{1, onRim(a)}});
  EXPECT_NEAR(axis("Steer"), 1, 1e-5f) << "a 120 degree turn to the right is beyond the 90 degree limit";
  EXPECT_NEAR(wheel->rotation, -90, 1e-3f);
  // From 150 to -150 is 60 degrees back across the left. The sum goes from 120 to 60, and 60 / 90
  // gives two thirds; counting back from the limit of 90 would give only one third.
  hold({{1, onRim(-150)}});
  EXPECT_NEAR(axis("Steer"), 2.0f / 3.0f, 1e-4f) << "back by 60 degrees from the unclamped 120";
}

TEST_F(OnScreenControls, TheWheelsCentreGivesNoDirectionAndASecondFingerIsIgnored) {
  hold({{1, onRim(90)}});
  // This point lies about 1.4 units from the centre, where a tiny movement would swing the
  // direction wildly. Taken as a direction it would be -45 degrees, a turn of 135 that reaches
  // full lock.
  hold({{1, kWheel.center() + Vec2{1, -1}}});
  EXPECT_EQ(axis("Steer"), 0) << "a finger on the very centre does not turn the wheel";
  // The turn is still measured from the 90 degrees before the centre was crossed, so 45 gives half
  // lock as in a plain drag.
  hold({{1, onRim(45)}, {2, onRim(90)}});
  EXPECT_NEAR(axis("Steer"), 0.5f, 1e-4f);
  // Only the second finger moves here. If it counted, its 90 degrees to the right would change the
  // steering.
  hold({{1, onRim(45)}, {2, onRim(0)}});
  EXPECT_NEAR(axis("Steer"), 0.5f, 1e-4f) << "the second finger holds nothing";
}

TEST_F(OnScreenControls, AFingerBelongsToTheControlItWentDownOn) {
  // Went down on the road, slid onto the gas: it presses nothing.
  hold({{1, {640, 360}}});
  // The same id moves from the road onto the pedal, so this is a slide and not a new press.
  hold({{1, kGas.center()}});
  EXPECT_EQ(axis("Accelerate"), 0);
  // Went down on the gas, slid off it: the pedal stays held until the finger lifts.
  hold({{2, kGas.center()}});
  hold({{2, {640, 360}}});
  EXPECT_EQ(axis("Accelerate"), 1);
  hold({{2, kBrake.center()}});
  EXPECT_EQ(axis("Accelerate"), 1);
  EXPECT_EQ(axis("Brake"), 0) << "sliding onto another pedal does not press it";
  liftAll();
  EXPECT_EQ(axis("Accelerate"), 0);
  // A finger going from one arrow to the other switches the steering.
  hold({{3, kLeft.center()}});
  EXPECT_EQ(axis("Steer"), -1);
  hold({{3, kRight.center()}});
  EXPECT_EQ(axis("Steer"), 1);
  hold({{3, {640, 360}}});
  EXPECT_EQ(axis("Steer"), 1) << "off both arrows the last one stays held";
}

TEST_F(OnScreenControls, HiddenCoveredOrGoneControlsTakeNoFinger) {
  // A UI button over the gas pedal takes the finger instead.
  SceneObject& cover = box("Cover", {1100, 20, 60, 60});
  // An image with raycastTarget set stops the pointer, and together with the button it claims the
  // finger before the pedal beneath can. The cover spans x 1100 to 1160 and y 20 to 80, so (1120,
  // 40) is on it and (1200, 150) is on bare pedal.
  cover.getComponent<engine::Image>()->raycastTarget = true;
  cover.addComponent<engine::Button>();
  hold({{1, {1120, 40}}});
  EXPECT_EQ(axis("Accelerate"), 0);
  hold({{2, {1200, 150}}});
  EXPECT_EQ(axis("Accelerate"), 1) << "the uncovered part of the pedal still works";
  liftAll();

  // An inactive control takes nothing.
  SceneObject& brake = *t.world.findByName("Brake");
  brake.setActive(false);
  hold({{3, kBrake.center()}});
  EXPECT_EQ(axis("Brake"), 0);
  brake.setActive(true);
  // Finger 3 has stayed down since the pedal was hidden. Showing the pedal must not turn an old
  // touch into a press.
  hold({{3, kBrake.center()}});
  EXPECT_EQ(axis("Brake"), 0) << "the finger went down while the pedal was hidden";
  liftAll();

  // A control hidden while held lets go, for good.
  hold({{4, kBrake.center()}});
  EXPECT_FLOAT_EQ(axis("Brake"), 0.6f);
  // Hiding ends the hold itself, not just its output. When the pedal returns under the same
  // finger, only a new touch could press it.
  brake.setActive(false);
  hold({{4, kBrake.center()}});
  EXPECT_EQ(axis("Brake"), 0);
  brake.setActive(true);
  hold({{4, kBrake.center()}});
  EXPECT_EQ(axis("Brake"), 0);
}

TEST_F(OnScreenControls, AScreenOverTheHudTakesEveryFinger) {
  SceneObject& overlay = t.world.createObject("Overlay");
  // Sort order 1 places this canvas above the HUD. Its image has no button and still takes the
  // fingers, so a plain backdrop is enough to shut off the controls below.
  overlay.addComponent<engine::Canvas>().sortOrder = 1;
  engine::ensureRectTransform(overlay);
  overlay.addComponent<engine::Image>();
  hold({{1, kGas.center()}, {2, kRight.center()}, {3, kBoost.center()}});
  EXPECT_EQ(axis("Accelerate"), 0);
  EXPECT_EQ(axis("Steer"), 0);
  EXPECT_FALSE(held("Boost"));
}

TEST_F(OnScreenControls, AButtonShowsAsPressedOnceFromTheFrameAfterItIsHeld) {
  touchButton("Flip", {20, 600, 100, 50}, "Reset Rotation");
  // This first frame makes the button held. The press shows up in one of the following frames, so
  // the count starts after it and must reach 1, not 5.
  hold({{1, {50, 620}}});
  EXPECT_TRUE(held("Reset Rotation"));
  int presses = 0;
  for (int i = 0; i < 5; ++i) {
    hold({{1, {50, 620}}});
    if (t.world.input().buttonPressed("Reset Rotation")) ++presses;
  }
  EXPECT_EQ(presses, 1);
}

TEST_F(OnScreenControls, ANameNothingAsksForAnyMoreIsReleased) {
  auto& horn = touchButton("Horn", {20, 600, 100, 50}, "Horn");
  hold({{1, {50, 620}}});
  EXPECT_TRUE(held("Horn"));
  // The finger stays down, but the hidden button no longer asks for its name. The name has to be
  // released then, or it would stay held with nothing left to let it go.
  horn.object().setActive(false);
  hold({{1, {50, 620}}});
  EXPECT_FALSE(held("Horn"));
}

// --- the keyboard and the controller, alone and mixed with the screen

struct Source {
  const char* what;
  // Controller buttons are listed here too, under names that start with "pad.", because the input
  // state holds them as keys. Sticks and triggers go into rawAxes.
  std::vector<const char*> keys;
  std::map<std::string, float> rawAxes;
  std::map<std::string, float> axes; // expected touch-control axes (others 0)
  std::vector<std::string> buttons;  // expected held buttons (others released)
};

void PrintTo(const Source& s, std::ostream* os) { *os << s.what; }

// GoogleTest accepts only letters, digits and underscores in these names, so "left and right"
// becomes "left_and_right". Two rows of one suite must not end up with the same name. The cast is
// needed because isalnum is undefined for negative char values.
std::string sourceName(const ::testing::TestParamInfo<Source>& p) {
  std::string name;
  for (char ch : std::string(p.param.what)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
}

class DeviceMapping : public TouchTest, public ::testing::WithParamInterface<Source> {};

TEST_P(DeviceMapping, GivesTheTouchControlNames) {
  const Source& s = GetParam();
  SCOPED_TRACE(s.what);
  engine::InputState& in = t.world.input();
  for (const char* k : s.keys) in.setKeyHeld(k, true);
  for (const auto& [name, value] : s.rawAxes) in.setAxis(name, value);
  t.frames(1);
  // Goes through every known axis, not just the expected ones, so an input that also leaks into
  // another axis fails. The buttons below are checked the same way.
  for (const char* name : engine::touch_names::kAxes) {
    auto it = s.axes.find(name);
    EXPECT_NEAR(axis(name), it == s.axes.end() ? 0.0f : it->second, 1e-5f) << name;
  }
  for (const char* name : engine::touch_names::kButtons) {
    bool expected = std::find(s.buttons.begin(), s.buttons.end(), name) != s.buttons.end();
    EXPECT_EQ(held(name), expected) << name;
  }
}

// The row with both directions mixes an arrow key with a letter, so opposite keys must cancel
// across the two sets and not only within one.
INSTANTIATE_TEST_SUITE_P(
    Keyboard, DeviceMapping,
    ::testing::Values(Source{"up", {"up"}, {}, {{"Accelerate", 1}}, {}},
                      Source{"w", {"w"}, {}, {{"Accelerate", 1}}, {}}, Source{"down", {"down"}, {}, {{"Brake", 1}}, {}},
                      Source{"s", {"s"}, {}, {{"Brake", 1}}, {}}, Source{"left", {"left"}, {}, {{"Steer", -1}}, {}},
                      Source{"a", {"a"}, {}, {{"Steer", -1}}, {}}, Source{"right", {"right"}, {}, {{"Steer", 1}}, {}},
                      Source{"d", {"d"}, {}, {{"Steer", 1}}, {}}, Source{"left and right", {"left", "d"}, {}, {}, {}},
                      Source{"space", {"space"}, {}, {{"EBrake", 1}}, {}},
                      Source{"shift", {"shift"}, {}, {}, {"Boost"}}, Source{"r", {"r"}, {}, {}, {"Reset Rotation"}},
                      Source{"t", {"t"}, {}, {}, {"Reset Position"}}, Source{"e", {"e"}, {}, {}, {"Upshift"}},
                      Source{"q", {"q"}, {}, {}, {"Downshift"}},
                      Source{"a key nothing maps", {"z", "escape"}, {}, {}, {}}),
    sourceName);

// Sticks have a dead zone of 0.15, which hides resting values such as 0.1 and -0.12, while
// triggers pass unchanged, 0.4 staying 0.4. The right stick reads -1 when pushed up, so LookY has
// the opposite sign.
INSTANTIATE_TEST_SUITE_P(
    Controller, DeviceMapping,
    ::testing::Values(
        Source{"left stick right", {}, {{"pad.leftx", 1}}, {{"Steer", 1}}, {}},
        Source{"left stick left, past the dead zone", {}, {{"pad.leftx", -0.575f}}, {{"Steer", -0.5f}}, {}},
        Source{"left stick resting off centre", {}, {{"pad.leftx", 0.1f}, {"pad.rightx", -0.12f}}, {}, {}},
        Source{"d-pad right", {"pad.dpright"}, {}, {{"Steer", 1}}, {}},
        Source{"right trigger", {}, {{"pad.righttrigger", 0.8f}}, {{"Accelerate", 0.8f}}, {}},
        Source{"left trigger", {}, {{"pad.lefttrigger", 0.4f}}, {{"Brake", 0.4f}}, {}},
        Source{
            "right stick up and right", {}, {{"pad.rightx", 1}, {"pad.righty", -1}}, {{"LookX", 1}, {"LookY", 1}}, {}},
        Source{"right stick down", {}, {{"pad.righty", 1}}, {{"LookY", -1}}, {}},
        Source{"a", {"pad.a"}, {}, {}, {"Boost"}}, Source{"b", {"pad.b"}, {}, {{"EBrake", 1}}, {}},
        Source{"x", {"pad.x"}, {}, {{"EBrake", 1}}, {}}, Source{"y", {"pad.y"}, {}, {}, {"Reset Rotation"}},
        Source{"back", {"pad.back"}, {}, {}, {"Reset Position"}},
        Source{"shoulders", {"pad.rightshoulder", "pad.leftshoulder"}, {}, {}, {"Upshift", "Downshift"}}),
    sourceName);

TEST_F(OnScreenControls, EachAxisTakesTheStrongestSourceAndAButtonAnySource) {
  struct Case {
    const char* what;
    std::vector<Vec2> fingers;
    std::vector<const char*> keys;
    std::map<std::string, float> rawAxes;
    const char* name;
    float expected;
  };
  // Strength is the size without the sign, and sources are not added: -1 from the key beats 0.5
  // from the stick and is not softened to -0.5. On a tie, as with the right arrow at 1 and the
  // left key at -1, the screen wins.
  const Case cases[] = {
      {"keyboard brake beats the half pedal", {kBrake.center()}, {"down"}, {}, "Brake", 1},
      {"the half pedal beats a light trigger", {kBrake.center()}, {}, {{"pad.lefttrigger", 0.3f}}, "Brake", 0.6f},
      {"a full left key beats half a stick right", {}, {"left"}, {{"pad.leftx", 0.575f}}, "Steer", -1},
      {"the right arrow against the left key: the screen was asked first", {kRight.center()}, {"a"}, {}, "Steer", 1},
      {"the gas pedal and the key agree", {kGas.center()}, {"w"}, {{"pad.righttrigger", 0.5f}}, "Accelerate", 1},
  };
  int nextId = 1;
  engine::InputState& in = t.world.input();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Touch> fingers;
    for (Vec2 p : c.fingers) fingers.push_back({nextId++, p});
    for (const char* k : c.keys) in.setKeyHeld(k, true);
    for (const auto& [name, value] : c.rawAxes) in.setAxis(name, value);
    hold(fingers);
    EXPECT_FLOAT_EQ(axis(c.name), c.expected);
    // Keys and axes stay set until they are changed, so each case has to undo its own before the
    // next one starts.
    for (const char* k : c.keys) in.setKeyHeld(k, false);
    for (const auto& [name, value] : c.rawAxes) in.setAxis(name, 0);
    liftAll();
  }

  // The wheel turned right by half and the stick a little left: the wheel wins.
  in.setAxis("pad.leftx", -0.4f);
  // The stick at -0.4 gives (0.4 - 0.15) / 0.85, about 0.29 to the left, which is weaker than the
  // wheel's 0.5.
  hold({{50, onRim(90)}});
  hold({{50, onRim(45)}});
  EXPECT_NEAR(axis("Steer"), 0.5f, 1e-4f);

  in.setKeyHeld("shift", true);
  hold({{51, kBoost.center()}});
  EXPECT_TRUE(held("Boost"));
  liftAll();
  EXPECT_TRUE(held("Boost")) << "the key still holds it";
  in.setKeyHeld("shift", false);
  // Letting go of the key only changes the raw input; a frame has to run before the button's
  // published state follows.
  t.frames(1);
  EXPECT_FALSE(held("Boost"));
}

// Tested apart from the device rows: the row for "e" expects every axis in kAxes to be 0, so it
// cannot show that the shift names also work as axes.
TEST_F(TouchTest, ShiftButtonsAlsoGiveTheirHoldAxis) {
  engine::InputState& in = t.world.input();
  in.setKeyHeld("e", true);
  t.frames(1);
  EXPECT_EQ(axis("Upshift"), 1);
  EXPECT_EQ(axis("Downshift"), 0);
  in.setKeyHeld("e", false);
  t.frames(1);
  EXPECT_EQ(axis("Upshift"), 0);
}

// The part beyond 0.15 is divided by the remaining 0.85, so the value starts from 0 at the edge of
// the dead zone without a jump: 0.425 / 0.85 = 0.5. A raw 1.3 would give about 1.35 and is cut to
// 1.
TEST(StickValue, CutsTheDeadZoneAndStretchesTheRest) {
  EXPECT_EQ(engine::stickValue(0.15f), 0);
  EXPECT_EQ(engine::stickValue(-0.1f), 0);
  EXPECT_NEAR(engine::stickValue(0.575f), 0.5f, 1e-6f);
  EXPECT_NEAR(engine::stickValue(-1), -1, 1e-6f);
  EXPECT_NEAR(engine::stickValue(1.3f), 1, 1e-6f) << "a stick that reads past its range counts as full";
}

} // namespace
} // namespace rb::test
