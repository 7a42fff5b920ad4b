/*
 * Runs tweens in a small simulated world and checks object values, handle states and a journal of
 * actions after exact numbers of frames. A tween is started through the system and configured by
 * chained calls on its handle; running frames then moves it through delay, start action, passes
 * and completion action. With 60 frames to the second, durations turn into whole frame counts, so
 * a tween that ends one frame early or late fails a test.
 */
#include "platform/tween/tween_system.h"

#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "support/test_systems.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rb::test {
namespace {

using engine::Color;
using engine::Ease;
using engine::Quat;
using engine::SceneObject;
using engine::TweenHandle;
using engine::TweenSystem;
using engine::Vec3;

constexpr float kTol = 1e-4f;

// A world with one object and the tween system; frames are 1/60 s of real time.
struct TweenTest : ::testing::Test {
  // The world must be declared before the members below it, since their initialisers create the
  // box in it and look the system up in it.
  TestWorld t{{}, systems<TweenSystem>()};
  SceneObject& box = t.world.createObject("box");
  TweenSystem& tweens = TweenSystem::of(t.world);
  std::vector<std::string> journal;

  float x() const { return box.transform().localPosition().x; }
  // Builds an action that appends its name and the current frame, such as "done@60". The frame
  // count is read when the action runs, not when it is made. The name is captured by copy, but the
  // journal is reached through this, so the action must not run after the fixture is gone.
  std::function<void()> note(std::string what) {
    return [this, what] { journal.push_back(what + "@" + std::to_string(t.world.frameCount())); };
  }
};

TEST_F(TweenTest, OfFindsTheWorldsOneSystem) { EXPECT_EQ(&TweenSystem::of(t.world), &tweens); }

TEST_F(TweenTest, PositionArrivesAtItsDurationInGameTimeAndNotBefore) {
  TweenHandle h = tweens.moveLocal(box, {6, 0, 0}, 1.0f).setOnComplete(note("done"));
  t.frames(30);
  // 30 of 60 frames is half the way. After 59 frames x is about 5.9 and the tween must still be
  // active.
  EXPECT_NEAR(x(), 3.0f, kTol);
  t.frames(29);
  EXPECT_LT(x(), 6.0f);
  EXPECT_TRUE(h.isActive());
  EXPECT_TRUE(journal.empty());
  t.frames(1);
  // Compared exactly: the last frame has to land on the target itself, without a rounding
  // remainder.
  EXPECT_EQ(box.transform().localPosition(), (Vec3{6, 0, 0}));
  EXPECT_FALSE(h.isActive());
  EXPECT_EQ(journal, (std::vector<std::string>{"done@60"}));
}

TEST_F(TweenTest, TimeScaleStretchesAndStops) {
  // At a fifth of normal speed, one second of game time takes five real seconds, or 300 frames.
  // One frame before the end x is 6 * 299 / 300 = 5.98, which also shows that a tween with no ease
  // set is linear.
  t.world.setTimeScale(0.2);
  TweenHandle h = tweens.moveLocal(box, {6, 0, 0}, 1.0f);
  t.frames(299);
  EXPECT_TRUE(h.isActive());
  EXPECT_NEAR(x(), 6.0f * 299 / 300, kTol);
  t.frames(1);
  EXPECT_FALSE(h.isActive());
  EXPECT_FLOAT_EQ(x(), 6.0f);

  // With game time stopped, a tween of 0.1 s, normally six frames, neither moves nor ends however
  // many frames pass.
  t.world.setTimeScale(0);
  TweenHandle frozen = tweens.moveLocal(box, {0, 0, 0}, 0.1f);
  t.frames(100);
  EXPECT_TRUE(frozen.isActive());
  EXPECT_FLOAT_EQ(x(), 6.0f);
}

TEST_F(TweenTest, DelayHoldsTheValueAndTheStartAction) {
  TweenHandle h = tweens.moveLocal(box, {6, 0, 0}, 0.5f).setDelay(0.5f).setOnStart(note("start"));
  t.frames(29);
  EXPECT_FLOAT_EQ(x(), 0.0f);
  EXPECT_TRUE(journal.empty());
  // Frame 45 is 15 frames past the 30-frame delay and halfway through the 30-frame pass, hence x =
  // 3. The delay is added to the duration, so the end comes at frame 60.
  t.frames(16);
  EXPECT_EQ(journal, (std::vector<std::string>{"start@30"}));
  EXPECT_NEAR(x(), 3.0f, kTol);
  t.frames(15);
  EXPECT_FALSE(h.isActive());
  EXPECT_FLOAT_EQ(x(), 6.0f);
}

TEST_F(TweenTest, RepetitionEndsOnTheRightValue) {
  // A ping-pong repeat is a whole cycle out and back, so two repeats are four passes, 60 frames,
  // and end at the start value. A restart repeat is a single pass, so three take 45 frames and end
  // at the target. At frame 20 the second pass is a third done: 4 on the way back from 6, or 2
  // when starting again from 0.
  struct Case {
    const char* name;
    bool pingPong;
    int repeats;
    int frames;
    float expectedX;
    bool active;
  };
  // Pass length 0.25 s = 15 frames, towards x = 6.
  const Case cases[] = {
      {"ping-pong at the far end", true, 2, 15, 6.0f, true},  {"ping-pong on the way back", true, 2, 20, 4.0f, true},
      {"ping-pong after one cycle", true, 2, 30, 0.0f, true}, {"ping-pong after two cycles", true, 2, 60, 0.0f, false},
      {"restart jumps back", false, 3, 20, 2.0f, true},       {"restart after three passes", false, 3, 45, 6.0f, false},
      {"restart of one pass", false, 1, 15, 6.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& o = t.world.createObject(c.name);
    int completions = 0;
    TweenHandle h = tweens.moveLocal(o, {6, 0, 0}, 0.25f).setOnComplete([&] { ++completions; });
    if (c.pingPong) h.setPingPong(c.repeats);
    else h.setRestart(c.repeats);
    t.frames(c.frames);
    EXPECT_NEAR(o.transform().localPosition().x, c.expectedX, kTol);
    EXPECT_EQ(h.isActive(), c.active);
    // Finishing a pass or a cycle does not count as completion; the action runs once, when the
    // last repeat ends.
    EXPECT_EQ(completions, c.active ? 0 : 1);
    // Unfinished tweens must go before the next case runs its frames: their completion action
    // refers to this iteration's local counter, which is about to go out of scope.
    h.cancel();
  }
}

TEST_F(TweenTest, EndlessRepetitionNeverCompletes) {
  SceneObject& other = t.world.createObject("other");
  int completions = 0;
  // Endless repetition is asked for with -1 here and by leaving the count out for the restart
  // below.
  TweenHandle pingPong = tweens.moveLocal(box, {6, 0, 0}, 0.1f).setPingPong(-1).setOnComplete([&] { ++completions; });
  TweenHandle restart = tweens.moveLocal(other, {6, 0, 0}, 0.1f).setRestart().setOnComplete([&] { ++completions; });
  t.frames(603); // 100 passes and a half
  EXPECT_TRUE(pingPong.isActive());
  EXPECT_TRUE(restart.isActive());
  EXPECT_EQ(completions, 0);
  // A pass is 6 frames, so 603 frames are 100.5 passes. Pass 101 of the ping-pong heads outwards
  // again, so both kinds are halfway to 6.
  EXPECT_NEAR(x(), 3.0f, 1e-3f);
  EXPECT_NEAR(other.transform().localPosition().x, 3.0f, 1e-3f);
}

TEST_F(TweenTest, ActionsComeAfterTheDelayAndOnceAfterTheLastCycle) {
  tweens.moveLocal(box, {6, 0, 0}, 0.25f)
      .setDelay(0.5f)
      .setPingPong(2)
      .setOnStart(note("start"))
      .setOnComplete(note("complete"));
  t.frames(200);
  // Two cycles of 30 frames follow the 30-frame delay: 30 + 60 = 90. The delay is not waited out
  // again between cycles, nor does the start action repeat.
  EXPECT_EQ(journal, (std::vector<std::string>{"start@30", "complete@90"}));
}

TEST_F(TweenTest, StartValueIsReadAfterTheStartAction) {
  tweens.moveLocal(box, {6, 0, 0}, 1.0f).setDelay(0.5f).setOnStart([this] {
    box.transform().setLocalPosition({-6, 0, 0});
  });
  t.frames(60);
  // The action moves the box to -6 at frame 30, and half a second later the tween is midway
  // between -6 and 6. Had the start value been taken at creation or just before the action, x
  // would be 3.
  EXPECT_NEAR(x(), 0.0f, kTol);
}

TEST_F(TweenTest, CompletionActionCanBeReplacedThroughTheHandle) {
  TweenHandle h = tweens.moveLocal(box, {6, 0, 0}, 0.5f).setOnComplete(note("first"));
  t.frames(10);
  // The tween is already running, so its handle must still accept changes; the replaced action
  // must not run as well.
  h.setOnComplete(note("second"));
  t.frames(40);
  EXPECT_EQ(journal, (std::vector<std::string>{"second@30"}));
  // A finished tween's handle is inert.
  h.setOnComplete(note("late")).setDelay(1).cancel();
  EXPECT_FALSE(h.isActive());
  EXPECT_FALSE(TweenHandle{}.isActive());
}

TEST_F(TweenTest, TweenStartedByACompletionActionRunsItsFullDuration) {
  tweens.moveLocal(box, {6, 0, 0}, 0.5f).setOnComplete([this] {
    // Started from inside the system's own completion step at frame 30. The new tween must not
    // also be advanced in that frame, or it would end at frame 59 instead of 60.
    tweens.moveLocal(box, {0, 0, 0}, 0.5f).setOnComplete(note("back"));
  });
  t.frames(59);
  EXPECT_GT(x(), 0.0f);
  t.frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"back@60"}));
}

