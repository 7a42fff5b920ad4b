/*
 * Plays an Actor's scale, rotation, position and colour animations on a UI object and checks
 * values, events and running tweens at exact frames. Scene supplies the object and counts OnStart
 * and OnStop. A test fills ActorData, calls PerformActing or PerformReverseActing, and advances
 * time in frames of 1/60 s, so a pass of 0.5 s is 30 frames. The settings pick the kind of run:
 * IsOnce for a single pass, IsLoop or a count for repeats. Further tests cover automatic play,
 * cancelling, the direct position tween and copies.
 */
#include "effects/actor.h"

#include "platform/tween/tween_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "support/test_systems.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <string>

namespace rb::test {
namespace {

using engine::Color;
using engine::Quat;
using engine::SceneObject;
using engine::TweenSystem;
using engine::Vec3;
using Quorvo::Actor::ActingType;
using Quorvo::Actor::Actor;
using Quorvo::Actor::LoopType;
using Quorvo::Actor::Vector4;

constexpr float kTol = 1e-3f;
// Frames of 1/60 s.
constexpr int kSecond = 60;

// A UI object under a shifted parent, so that world and local positions differ, with an image, a
// canvas group and an actor whose events are counted.
struct Scene {
  // The members below are created from this world and from each other, so their order matters:
  // world, parent, object, then its components.
  TestWorld t{{}, systems<TweenSystem>()};
  SceneObject& parent = t.world.createObject("panel");
  SceneObject& ui = t.world.createObject("ui", &parent);
  engine::Image& image = ui.addComponent<engine::Image>();
  engine::CanvasGroup& group = ui.addComponent<engine::CanvasGroup>();
  Actor& actor = ui.addComponent<Actor>();
  int starts = 0;
  int stops = 0;

  Scene() {
    ui.addComponent<engine::RectTransform>();
    parent.transform().setLocalPosition({100, 50, 0});
    actor.OnStart.addRuntime([this] { ++starts; });
    actor.OnStop.addRuntime([this] { ++stops; });
    // A default ActorData is inactive, and an inactive actor ignores both directions of play.
    actor.ActorData.IsActive = true;
    actor.ActorData.Time = 0.5f;
  }

