/*
 * Checks the material picker by reading the controls it draws and clicking them by their text. A
 * click is queued in the recording GUI, the next frame's pass hands it to the picker, and the
 * picker gives the chosen material to the renderers of its models. Since that pass may have drawn
 * some controls before the change, tests run one more frame before reading the new state from the
 * calls. The last test uses the recording GUI alone, to pin down how long a click lives.
 */
#include "effects/gui.h"

#include "platform/gui/gui_system.h"
#include "platform/gui/recording_gui.h"
#include "platform/render/renderer.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/ui_system.h"
#include "support/test_systems.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rb::test {
namespace {

using engine::GuiCall;
using Kind = engine::GuiCall::Kind;

// A fatal assertion leaves only this function, so a missing control is reported without reading
// through null, and the calling test goes on.
void expectBox(const GuiCall* call, engine::GuiRect box) {
  ASSERT_NE(call, nullptr);
  EXPECT_FLOAT_EQ(call->box.x, box.x);
  EXPECT_FLOAT_EQ(call->box.y, box.y);
  EXPECT_FLOAT_EQ(call->box.width, box.width);
  EXPECT_FLOAT_EQ(call->box.height, box.height);
}

// A picker of `count` materials m0, m1, … for two models, drawn through the recording GUI (the
// world draws, so that the onGui pass runs) on a screen of the given size.
struct Picker {
  TestWorld t{{}, systems<engine::UiSystem, engine::GuiSystem, engine::TweenSystem>()};
  engine::UiSystem& ui = t.world.require<engine::UiSystem>();
  Gui& gui = t.world.createObject("SkyPicker").addComponent<Gui>();
  std::vector<engine::Renderer*> renderers;
  std::shared_ptr<const engine::Material> original = std::make_shared<const engine::Material>();

  explicit Picker(int count, engine::Vec2 screen = {1280, 720}) {
    ui.attach(t.world);
    ui.screenSize = screen;
    t.world.setHeadless(false);
    for (int i = 0; i < count; ++i) {
      gui.mats.push_back(std::make_shared<const engine::Material>(engine::Material{'m' + std::to_string(i), {}}));
    }
    // Both renderers start with a material that is not in the picker's list, so a test can tell
    // "nothing applied" from "material 0 applied".
    for (const char* name : {"Sky", "Ball"}) {
      auto& r = t.world.createObject(name).addComponent<engine::Renderer>();
      r.material = original;
      renderers.push_back(&r);
      gui.models.emplace_back(r.object());
    }
    // This first pass records the calls that a test can read before it clicks anything.
    t.frames(1);
  }
  engine::RecordingGui& rec() { return *engine::GuiSystem::of(t.world).recording(); }
  void click(const std::string& text) {
    rec().click(text);
    t.frames(1);
  }
  const GuiCall* find(Kind kind, const std::string& text) { return rec().find(kind, text); }
  std::string label() {
    for (const auto& c : rec().calls())
      if (c.kind == Kind::Label) return c.text;
    return "";
  }
};

TEST(GuiTest, StartsOnTheFirstMaterialWithPrevAndNextAndAppliesNothing) {
  Picker p(3);
  EXPECT_EQ(p.label(), "Skysphere : m0");
  // On 1280 x 720 the label starts 75 left of the middle, 640 - 75 = 565, and the toggle 50 left
  // of it, 590. The toggle sits on the bottom edge, 720 - 30 = 690, and Next ends 5 short of the
  // right edge.
  expectBox(p.find(Kind::Label, "Skysphere : m0"), {565, 10, 200, 30});
  expectBox(p.find(Kind::Toggle, "Toogle buttons"), {590, 690, 200, 30});
  expectBox(p.find(Kind::Button, "Prev"), {5, 5, 50, 30});
  expectBox(p.find(Kind::Button, "Next"), {1225, 5, 50, 30});
  EXPECT_EQ(p.find(Kind::Button, "m0"), nullptr);
  EXPECT_FALSE(p.find(Kind::Toggle, "Toogle buttons")->on);
  for (auto* r : p.renderers) EXPECT_EQ(r->material, p.original);
}

TEST(GuiTest, HalfTheScreenIsAWholePixel) {
  // Half of 1001 is taken as 500, not 500.5, so the label is at 500 - 75 = 425 and the toggle at
  // 450.
  Picker p(1, {1001, 601});
  expectBox(p.find(Kind::Label, "Skysphere : m0"), {425, 10, 200, 30});
  expectBox(p.find(Kind::Toggle, "Toogle buttons"), {450, 571, 200, 30});
  expectBox(p.find(Kind::Button, "Next"), {946, 5, 50, 30});
}

TEST(GuiTest, PrevAndNextWrapAround) {
  struct Case {
    std::vector<std::string> clicks;
    int sky;
  };
  // With five materials, Prev from 0 lands on 4 and a fifth Next returns to 0. The last case goes
  // 0, 4, 3, 4.
  const std::vector<Case> cases = {
      {{"Prev"}, 4},
      {{"Next"}, 1},
      {{"Next", "Next", "Next", "Next"}, 4},
      {{"Next", "Next", "Next", "Next", "Next"}, 0},
      {{"Prev", "Prev", "Next"}, 4},
  };
  for (const Case& c : cases) {
    Picker p(5);
    for (const auto& k : c.clicks) p.click(k);
    EXPECT_EQ(p.gui.sky(), c.sky) << c.clicks.size() << " clicks";
    p.t.frames(1);
    EXPECT_EQ(p.label(), "Skysphere : m" + std::to_string(c.sky));
    for (auto* r : p.renderers) EXPECT_EQ(r->material, p.gui.mats[static_cast<std::size_t>(c.sky)]);
  }
}

TEST(GuiTest, OneMaterialWrapsOntoItself) {
  Picker p(1);
  p.click("Next");
  EXPECT_EQ(p.gui.sky(), 0);
  // The index stays 0, yet the click still applies the material, which replaces the original one.
  EXPECT_EQ(p.renderers[0]->material, p.gui.mats[0]);
}

// Five materials: two buttons on the left, three on the right, each row 30 pixels apart.
TEST(GuiTest, ToggleShowsTheListSplitInHalves) {
  Picker p(5);
  p.click("Toogle buttons");
  EXPECT_TRUE(p.gui.showsList());
  // The recorded `on` is the value passed into the toggle, so the new state shows up only in the
  // pass after the click.
  p.t.frames(1);
  EXPECT_TRUE(p.find(Kind::Toggle, "Toogle buttons")->on);
  EXPECT_EQ(p.find(Kind::Button, "Prev"), nullptr);
  EXPECT_EQ(p.find(Kind::Button, "Next"), nullptr);
  // Five halves to two on the left, and the right column starts again at the top: m2 is at y 10
  // and m4 at 10 + 2 * 30 = 70. The right column's x is 1280 - 120 = 1160.
  const std::vector<engine::GuiRect> boxes = {
      {10, 10, 110, 20}, {10, 40, 110, 20}, {1160, 10, 110, 20}, {1160, 40, 110, 20}, {1160, 70, 110, 20}};
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const GuiCall* b = p.find(Kind::Button, 'm' + std::to_string(i));
    expectBox(b, boxes[i]);
    EXPECT_EQ(b->tint, (engine::Color{1, 0.75f, 0.5f, 1}));
  }
  // The buttons' tint must not carry over to the label, which stays white.
  EXPECT_EQ(p.find(Kind::Label, "Skysphere : m0")->tint, (engine::Color{1, 1, 1, 1}));

