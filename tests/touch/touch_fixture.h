#pragma once

#include "platform/touch/touch_arrows.h"
#include "platform/touch/touch_axis.h"
#include "platform/touch/touch_button.h"
#include "platform/touch/touch_control_system.h"
#include "platform/touch/touch_steering_wheel.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rb::test {

using engine::Rect;
using engine::SceneObject;
using engine::Touch;
using engine::Vec2;

// A 1280 x 720 screen (one pixel per canvas unit) with a UiSystem and a TouchControlSystem, the
// HUD's canvas, and helpers that put controls on it and hold fingers down, a frame at a time.
class TouchTest : public ::testing::Test {
public:
  TouchTest() { ui.attach(t.world); }

  // A box at `r`, measured from the canvas's lower-left corner; like the HUD's images it does not
  // catch the pointer.
  SceneObject& box(const std::string& name, Rect r, SceneObject* parent = nullptr) {
    SceneObject& o = t.world.createObject(name, parent ? parent : &hud);
    engine::ensureRectTransform(o).place({0, 0}, {r.x, r.y}, {r.width, r.height});
    o.addComponent<engine::Image>().raycastTarget = false;
    return o;
  }
  template <class Control>
  Control& control(const std::string& name, Rect r) {
    return box(name, r).addComponent<Control>();
  }
  engine::TouchAxis& pedal(const std::string& name, Rect r, const std::string& axis, float value = 1) {
    auto& p = control<engine::TouchAxis>(name, r);
    p.axis = axis;
    p.value = value;
    return p;
  }
  engine::TouchButton& touchButton(const std::string& name, Rect r, const std::string& button) {
    auto& b = control<engine::TouchButton>(name, r);
    b.button = button;
    return b;
  }

  // The fingers held during the next frame, then that frame.
  void hold(std::vector<Touch> fingers) {
    t.world.input().setTouches(std::move(fingers));
    t.frames(1);
  }
  void liftAll() { hold({}); }

  float axis(const std::string& name) { return t.world.input().axis(name); }
  bool held(const std::string& name) { return t.world.input().buttonHeld(name); }

  TestWorld t;
  engine::UiSystem& ui = t.world.addSystem(std::make_unique<engine::UiSystem>());
  engine::TouchControlSystem& touch = t.world.addSystem(std::make_unique<engine::TouchControlSystem>());
  SceneObject& hud = makeCanvas();

private:
  SceneObject& makeCanvas() {
    SceneObject& o = t.world.createObject("Hud");
    o.addComponent<engine::Canvas>();
    engine::ensureRectTransform(o);
    return o;
  }
};

} // namespace rb::test
