/*
 * Builds small UI scenes for tests and drives them with queued pointer events. The helpers create
 * objects in a TestWorld, the UiSystem handles the input when a frame runs, and clicked buttons
 * append their names to `clicks`, which tests read or clear.
 */
#pragma once

#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rb::test {

using engine::Button;
using engine::Canvas;
using engine::CanvasGroup;
using engine::Image;
using engine::PointerEvent;
using engine::Rect;
using engine::RectTransform;
using engine::SceneObject;
using engine::Text;
using engine::UiSystem;
using engine::Vec2;

inline void expectRectNear(const Rect& actual, const Rect& expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.width, expected.width, tolerance);
  EXPECT_NEAR(actual.height, expected.height, tolerance);
}

// A world with a UiSystem on a 1280 x 720 screen (one pixel per canvas unit) and helpers that
// build canvases, boxes and labelled buttons that journal their clicks by name.
struct UiScene {
  UiScene() { ui.attach(t.world); }
  // Not copyable: `ui` refers into this object's own world and the click handlers hold its `this`.
  UiScene(const UiScene&) = delete;
  UiScene& operator=(const UiScene&) = delete;

  SceneObject& canvas(const std::string& name, int sortOrder = 0) {
    SceneObject& o = t.world.createObject(name);
    o.addComponent<Canvas>().sortOrder = sortOrder;
    engine::ensureRectTransform(o);
    return o;
  }
  // A box at `r`, measured from the parent box's lower-left corner.
  SceneObject& box(SceneObject& parent, const std::string& name, Rect r) {
    SceneObject& o = t.world.createObject(name, &parent);
    // Anchored at the parent's lower-left corner, so `r` is an offset from there plus a size.
    engine::ensureRectTransform(o).place({0, 0}, {r.x, r.y}, {r.width, r.height});
    return o;
  }
  Image& image(SceneObject& parent, const std::string& name, Rect r) {
    return box(parent, name, r).addComponent<Image>();
  }
  Button& button(SceneObject& parent, const std::string& name, Rect r) {
    SceneObject& o = box(parent, name, r);
    o.addComponent<Image>();
    Button& b = o.addComponent<Button>();
    // The name is captured by value, since the handler outlives this call.
    b.onClick.addRuntime([this, name] { clicks.push_back(name); });
    // The label is the button's first child; tests reach it as `child(0)`.
    SceneObject& label = t.world.createObject("Label", &o);
    engine::ensureRectTransform(label).stretchFull();
    label.addComponent<Text>(name);
    return b;
  }

  // Only queues the event; nothing reacts until a frame runs.
  void press(Vec2 px) { t.world.input().queuePointer({PointerEvent::Kind::Press, px}); }
  void release(Vec2 px) { t.world.input().queuePointer({PointerEvent::Kind::Release, px}); }
  // Press and release in one frame.
  void tap(Vec2 px) {
    press(px);
    release(px);
    t.frames(1);
  }

  TestWorld t;
  // Initialized from `t`, so it must stay declared after it.
  UiSystem& ui = t.world.addSystem(std::make_unique<UiSystem>());
  std::vector<std::string> clicks;
};

// Public inheritance lets table-driven setups call the helpers through a `UiTest&`.
class UiTest : public ::testing::Test, public UiScene {};

} // namespace rb::test