  // Position settings give x and y as fractions of the screen and z as it is, so this converts a
  // setting into the world position it should lead to.
  Vec3 screen(float fx, float fy, float z) const {
    engine::Vec2 s = engine::screenSizeOf(t.world);
    return {s.x * fx, s.y * fy, z};
  }
  Vec3 scale() const { return ui.transform().localScale(); }
  Vec3 worldPos() const { return ui.transform().position(); }
  std::size_t running() { return TweenSystem::of(t.world).activeCount(); }
};

// Tests that loop over cases build a fresh Scene for each case and leave the inherited one idle,
// so no tween or count carries over.
struct ActorTest : ::testing::Test, Scene {};

void expectNear(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, kTol);
  EXPECT_NEAR(actual.y, expected.y, kTol);
  EXPECT_NEAR(actual.z, expected.z, kTol);
}

void expectNear(Color actual, Color expected) {
  EXPECT_NEAR(actual.r, expected.r, kTol);
  EXPECT_NEAR(actual.g, expected.g, kTol);
  EXPECT_NEAR(actual.b, expected.b, kTol);
  EXPECT_NEAR(actual.a, expected.a, kTol);
}

TEST_F(ActorTest, InactiveActorDoesNothingEitherWay) {
  for (ActingType type : {ActingType::Scale, ActingType::Rotation, ActingType::Position, ActingType::Color}) {
    actor.Type = type;
    // Resetting the data clears IsActive, which the Scene constructor had set.
    actor.ActorData = {};
    actor.ActorData.IsOnce = true;
    actor.ActorData.Time = 0.5f;
    actor.ActorData.To = {2, 2, 2, 0};
    actor.PerformActing();
    actor.PerformReverseActing();
  }
  t.frames(kSecond);
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(stops, 0);
  EXPECT_EQ(running(), 0u);
  EXPECT_EQ(scale(), Vec3::one());
  expectNear(worldPos(), {100, 50, 0});
}

// Single passes with a quarter-second delay: halfway through the pass and at its end.
TEST_F(ActorTest, SinglePassOfEachTypeBothWays) {
  struct Case {
    std::string name;
    ActingType type;
    bool reverse;
    int onStarts;
    // Colour reports 2 forwards because the image colour and the group's alpha are separate
    // tweens, and each one raises OnStop. Backwards, scale and rotation still raise it, while
    // position and colour do not.
    int onStops;
  };
  const Case cases[] = {
      {"scale forwards", ActingType::Scale, false, 1, 1},
      {"scale backwards", ActingType::Scale, true, 0, 1},
      {"rotation forwards", ActingType::Rotation, false, 1, 1},
      {"rotation backwards", ActingType::Rotation, true, 0, 1},
      {"position forwards", ActingType::Position, false, 1, 1},
      {"position backwards", ActingType::Position, true, 0, 0},
      {"colour forwards", ActingType::Color, false, 1, 2},
      {"colour backwards", ActingType::Color, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene f;
    f.actor.Type = c.type;
    f.actor.ActorData.IsOnce = true;
    f.actor.ActorData.DelayTime = 0.25f;
    switch (c.type) {
    case ActingType::Scale: f.actor.ActorData.From = {1, 1, 1, 0}, f.actor.ActorData.To = {2, 3, 1, 0}; break;
    case ActingType::Rotation: f.actor.ActorData.From = {0, 0, 10, 0}, f.actor.ActorData.To = {0, 0, 90, 0}; break;
    case ActingType::Position:
      f.actor.ActorData.From = {0.25f, 0.5f, 0, 0}, f.actor.ActorData.To = {0.75f, 0.5f, 2, 0};
      break;
    case ActingType::Color: f.actor.ActorData.From = {1, 0, 0, 0.2f}, f.actor.ActorData.To = {0, 1, 0, 1}; break;
    }
    if (c.reverse) {
      f.actor.PerformReverseActing();
    } else {
      f.actor.PerformActing();
    }
    // Still waiting: a backward scale has not jumped to its start value yet.
    f.t.frames(kSecond / 4 - 1);
    if (c.type == ActingType::Scale) {
      EXPECT_EQ(f.scale(), Vec3::one());
    }
    // 14 + 16 = 30 frames in total: 15 of delay and 15 of the 30-frame pass, so halfway. At its
    // midpoint a pass has the same value in both directions, except for position, which goes
    // elsewhere when reversed.
    f.t.frames(kSecond / 4 + 1);
    switch (c.type) {
    case ActingType::Scale: expectNear(f.scale(), {1.5f, 2, 1}); break;
    case ActingType::Rotation: EXPECT_NEAR(f.ui.transform().localEulerAngles().z, 50, kTol); break;
    case ActingType::Position:
      // Backwards before any forward run: from where it stands towards the world origin.
      expectNear(f.worldPos(), c.reverse ? Vec3{50, 25, 0} : f.screen(0.5f, 0.5f, 1));
      break;
    case ActingType::Color:
      expectNear(f.image.color, {0.5f, 0.5f, 0, 0.6f});
      EXPECT_NEAR(f.group.alpha, 0.6f, kTol);
      break;
    }
    EXPECT_EQ(f.stops, 0);
    // The last 15 frames of the pass, which must end exactly here: the events have fired and no
    // tween is left.
    f.t.frames(kSecond / 4);
    switch (c.type) {
    case ActingType::Scale: expectNear(f.scale(), c.reverse ? Vec3{1, 1, 1} : Vec3{2, 3, 1}); break;
    case ActingType::Rotation: EXPECT_NEAR(f.ui.transform().localEulerAngles().z, c.reverse ? 10 : 90, kTol); break;
    case ActingType::Position: expectNear(f.worldPos(), c.reverse ? Vec3{} : f.screen(0.75f, 0.5f, 2)); break;
    case ActingType::Color:
      expectNear(f.image.color, c.reverse ? Color{1, 0, 0, 0.2f} : Color{0, 1, 0, 1});
      EXPECT_NEAR(f.group.alpha, c.reverse ? 0.2f : 1.0f, kTol);
      break;
    }
    EXPECT_EQ(f.starts, c.onStarts);
    EXPECT_EQ(f.stops, c.onStops);
    EXPECT_EQ(f.running(), 0u);
  }
}

// One cycle goes out and back, 2 * 0.5 s = 60 frames, so two cycles end at frame 120. A count of
// zero or less still plays one cycle, and IsLoop overrides the count. Backwards, the cycle starts
// from To and raises no OnStop at its end.
TEST_F(ActorTest, ScalePingPongRepeats) {
  struct Case {
    std::string name;
    bool loop;
    int count;
    bool reverse;
    int framesToEnd; // 0: endless
    int onStops;
  };
  const Case cases[] = {
      {"two cycles", false, 2, false, 2 * kSecond, 1},
      {"no cycles counts as one", false, 0, false, kSecond, 1},
      {"negative count counts as one", false, -3, false, kSecond, 1},
      {"endless", true, 2, false, 0, 0},
      {"two cycles backwards", false, 2, true, 2 * kSecond, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene f;
    f.actor.ActorData.From = {1, 1, 1, 0};
    f.actor.ActorData.To = {3, 3, 3, 0};
    f.actor.ActorData.IsLoop = c.loop;
    f.actor.ActorData.TweenCount = c.count;
    // A scale that is neither end value, so the run has to start from its settings and not from
    // the current scale.
    f.ui.transform().setLocalScale({7, 7, 7});
    if (c.reverse) {
      f.actor.PerformReverseActing();
    } else {
      f.actor.PerformActing();
    }
    const Vec3 first = c.reverse ? Vec3{3, 3, 3} : Vec3{1, 1, 1};
    const Vec3 turn = c.reverse ? Vec3{1, 1, 1} : Vec3{3, 3, 3};
    f.t.frames(1);
    EXPECT_TRUE(f.actor.ActorData.IsActing);
    // Completes the first 30 frames, where the scale turns round.
    f.t.frames(kSecond / 2 - 1);
    expectNear(f.scale(), turn);
    f.t.frames(kSecond / 2);
    expectNear(f.scale(), first);
    if (c.framesToEnd == 0) {
      f.t.frames(10 * kSecond);
      EXPECT_TRUE(f.actor.ActorData.IsActing);
      EXPECT_EQ(f.running(), 1u);
    } else {
      // For two cycles 60 frames remain. Stopping one frame short shows that the tween is still
      // alive, and the next frame must end it. A single cycle has nothing left to run.
      if (const int rest = c.framesToEnd - kSecond; rest > 0) {
        f.t.frames(rest - 1);
        EXPECT_EQ(f.running(), 1u);
        f.t.frames(1);
      }
      EXPECT_FALSE(f.actor.ActorData.IsActing);
      EXPECT_EQ(f.running(), 0u);
      expectNear(f.scale(), first);
    }
    EXPECT_EQ(f.stops, c.onStops);
  }
}

// With neither IsOnce nor IsLoop set, a rotation creates no tween. The forward call still raises
// OnStart, the backward one does not, hence a count of 1.
TEST_F(ActorTest, RotationWithoutRepeatModeOnlyFiresOnStart) {
  actor.Type = ActingType::Rotation;
  actor.ActorData.To = {0, 0, 90, 0};
  actor.PerformActing();
  actor.PerformReverseActing();
  t.frames(kSecond);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(running(), 0u);
  EXPECT_EQ(ui.transform().localRotation(), Quat{});
}

// Restarting turns a full -360 degrees about the forward axis in each pass, starting from From and
// not using To. Ping-pong swings between the two: in the second pass it comes back from 31, so a
// quarter in it is at 1 + 30 * 0.75 = 23.5 and halfway at 16.
TEST_F(ActorTest, RotationLoops) {
  struct Case {
    std::string name;
    LoopType loop;
    // Expected rotations at a quarter and at a half of the second pass.
    Quat atQuarter;
    Quat atHalf;
  };
  const Quat from = Quat::euler({0, 0, 1});
  const Case cases[] = {
      {"spin restarting", LoopType::StartOver, from * Quat::axisAngle(Vec3::forward(), -90),
       from * Quat::axisAngle(Vec3::forward(), -180)},
      {"ping-pong", LoopType::PingPong, Quat::euler({0, 0, 1 + 30 * 0.75f}), Quat::euler({0, 0, 16})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene f;
    f.actor.Type = ActingType::Rotation;
    f.actor.ActorData.IsLoop = true;
    f.actor.ActorData.LoopType = c.loop;
    f.actor.ActorData.Time = 1;
    f.actor.ActorData.DelayTime = 0.5f;
    f.actor.ActorData.From = {0, 0, 1, 0};
    f.actor.ActorData.To = {0, 0, 31, 0};
    f.actor.PerformActing();
    f.t.frames(kSecond / 2 + 1);
    EXPECT_TRUE(f.actor.ActorData.IsActing);
    // 31 + 74 = 105 frames: 30 of delay, 60 for the first pass and 15 for a quarter of the second.
    f.t.frames(kSecond + kSecond / 4 - 1);
    // Turning a vector compares what the rotations do. Their components could differ in sign and
    // still mean the same rotation.
    const Vec3 probe{1, 0, 0};
    expectNear(f.ui.transform().localRotation() * probe, c.atQuarter * probe);
    f.t.frames(kSecond / 4);
    expectNear(f.ui.transform().localRotation() * probe, c.atHalf * probe);
    f.t.frames(20 * kSecond);
    EXPECT_EQ(f.running(), 1u);
    EXPECT_EQ(f.stops, 0);
  }
}

// Restarting ignores the count of 1 and runs on. Each pass takes 30 frames and raises OnStart as
// it begins, so frame 30 brings the second start, and three more passes bring the count to 5.
// OnStop never comes.
TEST_F(ActorTest, PositionRestartRepeatsEndlesslyWithOnStartEachPass) {
  actor.Type = ActingType::Position;
  actor.ActorData.From = {0, 0, 0, 0};
  actor.ActorData.To = {0.5f, 0, 0, 0};

  actor.ActorData.LoopType = LoopType::StartOver;
  actor.ActorData.TweenCount = 1;
  actor.PerformActing();
  t.frames(kSecond / 2 - 1);
  EXPECT_EQ(starts, 1);
  t.frames(1);
  EXPECT_EQ(starts, 2);
  expectNear(worldPos(), {});
  t.frames(kSecond / 2 * 3);
  EXPECT_EQ(starts, 5);
  EXPECT_EQ(stops, 0);
  EXPECT_EQ(running(), 1u);
}

TEST_F(ActorTest, PositionPingPongAndBackwardsToTheLastStart) {
  actor.Type = ActingType::Position;
  actor.ActorData.From = {0.5f, 0.5f, 0, 0};
  actor.ActorData.To = {1, 0.5f, 0, 0};
  actor.ActorData.TweenCount = 1;
  actor.PerformActing();
  // Checked before any frame has run: the call itself moves the object to its start.
  expectNear(worldPos(), screen(0.5f, 0.5f, 0));
  t.frames(1);
  EXPECT_TRUE(actor.ActorData.IsActing);
  t.frames(kSecond / 2 - 1);
  expectNear(worldPos(), screen(1, 0.5f, 0));
  t.frames(kSecond / 2);
  expectNear(worldPos(), screen(0.5f, 0.5f, 0));
  EXPECT_FALSE(actor.ActorData.IsActing);
  EXPECT_EQ(stops, 1);

  actor.ActorData.IsOnce = true;
  // Moves the object off its path, so that reaching the old start proves it was remembered. An
  // actor that never ran forwards heads for the world origin instead.
  ui.transform().setPosition({});
  actor.PerformReverseActing();
  t.frames(kSecond / 2);
  expectNear(worldPos(), screen(0.5f, 0.5f, 0));
  // Still the count from the forward run, as a backward position pass raises no OnStop.
  EXPECT_EQ(stops, 1);
}

// The image tween runs if red, green or blue differ, the alpha tween if the fourth value differs.
// With alpha alone the image keeps even its own alpha of 0.3. With colour alone the image takes To
// as a whole, its alpha included. When nothing differs there is no tween and so no OnStop.
TEST_F(ActorTest, ColourPartsRunOnlyWhereValuesDiffer) {
  struct Case {
    std::string name;
    Vector4 from;
    Vector4 to;
    bool loop;
    Color imageAtEnd;
    float alphaAtEnd;
    int onStops;
  };
  const Color untouched{0.3f, 0.3f, 0.3f, 0.3f};
  const Case cases[] = {
      {"alpha only", {1, 1, 1, 0}, {1, 1, 1, 1}, false, untouched, 1, 1},
      {"colour only", {1, 0, 0, 0.5f}, {0, 0, 1, 0.5f}, false, {0, 0, 1, 0.5f}, 0.5f, 1},
      {"nothing differs", {1, 1, 1, 0.4f}, {1, 1, 1, 0.4f}, false, untouched, 0.4f, 0},
      // After two passes an endless ping-pong is back at its start.
      {"endless", {1, 0, 0, 0}, {0, 0, 1, 1}, true, {1, 0, 0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene f;
    f.actor.Type = ActingType::Color;
    f.actor.ActorData.IsOnce = !c.loop;
    f.actor.ActorData.IsLoop = c.loop;
    f.actor.ActorData.From = c.from;
    f.actor.ActorData.To = c.to;
    f.image.color = untouched;
    f.actor.PerformActing();
    // The group takes the start alpha at the call, even when no alpha tween follows.
    EXPECT_NEAR(f.group.alpha, c.from.w, kTol);
    f.t.frames(kSecond);
    expectNear(f.image.color, c.imageAtEnd);
    EXPECT_NEAR(f.group.alpha, c.alphaAtEnd, kTol);
    EXPECT_EQ(f.stops, c.onStops);
  }
}

// Without a repeat mode not even the start values are applied: the group keeps 0.7 and the image
// its default colour, though OnStart is raised.
TEST_F(ActorTest, ColourWithNeitherRepeatModeOnlyFiresOnStart) {
  actor.Type = ActingType::Color;
  actor.ActorData.To = {0, 0, 0, 1};
  group.alpha = 0.7f;
  actor.PerformActing();
  t.frames(kSecond);
  EXPECT_EQ(starts, 1);
  EXPECT_FLOAT_EQ(group.alpha, 0.7f);
  EXPECT_EQ(image.color, Color{});
}

TEST_F(ActorTest, AutoPlayAtFirstFrameAndEachReactivation) {
  actor.ActorData.IsAutoPlay = true;
  actor.ActorData.IsOnce = true;
  actor.ActorData.To = {2, 2, 2, 0};
  // Switching off and on before the first frame must not play, or the first frame would bring the
  // count to 2.
  ui.setActive(false);
  ui.setActive(true);
  EXPECT_EQ(starts, 0);
  t.frames(1);
  EXPECT_EQ(starts, 1);

  // Cancelled on deactivation, without OnStop.
  t.frames(kSecond / 4);
  ui.setActive(false);
  EXPECT_EQ(running(), 0u);
  t.frames(kSecond);
  EXPECT_EQ(stops, 0);

  // Reactivation plays at once, without waiting for a frame, and from the beginning: it takes the
  // full 30 frames again to reach the end.
  ui.setActive(true);
  EXPECT_EQ(starts, 2);
  t.frames(kSecond / 2);
  expectNear(scale(), {2, 2, 2});
  EXPECT_EQ(stops, 1);
}

TEST_F(ActorTest, NoAutoPlayOnActivationUntilAForwardPlayHappened) {
  actor.ActorData.IsAutoPlay = true;
  actor.ActorData.IsActive = false;
  actor.ActorData.IsOnce = true;
  // The automatic play of the first frame finds the actor inactive, so it does not count as having
  // played.
  t.frames(1);
  actor.ActorData.IsActive = true;
  ui.setActive(false);
  ui.setActive(true);
  EXPECT_EQ(starts, 0);
  // The first real forward play raises the count to 1. From then on a reactivation plays by
  // itself, which makes it 2.
  actor.PerformActing();
  ui.setActive(false);
  ui.setActive(true);
  EXPECT_EQ(starts, 2);
}

// Takes world positions, a duration and a delay directly, and works although the actor is
// inactive. The object jumps to the start at once, waits 15 frames, and after 30 frames is halfway
// at {20, 20, 2}. It raises OnStop but not OnStart.
TEST_F(ActorTest, DoPositionTweenIgnoresTheSettings) {
  actor.ActorData.IsActive = false;
  actor.DoPositionTween({10, 20, 0}, {30, 20, 4}, 0.5f, 0.25f, engine::Ease::Linear);
  expectNear(worldPos(), {10, 20, 0});
  t.frames(kSecond / 2);
  expectNear(worldPos(), {20, 20, 2});
  t.frames(kSecond / 4);
  expectNear(worldPos(), {30, 20, 4});
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(stops, 1);
}

TEST_F(ActorTest, CopyHasNeverPlayed) {
  actor.ActorData.IsOnce = true;
  actor.ActorData.IsAutoPlay = true;
  // Two seconds keep the original's tween alive through the final count.
  actor.ActorData.Time = 2;
  t.frames(1);
  SceneObject& copy = t.world.instantiate(ui);
  Actor* other = copy.getComponent<Actor>();
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->ActorData.Time, 2);
  EXPECT_TRUE(other->ActorData.IsAutoPlay);
  // Only the first frame plays a fresh copy.
  copy.setActive(false);
  copy.setActive(true);
  // The one tween is the original's. The copy takes over the settings but not the fact of having
  // played, so reactivating it starts nothing.
  EXPECT_EQ(TweenSystem::of(t.world).activeCount(), 1u);
}

} // namespace
} // namespace rb::test