TEST_F(TweenTest, CancellingRunsNoCompletionAction) {
  SceneObject& other = t.world.createObject("other");
  TweenHandle a = tweens.moveLocal(box, {6, 0, 0}, 1.0f).setOnComplete(note("a"));
  // Still waiting out its two-second delay when cancelled, so not even its start action may run
  // and the scale stays at one.
  TweenHandle b = tweens.scaleTo(box, {2, 2, 2}, 1.0f).setDelay(2).setOnStart(note("b start")).setOnComplete(note("b"));
  TweenHandle c = tweens.moveLocal(other, {6, 0, 0}, 1.0f).setOnComplete(note("c"));
  TweenHandle d = tweens.scaleTo(other, {2, 2, 2}, 1.0f).setOnComplete(note("d"));
  t.frames(30);
  // Ends both tweens of the box, whatever they animate, while those of the other object carry on;
  // d is then cancelled alone through its handle.
  tweens.cancelAll(box);
  d.cancel();
  EXPECT_FALSE(a.isActive());
  EXPECT_FALSE(b.isActive());
  EXPECT_FALSE(d.isActive());
  EXPECT_TRUE(c.isActive());
  t.frames(200);
  EXPECT_EQ(journal, (std::vector<std::string>{"c@60"}));
  // Cancelling leaves the value where the tween had brought it at frame 30, neither put back to 0
  // nor moved on to 6.
  EXPECT_NEAR(x(), 3.0f, kTol);
  EXPECT_EQ(box.transform().localScale(), Vec3::one());
  EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, DestroyedObjectEndsItsTweensSilently) {
  SceneObject& child = t.world.createObject("child", &box);
  TweenHandle h = tweens.moveLocal(child, {6, 0, 0}, 1.0f).setOnComplete(note("done"));
  TweenHandle own = tweens.moveLocal(box, {6, 0, 0}, 1.0f).setOnComplete(note("own"));
  t.frames(10);
  // Destroying the parent takes the child with it, so the tweens of both must end. The handles are
  // checked before another frame runs: they have to report this at once.
  t.world.destroy(box);
  EXPECT_FALSE(h.isActive());
  EXPECT_FALSE(own.isActive());
  t.frames(100);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, ScaleRotationAndSpin) {
  SceneObject& turner = t.world.createObject("turner");
  SceneObject& spinner = t.world.createObject("spinner");
  turner.transform().setLocalEulerAngles({0, 90, 0});
  spinner.transform().setLocalEulerAngles({0, 90, 0});
  tweens.scaleTo(box, {3, 1, 2}, 1.0f);
  tweens.rotateTo(turner, {0, 0, 90}, 1.0f);
  TweenHandle spin = tweens.spin(spinner, -360, 1.0f).setRestart();
  // Taken before a frame has run, as the orientation from which the turns below are measured.
  const Quat start = spinner.transform().localRotation();

  t.frames(15);
  // A quarter of -360 degrees is -90. The turn is multiplied on the right of the start rotation,
  // which makes it a turn about the object's own axis. A full turn ends in the orientation it
  // began with, so blending between the two end rotations would show no movement.
  EXPECT_NEAR(engine::angleBetween(spinner.transform().localRotation(), start * Quat::axisAngle(Vec3::forward(), -90)),
              0.0f, 0.05f);
  // Spinning about the local forward axis keeps the forward direction.
  EXPECT_NEAR(engine::distance(spinner.transform().forward(), start * Vec3::forward()), 0.0f, kTol);

  t.frames(45);
  EXPECT_EQ(box.transform().localScale(), (Vec3{3, 1, 2}));
  EXPECT_NEAR(engine::angleBetween(turner.transform().localRotation(), Quat::euler(0, 0, 90)), 0.0f, 0.05f);
  t.frames(30); // one and a half passes: restarting from the start, half a turn on
  EXPECT_NEAR(engine::angleBetween(spinner.transform().localRotation(), start * Quat::axisAngle(Vec3::forward(), 180)),
              0.0f, 0.05f);
  EXPECT_TRUE(spin.isActive());
}

