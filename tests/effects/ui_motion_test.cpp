#include "effects/actor.h"
#include "effects/ui_motion.h"

#include "platform/tween/tween_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace rb::test {
namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

constexpr int kSecond = 60; // frames of 1/60 s

// A canvas on a 1280 x 720 screen with a panel whose children rest at odd places, so that a motion
// ending anywhere but its rest pose shows.
struct MotionScene {
  TestWorld t;
  engine::UiSystem& ui = t.world.addSystem(std::make_unique<engine::UiSystem>());
  engine::TweenSystem& tweens = t.world.addSystem(std::make_unique<engine::TweenSystem>());
  SceneObject& canvas = t.world.createObject("Canvas");
  SceneObject& panel = t.world.createObject("Panel", &canvas);
  SceneObject& a = t.world.createObject("A", &panel);
  SceneObject& b = t.world.createObject("B", &panel);
  const Vec3 restA{3, -4, 0};
  const Vec3 restB{-7, 11, 0};
  const Vec3 restScale{1, 1, 1};

  MotionScene() {
    ui.attach(t.world);
    canvas.addComponent<engine::Canvas>();
    engine::ensureRectTransform(canvas);
    engine::ensureRectTransform(panel).stretchFull();
    for (SceneObject* o : {&a, &b}) engine::ensureRectTransform(*o).place({0.5f, 0.5f}, {}, {100, 40});
    a.transform().setLocalPosition(restA);
    b.transform().setLocalPosition(restB);
    panel.setActive(false);
    t.frames(1);
  }
};

struct MotionCase {
  const char* name;
  std::function<engine::Component&(MotionScene&)> add;
  // True while the pose differs from the rest pose.
  std::function<bool(MotionScene&)> moved;
  bool startsAway; // a shake starts from its rest pose, swinging out
};

bool near(Vec3 p, Vec3 q) {
  return std::abs(p.x - q.x) < 1e-4f && std::abs(p.y - q.y) < 1e-4f && std::abs(p.z - q.z) < 1e-4f;
}

const MotionCase kMotions[] = {
    {"slide in", [](MotionScene& s) -> engine::Component& { return s.panel.addComponent<SlideIn>(); },
     [](MotionScene& s) {
       return !near(s.a.transform().localPosition(), s.restA) || !near(s.b.transform().localPosition(), s.restB);
     },
     true},
    {"pop in", [](MotionScene& s) -> engine::Component& { return s.a.addComponent<PopIn>(); },
     [](MotionScene& s) { return !near(s.a.transform().localScale(), s.restScale); }, true},
    {"shake", [](MotionScene& s) -> engine::Component& { return s.a.addComponent<Shake>(); },
     [](MotionScene& s) { return !near(s.a.transform().localPosition(), s.restA); }, false},
};

bool atRest(MotionScene& s) {
  return s.a.transform().localPosition() == s.restA && s.b.transform().localPosition() == s.restB &&
         s.a.transform().localScale() == s.restScale && s.panel.transform().localPosition() == Vec3{};
}

TEST(UiMotion, EachPlaysFromItsFirstDrawnFrameAndEndsExactlyAtRest) {
  for (const MotionCase& c : kMotions) {
    MotionScene s;
    c.add(s);
    s.panel.setActive(true);
    // Posed at once: the frame it comes on in is already the start of the motion.
    EXPECT_EQ(c.moved(s), c.startsAway) << c.name;
    s.t.frames(4);
    EXPECT_TRUE(c.moved(s)) << c.name;
    s.t.frames(kSecond / 2);
    EXPECT_TRUE(atRest(s)) << c.name;
  }
}

TEST(UiMotion, EachRunsWhileTheGameIsPausedAndTakesAtMostHalfASecond) {
  for (const MotionCase& c : kMotions) {
    MotionScene s;
    c.add(s);
    s.t.world.setTimeScale(0);
    s.panel.setActive(true);
    s.t.frames(kSecond / 2);
    EXPECT_TRUE(atRest(s)) << c.name;
  }
}

TEST(UiMotion, PutAwayHalfWayItRestsAndPlaysAgainFromTheSameRestNextTime) {
  for (const MotionCase& c : kMotions) {
    MotionScene s;
    c.add(s);
    s.panel.setActive(true);
    s.t.frames(5);
    s.panel.setActive(false);
    EXPECT_TRUE(atRest(s)) << c.name;
    s.panel.setActive(true);
    EXPECT_EQ(c.moved(s), c.startsAway) << c.name;
    // Shown again before it ended: still the same rest to come back to.
    s.t.frames(3);
    s.panel.setActive(false);
    s.panel.setActive(true);
    s.t.frames(kSecond);
    EXPECT_TRUE(atRest(s)) << c.name;
  }
}

TEST(UiMotion, APopOvershootsItsSizeOnTheWay) {
  MotionScene s;
  s.a.addComponent<PopIn>();
  s.panel.setActive(true);
  EXPECT_NEAR(s.a.transform().localScale().x, 0, 1e-6f);
  float largest = 0;
  for (int i = 0; i < kSecond / 2; ++i) {
    s.t.frames(1);
    largest = std::max(largest, s.a.transform().localScale().x);
  }
  EXPECT_GT(largest, 1.02f);
  EXPECT_EQ(s.a.transform().localScale().x, 1);
}

// The coin's flight and every other actor move aimed at a screen point put the pivot of a UI
// object's box there, through the boxes over it, with nothing copying transforms into the layout.
TEST(UiMotion, AnActorMoveLandsTheBoxPivotOnItsScreenPoint) {
  MotionScene s;
  s.ui.screenSize = {1080, 2400};
  s.panel.setActive(true);
  engine::RectTransform& holder = *s.panel.getComponent<engine::RectTransform>();
  holder.stretch({0.1f, 0.2f}, {0.6f, 0.9f});
  s.panel.transform().setLocalPosition({15, -25, 0});
  s.panel.transform().setLocalScale({1.5f, 1.5f, 1});
  auto& actor = s.b.addComponent<Quorvo::Actor::Actor>();
  const Vec3 from{100, 300, 0}, to{700, 1900, 0};
  actor.DoPositionTween(from, to, 0.5f, 0, engine::Ease::InExpo);
  const auto pivotOnScreen = [&] {
    const engine::RectTransform& rt = *s.b.getComponent<engine::RectTransform>();
    const engine::Rect r = s.ui.layoutRectOf(rt);
    return s.ui.screenAffineOf(rt).apply({r.x + r.width * rt.pivot.x, r.y + r.height * rt.pivot.y});
  };
  Vec2 start = pivotOnScreen();
  EXPECT_NEAR(start.x, from.x, 1e-2f);
  EXPECT_NEAR(start.y, from.y, 1e-2f);
  s.t.frames(kSecond);
  Vec2 end = pivotOnScreen();
  EXPECT_NEAR(end.x, to.x, 1e-2f);
  EXPECT_NEAR(end.y, to.y, 1e-2f);
}

} // namespace
} // namespace rb::test
