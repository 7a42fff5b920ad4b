/*
 * Runs two HUD looks frame by frame in a test world: a glow whose alpha answers drops of a fill
 * bar, and a box that swaps between two placements with the screen's shape. The glow tests share
 * one scene; each changes the bar's fill, steps a frame so the component can see it, then reads
 * the flash image's alpha. The placement test changes the UI system's screen size, steps a frame
 * and compares the box's rectangle on the canvas.
 */
#include "game_flow/hit_flash.h"
#include "game_flow/upright_place.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <memory>

namespace rb::test {
namespace {

// A health bar with its flash, the flash's glow read after each step of the bar.
struct FlashScene {
  TestWorld t;
  engine::Image* bar = nullptr;
  engine::Image* flash = nullptr;
  HitFlash* hit = nullptr;

  FlashScene() {
    engine::SceneObject& frame = t.world.createObject("Frame");
    bar = &t.world.createObject("Bar", &frame).addComponent<engine::Image>();
    bar->type = engine::ImageType::Filled;
    flash = &t.world.createObject("Flash", &frame).addComponent<engine::Image>();
    flash->color = {1, 1, 1, 0};
    hit = &frame.addComponent<HitFlash>();
    hit->bar = *bar;
    hit->flash = *flash;
    hit->seconds = 0.5;
    // One frame passes with the bar untouched, so a test's first change of the fill comes after a
    // frame at rest.
    t.frames(1);
  }
  // Waits by game time, so slow motion takes more frames. The 1e-9 absorbs rounding in the summed
  // steps, which could otherwise cost one frame more. At time scale 0 the loop would not end.
  void runGame(double seconds) {
    const double end = t.world.gameTime() + seconds;
    while (t.world.gameTime() + 1e-9 < end) t.frames(1);
  }
};

TEST(HitFlash, GlowsWhenTheBarDropsAndFadesOverGameTime) {
  FlashScene s;
  EXPECT_EQ(s.flash->color.a, 0) << "a full bar at rest";
  s.bar->setFillAmount(0.8f);
  s.t.frames(1);
  EXPECT_GT(s.flash->color.a, 0.8f) << "just hit";
  const float early = s.flash->color.a;
  s.runGame(0.25);
  EXPECT_LT(s.flash->color.a, early);
  EXPECT_GT(s.flash->color.a, 0);
  // 0.25 + 0.3 = 0.55 s, past the 0.5 s set in the scene, so the alpha must be exactly 0.
  s.runGame(0.3);
  EXPECT_EQ(s.flash->color.a, 0) << "faded out after its time";
}

TEST(HitFlash, SlowMotionStretchesTheGlow) {
  FlashScene s;
  s.t.world.setTimeScale(0.2);
  s.bar->setFillAmount(0.5f);
  s.t.frames(1);
  s.t.frames(30); // half a second of real time, a tenth of game time
  // 0.1 s of the 0.5 s fade is a fifth, so over half the glow is left; counted in real time the
  // fade would be over.
  EXPECT_GT(s.flash->color.a, 0.5f);
}

TEST(HitFlash, ARefillOrAStillBarNeverGlows) {
  FlashScene s;
  s.bar->setFillAmount(0.4f);
  s.t.frames(1);
  s.runGame(1);
  ASSERT_EQ(s.flash->color.a, 0);
  s.bar->setFillAmount(1);
  s.t.frames(1);
  EXPECT_EQ(s.flash->color.a, 0) << "a refill";
  s.t.frames(20);
  EXPECT_EQ(s.flash->color.a, 0) << "unchanged";
}

TEST(HitFlash, ABarAlreadyLowWhenShownIsNoHit) {
  FlashScene s;
  s.hit->object().setActive(false);
  // The drop from full to 0.3 happens while the component's object is inactive.
  s.bar->setFillAmount(0.3f);
  s.t.frames(1);
  s.hit->object().setActive(true);
  s.t.frames(1);
  EXPECT_EQ(s.flash->color.a, 0);
}

struct PlaceCase {
  const char* name;
  engine::Vec2 screen; // (px)
  bool upright;
};

// A box built for landscape at the bottom right takes its upright place on a tall screen, and its
// own again when the screen turns back; a box that turns about its centre keeps that pivot.
TEST(UprightPlace, TakesItsUprightPlaceOnlyOnATallScreen) {
  const PlaceCase cases[] = {
      {"16:9", {1280, 720}, false},     {"4:3", {1024, 768}, false},   {"21:9", {2520, 1080}, false},
      {"portrait", {1080, 2400}, true}, {"square", {900, 900}, false}, {"tall tablet", {768, 1024}, true},
  };
  TestWorld t;
  auto& ui = t.world.addSystem(std::make_unique<engine::UiSystem>());
  ui.attach(t.world);
  engine::SceneObject& canvas = t.world.createObject("Canvas");
  canvas.addComponent<engine::Canvas>();
  engine::ensureRectTransform(canvas);
  engine::SceneObject& box = t.world.createObject("Box", &canvas);
  auto& rt = engine::ensureRectTransform(box);
  rt.place({1, 0}, {-30, 40}, {100, 80});
  rt.pivot = {0.5f, 0.5f};
  // Moving the pivot from the corner to the centre needs half of 100 x 80 as a shift, so the box
  // stays 30 from the right and 40 up.
  rt.anchoredPosition = rt.anchoredPosition + engine::Vec2{-50, 40};
  const engine::Rect wide = rt.rectInCanvas();
  box.addComponent<UprightPlace>().at({0, 0}, {20, 300}, {120, 60});
  for (const PlaceCase& k : cases) {
    ui.screenSize = k.screen;
    t.frames(1);
    const engine::Rect r = rt.rectInCanvas();
    EXPECT_EQ(UprightPlace::upright(t.world), k.upright) << k.name;
    if (k.upright) {
      EXPECT_FLOAT_EQ(r.x, 20) << k.name;
      EXPECT_FLOAT_EQ(r.y, 300) << k.name;
      EXPECT_FLOAT_EQ(r.width, 120) << k.name;
      EXPECT_FLOAT_EQ(r.height, 60) << k.name;
    } else {
      const engine::Vec2 canvasSize = engine::canvasSizeFor(k.screen);
      EXPECT_FLOAT_EQ(r.x + r.width, canvasSize.x - 30) << k.name;
      EXPECT_FLOAT_EQ(r.y, 40) << k.name;
      EXPECT_FLOAT_EQ(r.width, wide.width) << k.name;
    }
    EXPECT_EQ(rt.pivot, (engine::Vec2{0.5f, 0.5f})) << k.name;
  }
}

} // namespace
} // namespace rb::test