TEST_F(TweenTest, ImageColourAndCanvasGroupAlpha) {
  auto& image = box.addComponent<engine::Image>();
  auto& group = box.addComponent<engine::CanvasGroup>();
  image.color = {1, 1, 1, 1};
  tweens.colorTo(image, {0, 0.5f, 1, 0}, 1.0f).setEase(Ease::InQuad);
  TweenHandle fade = tweens.alphaTo(group, 0.0f, 0.5f).setPingPong(1);
  t.frames(30);
  // InQuad gives 0.25 at half time. Red goes from 1 to 0 and reads 1 - 0.25 = 0.75; green goes
  // from 1 to 0.5 and reads 1 - 0.5 * 0.25 = 0.875.
  EXPECT_NEAR(image.color.r, 0.75f, kTol);
  EXPECT_NEAR(image.color.g, 0.875f, kTol);
  EXPECT_NEAR(image.color.a, 0.75f, kTol);
  // One ping-pong cycle of two 30-frame passes: the fade is at its far end now and back at 1 at
  // frame 60, the frame on which the colour arrives.
  EXPECT_NEAR(group.alpha, 0.0f, kTol);
  t.frames(30);
  EXPECT_EQ(image.color, (Color{0, 0.5f, 1, 0}));
  EXPECT_FLOAT_EQ(group.alpha, 1.0f);
  EXPECT_FALSE(fade.isActive());
}

} // namespace
} // namespace rb::test
