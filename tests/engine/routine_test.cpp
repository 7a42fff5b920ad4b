/*
 * Checks how routines, which are coroutines run by a component, start, wait, resume and end, and
 * then tests the frame clock, the random numbers and the log on their own. A Waiter coroutine
 * records its progress in a counter; a test hands it to startRoutine, runs frames and reads how
 * far it came. A routine belongs to the component that started it and ends when that component's
 * object is deactivated or destroyed.
 */
#include "support/test_world.h"

#include <gtest/gtest.h>

namespace rb::test {
namespace {

using engine::Routine;
using engine::SceneObject;
using engine::World;

// Counts how far its routines got.
class Waiter : public engine::Component {
public:
  // A stage mark in the timed and fixed-step routines, where 2 means that the wait is over, but a
  // count of resumptions in those that wait for frames.
  int reached = 0;
  double resumedAt = -1;
  std::uint64_t resumedFixed = 0;

  Routine seconds(double s) {
    reached = 1;
    co_await engine::waitSeconds(s);
    resumedAt = world().realTime();
    reached = 2;
  }
  Routine frames(int n) {
    for (int i = 0; i < n; ++i) {
      co_await engine::waitFrame();
      ++reached;
    }
  }
  Routine fixed() {
    co_await engine::waitFixedStep();
    resumedFixed = world().fixedStepCount();
    reached = 2;
  }
  Routine forever() {
    for (;;) {
      co_await engine::waitFrame();
      ++reached;
    }
  }
  Routine deactivateSelfThenContinue() {
    co_await engine::waitFrame();
    object().setActive(false);
    ++reached; // still runs: the routine ends when it next waits
    co_await engine::waitFrame();
    ++reached;
  }
};

struct RoutineFixture : ::testing::Test {
  SceneObject* obj = nullptr;
  Waiter* waiter = nullptr;
  // Has to stay the last member: its scene builder fills in obj and waiter, and if these were
  // declared after it, their null initialisers would run later and wipe the pointers.
  TestWorld t{[this](World& w) {
    obj = &w.createObject("w");
    waiter = &obj->addComponent<Waiter>();
  }};
};

TEST_F(RoutineFixture, StartingRunsAtOnceUpToTheFirstWait) {
  waiter->startRoutine(waiter->seconds(1));
  EXPECT_EQ(waiter->reached, 1);
}

TEST_F(RoutineFixture, SecondsCountGameTimeSoTimeScaleStretchesThem) {
  struct Case {
    double scale;
    double wait;
    double realSeconds;
  };
  for (Case c : {Case{1.0, 1.0, 1.0}, Case{0.2, 1.0, 5.0}, Case{2.0, 1.0, 0.5}, Case{1.0, 3.5, 3.5}}) {
    TestWorld local([](World& w) { w.createObject("w").addComponent<Waiter>(); });
    auto* w = local.world.findComponent<Waiter>();
    local.world.setTimeScale(c.scale);
    double start = local.world.realTime();
    w->startRoutine(w->seconds(c.wait));
    // Two frames more than the calculated time leave room for rounding: a wait of 1 s at scale 0.2
    // takes 5 real seconds, so 302 frames are run.
    local.frames(static_cast<int>(c.realSeconds * 60) + 2);
    ASSERT_EQ(w->reached, 2) << "scale " << c.scale;
    // A routine can only resume when a frame runs, so it may be late by up to one frame.
    EXPECT_NEAR(w->resumedAt - start, c.realSeconds, 1.0 / 60 + 1e-9) << "scale " << c.scale;
  }
}

TEST_F(RoutineFixture, TimeScaleZeroStopsTimedRoutinesButNotFrameWaits) {
  t.world.setTimeScale(0);
  waiter->startRoutine(waiter->seconds(0.1));
  t.frames(100);
  EXPECT_EQ(waiter->reached, 1);
  EXPECT_EQ(t.world.fixedStepCount(), 0u);
  auto& other = obj->addComponent<Waiter>();
  other.startRoutine(other.frames(3));
  t.frames(3);
  EXPECT_EQ(other.reached, 3);
}

TEST_F(RoutineFixture, FrameWaitResumesOncePerFrame) {
  waiter->startRoutine(waiter->frames(5));
  EXPECT_EQ(waiter->reached, 0);
  t.frames(1);
  EXPECT_EQ(waiter->reached, 1);
  t.frames(10);
  EXPECT_EQ(waiter->reached, 5);
}

TEST_F(RoutineFixture, FixedStepWaitResumesAtTheNextFixedStep) {
  t.frames(1, 0.02);
  std::uint64_t before = t.world.fixedStepCount();
  waiter->startRoutine(waiter->fixed());
  t.frames(1, 0.02);
  EXPECT_EQ(waiter->reached, 2);
  EXPECT_EQ(waiter->resumedFixed, before + 1);
}

TEST_F(RoutineFixture, RoutineEndsWhenItsObjectIsDeactivatedAndIsNotResumedLater) {
  waiter->startRoutine(waiter->forever());
  t.frames(2);
  EXPECT_EQ(waiter->reached, 2);
  obj->setActive(false);
  // No frame runs between off and on, and the routine is ended all the same; a new activation does
  // not bring it back.
  obj->setActive(true);
  t.frames(5);
  EXPECT_EQ(waiter->reached, 2);
}

TEST_F(RoutineFixture, RoutineThatDeactivatesItsOwnObjectEndsAtItsNextWait) {
  waiter->startRoutine(waiter->deactivateSelfThenContinue());
  t.frames(1);
  // The 1 comes from the line after the object switched itself off. The routine ends at its second
  // wait, so the count stays there even when the object is active again.
  EXPECT_EQ(waiter->reached, 1);
  obj->setActive(true);
  t.frames(3);
  EXPECT_EQ(waiter->reached, 1);
}

TEST_F(RoutineFixture, StopAllRoutinesEndsEveryRoutineOfTheComponentOnly) {
  auto& other = obj->addComponent<Waiter>();
  waiter->startRoutine(waiter->forever());
  other.startRoutine(other.forever());
  t.frames(1);
  waiter->stopAllRoutines();
  t.frames(3);
  EXPECT_EQ(waiter->reached, 1);
  // One frame before the stop and three after it make 4. Both components sit on the same object,
  // so this also shows that stopping goes by component, not by object.
  EXPECT_EQ(other.reached, 4);
}

TEST_F(RoutineFixture, RoutineRunByAnotherComponentBelongsToIt) {
  auto& runnerObj = t.world.createObject("runner");
  auto& runner = runnerObj.addComponent<Waiter>();
  runner.startRoutine(waiter->forever()); // the function is waiter's, the routine is runner's
  t.frames(1);
  obj->setActive(false);
  t.frames(2);
  EXPECT_EQ(waiter->reached, 3) << "deactivating the function's component does not end it";
  runnerObj.setActive(false);
  t.frames(2);
  EXPECT_EQ(waiter->reached, 3);
}

TEST_F(RoutineFixture, RoutinesOfDestroyedObjectsStopAndInactiveOnesDoNotStart) {
  waiter->startRoutine(waiter->forever());
  t.world.destroy(*obj);
  t.frames(3);
  auto& off = t.world.createObject("off");
  off.setActive(false);
  auto& w = off.addComponent<Waiter>();
  w.startRoutine(w.seconds(0));
  // The body sets the counter to 1 before it waits, so a 0 proves that none of it ran: calling the
  // coroutine only creates the routine, and startRoutine turned it down.
  EXPECT_EQ(w.reached, 0);
  EXPECT_TRUE(t.world.log().contains("was not started"));
}

TEST(FrameClock, FiftyFixedStepsPerGameSecondAtAnyFrameRate) {
  // Ten seconds at 50 steps each make 500. At 20 frames per second a frame is worth 2.5 steps, so
  // the clock has to carry the remainder over to the next frame or the total would drift.
  for (int fps : {20, 30, 50, 60, 75, 144, 300}) {
    engine::FrameClock clock;
    int steps = 0;
    for (int i = 0; i < fps * 10; ++i) steps += clock.advance(1.0 / fps).fixedSteps;
    EXPECT_EQ(steps, 500) << fps << " frames per second";
  }
}

TEST(FrameClock, TimeScaleAndCatchUpBounds) {
  engine::FrameClock clock;
  clock.setTimeScale(0.2);
  int steps = 0;
  for (int i = 0; i < 300; ++i) steps += clock.advance(1.0 / 60).fixedSteps;
  EXPECT_EQ(steps, 50) << "5 s of real time at 0.2 is one game second";
  EXPECT_NEAR(clock.gameTime(), 1.0, 1e-9);

  engine::FrameClock stalled;
  auto adv = stalled.advance(10.0);
  EXPECT_NEAR(adv.deltaTime, engine::FrameClock::kMaxRealDelta, 1e-12) << "a long stall is clamped";
  EXPECT_LE(adv.fixedSteps, engine::FrameClock::kMaxFixedStepsPerFrame);
  stalled.setTimeScale(-3);
  EXPECT_EQ(stalled.timeScale(), 0);
}

TEST(Random, SameSeedSameNumbersAndRangesHold) {
  engine::Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    std::int32_t x = a.range(-5, 5);
    EXPECT_EQ(x, b.range(-5, 5));
    differs |= x != c.range(-5, 5);
    // The lower bound can be drawn, the upper one cannot. An empty range such as (7, 7) gives back
    // its bound.
    EXPECT_GE(x, -5);
    EXPECT_LT(x, 5);
  }
  EXPECT_TRUE(differs);
  EXPECT_EQ(a.range(7, 7), 7);
  // A range of one value at the very edge of the type, where arithmetic on the bounds could easily
  // overflow.
  EXPECT_EQ(a.range(INT32_MIN, INT32_MIN + 1), INT32_MIN);
  engine::Random golden(1);
  EXPECT_EQ(golden.next(), engine::Random(1).next());
}

TEST(Log, KeepsLevelsAndCountsMatches) {
  engine::Log log;
  log.info("Singelton Created...");
  log.warning("a warning");
  log.error("Singelton Created... again");
  // The level plays no part in the count: the info line is the text itself, and the error line
  // contains it.
  EXPECT_EQ(log.countContaining("Singelton Created..."), 2u);
  EXPECT_EQ(log.lines()[1].level, engine::LogLevel::Warning);
  EXPECT_FALSE(log.contains("absent"));
}

} // namespace
} // namespace rb::test