  p.click("m3");
  EXPECT_EQ(p.gui.sky(), 3);
  for (auto* r : p.renderers) EXPECT_EQ(r->material, p.gui.mats[3]);
  p.click("Toogle buttons");
  EXPECT_FALSE(p.gui.showsList());
  p.t.frames(1);
  EXPECT_NE(p.find(Kind::Button, "Prev"), nullptr);
  EXPECT_EQ(p.label(), "Skysphere : m3");
}

TEST(GuiTest, ModelsWithoutARendererArePassedOver) {
  Picker p(2);
  p.gui.models.emplace_back(p.t.world.createObject("Bare"));
  p.click("Next");
  EXPECT_EQ(p.renderers[1]->material, p.gui.mats[1]);
}

TEST(GuiTest, HeadlessRunsHaveNoGuiPass) {
  Picker p(2);
  p.t.world.setHeadless(true);
  p.click("Next");
  EXPECT_EQ(p.gui.sky(), 0);
  // The constructor's frame did record a pass, so an empty list means that the old calls are gone
  // as well.
  EXPECT_TRUE(p.rec().calls().empty());
}

// A click waits for the next pass; one that pass leaves untaken is dropped.
TEST(RecordingGuiTest, ClicksLastOnePass) {
  engine::RecordingGui g;
  g.click("A");
  g.startFrame({800, 600});
  EXPECT_EQ(g.screenSize(), (engine::Vec2{800, 600}));
  EXPECT_FALSE(g.button({}, "B"));
  EXPECT_TRUE(g.toggle({}, true, "T"));
  // "A" was not asked for in the pass just ended, so starting the next one discards it.
  g.startFrame({800, 600});
  EXPECT_FALSE(g.button({}, "A"));

  g.click("T");
  g.click("A");
  g.startFrame({800, 600});
  EXPECT_FALSE(g.toggle({}, true, "T"));
  EXPECT_TRUE(g.button({}, "A"));
  // The first button took the click, so a second one with the same text in the same pass gets
  // none.
  EXPECT_FALSE(g.button({}, "A"));
  ASSERT_EQ(g.calls().size(), 3u);
  // The toggle returned false, but its record keeps the true it was given.
  EXPECT_TRUE(g.calls()[0].on);
}

} // namespace
} // namespace rb::test
