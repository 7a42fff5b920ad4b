/*
 * Checks the driver that steers a car after a target, through the throttle, brake, steer and
 * e-brake it leaves on the vehicle root. Most tests use a still physics that holds the car in
 * place, so a velocity set by the test is a fixed state and one step gives an input that can be
 * worked out by hand. Longer runs count steps to follow the timers for slowing, being stuck and
 * rolling over. Waypoints, blocked sight, the hunt for the player and passing another car have
 * their own tests, and two tests use Bullet for real rays and real driving.
 */
#include "driving/follow_ai.h"
#include "game_flow/game_manager.h"
#include "platform/vehicle/vehicle_globals.h"
#include "pursuit_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace rb::test {
namespace {

// The length of one fixed step; the timing checks below convert step counts to seconds with it.
constexpr float kDt = 0.02f;
constexpr float kTol = 1e-4f;

struct Inputs {
  float accel = 0, brake = 0, steer = 0, ebrake = 0;
};

void expectInputs(const Inputs& got, const Inputs& want, const char* label) {
  EXPECT_NEAR(got.accel, want.accel, kTol) << label << ": throttle";
  EXPECT_NEAR(got.brake, want.brake, kTol) << label << ": brake";
  EXPECT_NEAR(got.steer, want.steer, kTol) << label << ": steer";
  EXPECT_NEAR(got.ebrake, want.ebrake, kTol) << label << ": e-brake";
}

void expectNear(engine::Vec3 a, engine::Vec3 b, float tol = kTol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// A driven car at the origin facing +z on the still physics; `more` adds the target and tunes the
// driver before its first frame.
struct Chase {
  // Kept beside the world, which owns the physics, so that a test can raise and lower its walls
  // later.
  StillPhysics* physics = nullptr;
  FollowAI* ai = nullptr;
  engine::SceneObject* car = nullptr;
  engine::RigidBody* body = nullptr;
  engine::VehicleRoot* vp = nullptr;
  // Must be declared after the pointers: the build function runs inside its constructor and fills
  // them in.
  DrivingScene scene;

  explicit Chase(const std::function<void(engine::World&, Chase&)>& more, engine::Vec3 carAt = {})
      : scene([this, more, carAt](engine::World& w) {
          auto still = std::make_unique<StillPhysics>();
          physics = still.get();
          w.addSystem<engine::PhysicsSystem>(std::move(still));
          addStillGround(w, *physics);
          ai = &makeDrivenCar(w, carAt);
          car = &ai->object();
          body = car->getComponent<engine::RigidBody>();
          vp = car->getComponent<engine::VehicleRoot>();
          // Runs last, when all the pointers above are set, so it may replace anything the car was
          // given.
          more(w, *this);
        }) {}

  // Returns the inputs as they stand after the step, not those the step began with.
  Inputs step() {
    scene.frames(1);
    return inputs();
  }
  Inputs inputs() const { return {vp->accelInput(), vp->brakeInput(), vp->steerInput(), vp->ebrakeInput()}; }
  engine::Vec3 position() const { return car->transform().position(); }
};

// A target at the car's height, with a rigid body when it has a velocity.
engine::SceneObject& placeTarget(engine::World& w, engine::Vec3 at, std::optional<engine::Vec3> velocity = {}) {
  engine::SceneObject& t = w.createObject("Target");
  t.transform().setPosition({at.x, kRideHeight, at.z});
  // Without a body the target has no velocity to lead by, and the driver aims at the target
  // itself.
  if (velocity) t.addComponent<engine::RigidBody>().velocity = *velocity;
  return t;
}

// Full brake with the steering at full lock, to either side, is what a reverse manoeuvre looks
// like. Braking with the wheels straight does not count, nor does reversing while a softer brake
// is asked for.
bool backingUp(const Inputs& in) { return in.accel == 0 && in.brake == 1 && std::abs(in.steer) == 1; }

TEST(FollowAI, OneStepInputsFollowTheTargetsBearingAndTheCarsSpeed) {
  struct Case {
    const char* label;
    engine::Vec3 target;
    float forwardSpeed;
    Inputs want;
  };
  // Cosine and sine of the bearing to a target 100 m right and 30 m ahead, at a distance of √10900
  // ≈ 104.4 m: about 0.287 and 0.958. In the fast sharp turn the brake is then 0.5 − 0.287 ≈
  // 0.213.
  const float lookSharp = 30 / std::sqrt(10900.0f);
  const float steerSharp = 100 / std::sqrt(10900.0f);
  // With the target ahead, steer is the sine of its bearing, as in 50 right and 50 ahead giving
  // √0.5. Close by it is −0.5 instead of the sine −0.707: the row at 4.24 m is near, the one at
  // 4.61 m is not. With the target behind, the driver reverses with the wheels turned to the
  // opposite side, unless it is too fast and pulls the e-brake first.
  const Case cases[] = {
      {"ahead far, at rest", {0, 0, 100}, 0, {0.8f, 0, 0, 0}},
      {"ahead far, rolling", {0, 0, 100}, 15, {0.8f, 0, 0, 0}},
      {"ahead right, far", {50, 0, 50}, 15, {0.8f, 0, std::sqrt(0.5f), 0}},
      {"sharp turn, fast", {100, 0, 30}, 15, {0.8f, 0.5f - lookSharp, steerSharp, 0}},
      {"sharp turn, slow", {100, 0, 30}, 8, {0.8f, 0, steerSharp, 0}},
      {"near, ahead left", {-3, 0, 3}, 0, {0.8f, 0, -0.5f, 0}},
      {"just beyond near", {-3, 0, 3.5f}, 0, {0.8f, 0, -3 / std::sqrt(21.25f), 0}},
      {"behind, at rest", {0, 0, -100}, 0, {0, 1, -1, 0}},
      {"behind left, at rest", {-50, 0, -50}, 0, {0, 1, 1, 0}},
      {"well behind, slow", {0, 0, -100}, 15, {0, 1, -1, 0}},
      {"behind, fast", {0, 0, -100}, 25, {0, 0, 0, 1}},
      {"abeam right, fast", {100, 0, 0}, 25, {0, 0, 1, 1}},
      {"abeam right, slow", {100, 0, 0}, 8, {0, 0, 1, 0}},
      {"abeam right, crawling", {100, 0, 0}, 3, {0.8f, 0, 1, 0}},
  };
  for (const Case& k : cases) {
    Chase c([&](engine::World& w, Chase& s) {
      s.ai->target = placeTarget(w, k.target);
      s.ai->speed = 0.8f;
      s.body->velocity = {0, 0, k.forwardSpeed};
    });
    expectInputs(c.step(), k.want, k.label);
  }
}

TEST(FollowAI, AimsWhereTheTargetsBodyWillBeInOneSecond) {
  // The target is a part of a moving car: the lead comes from the body at the root of its hierarchy.
  Chase c([](engine::World& w, Chase& s) {
    engine::SceneObject& other = placeTarget(w, {0, 0, 20}, engine::Vec3{20, 0, 0});
    engine::SceneObject& part = w.createObject("Roof", &other);
    s.ai->target = part;
  });
  // In one second the body moves from (0, 20) to (20, 20), which is 45 degrees to the right.
  // Without the lead the target would be dead ahead and the steer 0.
  EXPECT_NEAR(c.step().steer, std::sqrt(0.5f), kTol);
}

TEST(FollowAI, ATargetChangeIsNoticedAtTheNextStep) {
  engine::SceneObject* moving = nullptr;
  Chase c([&](engine::World& w, Chase& s) {
    s.ai->target = placeTarget(w, {0, 0, 50});
    moving = &placeTarget(w, {0, 0, 50}, engine::Vec3{50, 0, 0});
  });
  // The first target has no body, so nothing is added to its position.
  EXPECT_NEAR(c.step().steer, 0, kTol);
  c.ai->target = moving;
  // Position (0, 50) plus one second at 50 m/s to the right gives (50, 50). A body remembered from
  // the old target would leave the steer at 0.
  EXPECT_NEAR(c.step().steer, std::sqrt(0.5f), kTol) << "the new target's body gives the lead";
}

TEST(FollowAI, WithinFollowDistanceOfACarItBrakesThenHoldsOnTheEbrake) {
  struct Case {
    const char* label;
    float forwardSpeed;
    Inputs want;
  };
  const Case cases[] = {
      {"rolling on", 3, {0, 1, 0, 0}},
      {"barely rolling", 0.1f, {0, 0, 0, 1}},
      {"stopped", 0, {0, 0, 0, 1}},
  };
  for (const Case& k : cases) {
    Chase c([&](engine::World& w, Chase& s) {
      s.ai->target = placeTarget(w, {0, 0, 5});
      s.ai->followDistance = 10;
      s.body->velocity = {0, 0, k.forwardSpeed};
    });
    expectInputs(c.step(), k.want, k.label);
    // Held still for three seconds: no stuck timer runs, so it never backs up.
    for (int i = 0; i < 150; ++i) c.step();
    // The still physics leaves the speed as it was set, so the inputs of the first step should
    // last.
    expectInputs(c.inputs(), k.want, k.label);
  }
}

TEST(FollowAI, CloseWithTheTargetBehindItBacksUpStraight) {
  Chase c([](engine::World& w, Chase& s) {
    s.ai->target = placeTarget(w, {-1, 0, -5});
    s.ai->followDistance = 10;
  });
  // The target is √26 ≈ 5.1 m away, inside the follow distance. Both brakes are full and the
  // wheels straight, unlike the ordinary manoeuvre, which reverses at full lock.
  expectInputs(c.step(), {0, 1, 0, 1}, "close and behind");
}

TEST(FollowAI, AWaypointIsNeverClose) {
  for (bool waypoint : {false, true}) {
    Chase c([&](engine::World& w, Chase& s) {
      engine::SceneObject& t = placeTarget(w, {0, 0, 5});
      // A radius of 1 keeps the waypoint 5 m away from counting as reached, so the driver does not
      // switch targets in this step.
      if (waypoint) t.addComponent<engine::VehicleWaypoint>().radius = 1;
      s.ai->target = t;
      s.ai->followDistance = 100;
      s.body->velocity = {0, 0, 3};
    });
    Inputs want = waypoint ? Inputs{1, 0, 0, 0} : Inputs{0, 1, 0, 0};
    expectInputs(c.step(), want, waypoint ? "waypoint" : "car");
  }
}

// Backing up straight away with the target behind, then, with the default resetReverseCount of 1,
// put back on course by the second manoeuvre: on targetPoint, facing along the course.
TEST(FollowAI, BacksUpAtOnceWithTheTargetBehindThenIsPutBackOnCourse) {
  struct Case {
    const char* label;
    bool waypoint;
    engine::Vec3 aim;    // where the rule aims: the target point
    float clearOfTarget; // the least distance the car keeps from the target
  };
  // The car target moves at 5 m/s to the right, so one second of lead turns (0, −100) into (5,
  // −100). The waypoint has no body and is aimed at directly.
  const Case cases[] = {
      {"car target", false, {5, 0, -100}, 8.5f},
      {"waypoint target", true, {0, 0, -30}, 0},
  };
  for (const Case& k : cases) {
    engine::SceneObject* target = nullptr;
    Chase c([&](engine::World& w, Chase& s) {
      if (k.waypoint) {
        auto chain = makeCourse(w, {{0, kRideHeight, -30}, {30, kRideHeight, -30}});
        target = &chain[0]->object();
      } else {
        // Another car: never put onto it, but a car length clear of it.
        target = &makeCarBody(w, "Prey");
        target->transform().setPosition({0, kRideHeight, -100});
        target->getComponent<engine::RigidBody>()->velocity = {5, 0, 0};
      }
      s.ai->target = target;
      s.ai->reverseAttemptTime = 0.4f;
      s.body->velocity = {0, 0, 0.5f};
    });
    engine::Vec3 start = c.position();
    int backing = 0;
    while (backingUp(c.step())) ++backing;
    EXPECT_GT(backing, 0) << k.label << ": backs up in the first step";
    // The loop ends on the first step that no longer reverses, and that step also used up time,
    // hence the + 1: 19 counted steps and the last one make 20 · 0.02 = 0.4 s.
    EXPECT_NEAR(static_cast<float>(backing + 1) * kDt, 0.4f, kDt + 1e-4f) << k.label;
    // The step that ends the manoeuvre drives on; the next starts the second one, which resets at
    // once; one fixed step later the car is placed.
    EXPECT_EQ(c.inputs().accel, 1) << k.label;
    EXPECT_EQ(c.step().accel, 1) << k.label;
    EXPECT_EQ(c.position(), start) << k.label;
    c.step();
    engine::Vec3 at = c.position();
    EXPECT_GE(flatDistance(at, target->transform().position()), k.clearOfTarget) << k.label;
    EXPECT_LE(flatDistance(at, k.aim), k.clearOfTarget + 1.5f) << k.label << ": the nearest free spot to the aim";
    EXPECT_NEAR(at.y, kRideHeight, 0.35f) << k.label << ": on its wheels";
    // Along the course, or at the car it hunts.
    engine::Vec3 facing = k.waypoint ? engine::Vec3{1, 0, 0} : (target->transform().position() - at).normalized();
    // The car may be set down at another height than its target; only the level part of the
    // direction is compared.
    facing.y = 0;
    expectNear(c.car->transform().forward(), facing.normalized(), 1e-3f);
    expectNear(c.car->transform().up(), engine::VehicleGlobals::worldUpDir);
    EXPECT_EQ(c.body->velocity, engine::Vec3::zero()) << k.label;
    EXPECT_EQ(c.body->angularVelocity, engine::Vec3::zero()) << k.label;
  }
}

TEST(FollowAI, AStuckCarBacksUpAndIsResetAfterResetReverseCountManoeuvres) {
  struct Case {
    int resetReverseCount;
    std::optional<int> manoeuvresBeforeReset; // none: never reset
  };
  // A negative count switches the reset off. Otherwise it is the number of reverse manoeuvres
  // tried before the car is placed: with 0 it is moved as soon as it is stuck, with 2 it reverses
  // twice first.
  const Case cases[] = {{-1, std::nullopt}, {-5, std::nullopt}, {0, 0}, {1, 1}, {2, 2}};
  for (const Case& k : cases) {
    // Stuck against a wall with the target ahead: the still physics holds the car in place.
    Chase c([&](engine::World& w, Chase& s) {
      s.ai->target = placeTarget(w, {0, 0, 100});
      s.ai->stopTimeReverse = 0.5f;
      s.ai->reverseAttemptTime = 0.3f;
      s.ai->resetReverseCount = k.resetReverseCount;
    });
    engine::Vec3 start = c.position();
    int manoeuvres = 0;
    int firstBackingStep = 0;
    bool wasBacking = false;
    bool moved = false;
    // 500 steps are ten seconds; the runs that end in a reset leave the loop early.
    for (int i = 1; i <= 500; ++i) {
      bool backing = backingUp(c.step());
      // The step in which the car is placed already begins the next manoeuvre: the stuck timer
      // runs on.
      moved = !(c.position() == start);
      if (moved) break;
      // Counts only the step in which reversing starts, so a manoeuvre of many steps is one.
      if (backing && !wasBacking) {
        ++manoeuvres;
        if (firstBackingStep == 0) firstBackingStep = i;
      }
      wasBacking = backing;
    }
    if (k.manoeuvresBeforeReset) {
      EXPECT_TRUE(moved) << k.resetReverseCount;
      EXPECT_EQ(manoeuvres, *k.manoeuvresBeforeReset) << k.resetReverseCount;
      // The target has no body, so the car may be put right onto it.
      expectNear(c.position(), {0, kRideHeight, 100}, 0.35f);
    } else {
      EXPECT_FALSE(moved) << k.resetReverseCount;
      // The wait of 0.5 s comes once. After that a manoeuvre follows the last one almost at once,
      // about every 0.32 s, which leaves room for well over 20 in ten seconds; waiting again each
      // time would allow only about 12.
      EXPECT_GE(manoeuvres, 20) << k.resetReverseCount << ": backs up as often as needed";
    }
    if (firstBackingStep > 0) {
      // 0.5 s is 25 steps of 0.02 s; the margin allows for one step more or less.
      EXPECT_NEAR(static_cast<float>(firstBackingStep) * kDt, 0.5f, 1.5f * kDt) << "after stopTimeReverse";
    }
  }
}

TEST(FollowAI, TheStuckTimerStartsAgainOnceTheCarMoves) {
  Chase c([](engine::World& w, Chase& s) {
    s.ai->target = placeTarget(w, {0, 0, 100});
    s.ai->stopTimeReverse = 0.5f;
  });
  auto hold = [&](float forwardSpeed, int steps) {
    c.body->velocity = {0, 0, forwardSpeed};
    int backing = 0;
    for (int i = 0; i < steps; ++i) backing += backingUp(c.step()) ? 1 : 0;
    return backing;
  };
  // 20 steps are 0.4 s, just short of the 0.5 s at which the car counts as stuck.
  EXPECT_EQ(hold(0, 20), 0);
  EXPECT_EQ(hold(10, 5), 0);
  // If the five moving steps had not cleared the timer, 0.4 + 0.4 = 0.8 s would have started a
  // manoeuvre here.
  EXPECT_EQ(hold(-0.9f, 20), 0) << "two short stops do not add up";
  // These ten steps are only 0.2 s. They reach the limit together with the 0.4 s of crawling at
  // −0.9 m/s, so that time must have been counted.
  EXPECT_GT(hold(0, 10), 0) << "crawling backwards counts as stuck";
}

TEST(FollowAI, WithNoWheelOnTheGroundThereIsNoThrottleAndNoStuckTimer) {
  Chase c([](engine::World& w, Chase& s) {
    s.ai->target = placeTarget(w, {0, 0, 100});
    // High enough that no wheel touches the ground below.
    s.car->transform().setPosition({0, 3, 0});
  });
  // Three seconds without movement; a running stuck timer would show up as full brake.
  for (int i = 0; i < 150; ++i) {
    Inputs in = c.step();
    ASSERT_EQ(in.accel, 0) << "step " << i;
    ASSERT_EQ(in.brake, 0) << "step " << i;
  }
}

// A course whose first waypoint lies just ahead of the car, so that the first step switches to the
// second (by default far ahead, with the car rolling at 10 m/s).
struct Switch {
  // Declared before the chase, whose constructor runs the function that assigns it.
  std::vector<engine::VehicleWaypoint*> chain;
  Chase c;
  Switch(float factor, float initialSpeed, float nextZ = 500, float forwardSpeed = 10)
      : c([=, this](engine::World& w, Chase& s) {
          chain = makeCourse(w, {{0, kRideHeight, 2}, {0, kRideHeight, nextZ}});
          // The factor sits on the second waypoint, because a switch applies the factor of the
          // waypoint being driven to next.
          chain[1]->speed = factor;
          s.ai->target = chain[0]->object();
          s.ai->speed = initialSpeed;
          s.body->velocity = {0, 0, forwardSpeed};
        }) {}
};

TEST(FollowAI, ReachingAWaypointSwitchesToTheNextWithItsSpeedFactor) {
  struct Case {
    float factor;
    float initialSpeed;
    float speed;
    float brakeTime;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // The new speed is the initial speed times the factor, held at 1: 0.8 · 0.5 = 0.4, while 1 · 2
  // stays 1. A factor below 1 also asks for braking during 1 / factor seconds, so 0.5 gives 2 s,
  // 0.25 gives 4 s and 0 gives no end; from 1 upwards there is none.
  const Case cases[] = {
      {0.5f, 1, 0.5f, 2}, {0.25f, 1, 0.25f, 4},  {0.5f, 0.8f, 0.4f, 2}, {1, 1, 1, 0},
      {2, 1, 1, 0},       {1.5f, 0.6f, 0.9f, 0}, {0, 1, 0, inf},
  };
  for (const Case& k : cases) {
    Switch s(k.factor, k.initialSpeed);
    Inputs in = s.c.step();
    EXPECT_EQ(s.c.ai->target, &s.chain[1]->object()) << k.factor;
    EXPECT_NEAR(s.c.ai->speed, k.speed, kTol) << k.factor;
    EXPECT_NEAR(in.accel, k.speed, kTol) << k.factor;
    // The brake is 0.2 for each second of slowing still owed, at most 1, and the switching step
    // has already used up one step. With 2 s that is 0.2 · 1.98 = 0.396, with 4 s 0.796, and with
    // infinity 1.
    float brake = k.brakeTime > 0 ? std::min(1.0f, 0.2f * (k.brakeTime - kDt)) : 0;
    EXPECT_NEAR(in.brake, brake, kTol) << k.factor;
  }
}

TEST(FollowAI, TheBrakeAfterASwitchToAHalfSpeedWaypointFallsLinearlyForTwoSeconds) {
  Switch s(0.5f, 1);
  // The brake reaches 0 at step 100; the other 20 steps show that it stays there and does not go
  // negative.
  for (int i = 1; i <= 120; ++i) {
    Inputs in = s.c.step();
    float left = std::max(0.0f, 2 - static_cast<float>(i) * kDt);
    ASSERT_NEAR(in.brake, 0.2f * left, 1e-3f) << "step " << i;
    ASSERT_NEAR(in.accel, 0.5f, kTol) << "step " << i;
  }
  EXPECT_EQ(s.c.inputs().brake, 0);
}

TEST(FollowAI, AfterASwitchToAStoppedWaypointItBrakesFromThenOn) {
  Switch s(0, 1);
  // Time taken from an infinite remainder leaves it infinite, so the brake stays at 1 however long
  // this runs.
  for (int i = 0; i < 500; ++i) s.c.step();
  expectInputs(s.c.inputs(), {0, 1, 0, 0}, "ten seconds after the switch");
}

TEST(FollowAI, BackingUpWhileSlowingForAWaypointBrakesOnlyAsTheSlowingAsks) {
  // Stopped, with the slower waypoint behind: it backs up from the second step on.
  Switch s(0.5f, 1, -100, 0);
  s.c.step();
  Inputs in = s.c.step();
  // After two steps 1.96 s are owed, so the brake is 0.392 rather than the full brake of an
  // ordinary manoeuvre. The steering lock is the usual one for a target straight behind.
  expectInputs(in, {0, 0.2f * (2 - 2 * kDt), -1, 0}, "backing up, two seconds of slowing owed");
}

TEST(FollowAI, SwitchesOnlyWithinTheWaypointsRadius) {
  // The waypoint is exactly 5 m away: a radius of 5 reaches it, so the limit itself counts as
  // inside, and 4.9 does not.
  for (float radius : {4.9f, 5.0f}) {
    std::vector<engine::VehicleWaypoint*> chain;
    Chase c([&](engine::World& w, Chase& s) {
      chain = makeCourse(w, {{0, kRideHeight, 5}, {0, kRideHeight, 100}});
      chain[0]->radius = radius;
      chain[1]->speed = 0.5f;
      s.ai->target = chain[0]->object();
      s.body->velocity = {0, 0, 10};
    });
    c.step();
    bool reached = radius >= 5;
    EXPECT_EQ(c.ai->target, &chain[reached ? 1 : 0]->object()) << radius;
    EXPECT_FLOAT_EQ(c.ai->speed, reached ? 0.5f : 1) << radius;
  }
}

TEST(FollowAI, ABlockedCarIsChasedWhereItWasLastSeen) {
  constexpr int kWallLayer = 5;
  struct Case {
    const char* label;
    std::uint32_t mask;
    bool waypoint;
    float steerWhileBlocked;
  };
  // Sight is blocked only by a wall whose layer bit is set in the mask, so a bit for layer 3 or an
  // empty mask sees through the wall on layer 5. A waypoint is followed whatever the mask says.
  const Case cases[] = {
      {"wall in the mask", 1u << kWallLayer, false, 0},
      {"wall not in the mask", 1u << 3, false, std::sqrt(0.5f)},
      {"no mask", 0, false, std::sqrt(0.5f)},
      {"a waypoint is always seen", 1u << kWallLayer, true, std::sqrt(0.5f)},
  };
  for (const Case& k : cases) {
    engine::SceneObject* target = nullptr;
    Chase c([&](engine::World& w, Chase& s) {
      target = &placeTarget(w, {0, 0, 50});
      if (k.waypoint) target->addComponent<engine::VehicleWaypoint>().radius = 1;
      s.ai->target = target;
      s.ai->viewBlockMask = k.mask;
      s.physics->walls.push_back({20, kWallLayer, false});
      s.body->velocity = {0, 0, 10};
    });
    // The wall is still down, so this step gives the driver a last seen point straight ahead,
    // which the blocked case falls back on.
    EXPECT_NEAR(c.step().steer, 0, kTol) << k.label;
    c.physics->walls[0].up = true;
    target->transform().setPosition({50, kRideHeight, 50});
    // The target has moved to 45 degrees right. A driver that can't see it keeps steering for the
    // old point ahead, which is 0.
    EXPECT_NEAR(c.step().steer, k.steerWhileBlocked, kTol) << k.label;
    c.physics->walls[0].up = false;
    EXPECT_NEAR(c.step().steer, std::sqrt(0.5f), kTol) << k.label << ": seen again";
  }
}

TEST(FollowAI, TheTargetsOwnBodyDoesNotHideIt) {
  for (bool wall : {false, true}) {
    FollowAI* ai = nullptr;
    DrivingScene scene(
        [&](engine::World& w) {
          makeGround(w);
          ai = &makeDrivenCar(w, {});
          engine::SceneObject& other = makeCarBody(w, "Other");
          other.transform().setPosition({20, kRideHeight, 20});
          // Keeps the other car where it was put, since it has no wheels to stand on.
          other.getComponent<engine::RigidBody>()->isKinematic = true;
          if (wall) {
            engine::SceneObject& block = w.createObject("Wall");
            // Halfway along the line from the driver to the target, and standing on the floor up
            // to a height of 2.
            block.transform().setPosition({10, 1, 10});
            block.addComponent<engine::BoxCollider>().size = {3, 2, 3};
          }
          ai->target = other;
          // A mask that takes in the target's own box, so a ray towards the target can end on the
          // target itself. That hit must not count as something in the way.
          ai->viewBlockMask = engine::PhysicsSystem::kDefaultRaycastLayers;
        },
        Physics::Bullet);
    scene.frames(1);
    float steer = ai->object().getComponent<engine::VehicleRoot>()->steerInput();
    if (wall) {
      EXPECT_NEAR(steer, 0, 0.05f) << "hidden: it keeps to the point it never saw";
    } else {
      EXPECT_NEAR(steer, std::sqrt(0.5f), 0.02f);
    }
  }
}

TEST(FollowAI, ARolledOverCarIsSetUprightAfterRollResetTime) {
  // The negative time stands for no reset at all.
  for (float rollResetTime : {1.0f, -1.0f}) {
    engine::VehicleAssist* assist = nullptr;
    Chase c([&](engine::World&, Chase& s) {
      s.car->transform().setPosition({0, 2, 0});
      // On its roof with a heading of 40 degrees; the reset has to keep the heading and undo only
      // the roll.
      s.car->transform().setRotation(engine::Quat::euler(0, 40, 180));
      s.ai->rollResetTime = rollResetTime;
      assist = s.car->getComponent<engine::VehicleAssist>();
    });
    // Without a target the driver leaves the inputs as they are.
    c.vp->setAccel(0.3f);
    c.vp->setSteer(-0.4f);
    // Zero means not reset yet, which also ends the loop below as soon as a time is stored.
    float resetAt = 0;
    for (int i = 1; i <= 500 && resetAt == 0; ++i) {
      c.step();
      // The still physics leaves the height at exactly 2, so a different height can only come from
      // the reset.
      if (c.position().y != 2) resetAt = static_cast<float>(i) * kDt;
    }
    EXPECT_FLOAT_EQ(c.vp->accelInput(), 0.3f);
    EXPECT_FLOAT_EQ(c.vp->steerInput(), -0.4f);
    if (rollResetTime < 0) {
      EXPECT_EQ(resetAt, 0) << "stays on its roof";
      EXPECT_LT(c.car->transform().up().y, -0.99f);
      continue;
    }
    // Rolled over once the assist says so, then reset when the time is up and one step later.
    EXPECT_NEAR(resetAt, assist->rollOverDelay + rollResetTime, 4 * kDt);
    // Put down on its wheels on the ground below.
    expectNear(c.position(), {0, kRideHeight, 0}, 0.35f);
    float putDownAt = c.position().y;
    expectNear(c.car->transform().up(), {0, 1, 0});
    float yaw = 40 * engine::kDegToRad;
    expectNear(c.car->transform().forward(), {std::sin(yaw), 0, std::cos(yaw)});
    EXPECT_EQ(c.body->velocity, engine::Vec3::zero());
    // A timer that kept running would place the car again within this second.
    c.scene.frames(50);
    EXPECT_FLOAT_EQ(c.position().y, putDownAt) << "put down once";
  }
}

TEST(FollowAI, InAFightItHuntsThePlayer) {
  struct Case {
    std::optional<GAME_STATUS> status; // none: no game state
    GAME_MODE mode;
    bool hunts;
  };
  // The hunt needs both a game in play and the fight mode; changing either one, or having no game
  // manager, leaves the given target alone.
  const Case cases[] = {
      {GAME_STATUS::GAME_PLAY, GAME_MODE::FightMode, true}, {GAME_STATUS::GAME_PLAY, GAME_MODE::RaceMode, false},
      {GAME_STATUS::GAME_PLAY, GAME_MODE::FreePlay, false}, {GAME_STATUS::PAUSE, GAME_MODE::FightMode, false},
      {GAME_STATUS::BEGIN, GAME_MODE::FightMode, false},    {std::nullopt, GAME_MODE::FightMode, false},
  };
  for (const Case& k : cases) {
    engine::SceneObject* player = nullptr;
    engine::SceneObject* marker = nullptr;
    Chase c([&](engine::World& w, Chase& s) {
      if (k.status) {
        auto& gm = w.createObject("GameManager").addComponent<GameManager>();
        gm.gameStatus = *k.status;
        gm.gameMode = k.mode;
      }
      player = &placeTarget(w, {30, 0, 30}, engine::Vec3{});
      // Both objects have the same name, so only the tag tells the driver which one is the player.
      player->setTag("Player");
      marker = &placeTarget(w, {0, 0, 50});
      s.ai->target = marker;
    });
    c.step();
    EXPECT_EQ(c.ai->target, k.hunts ? player : marker) << static_cast<int>(k.mode);
    // The new target is steered for in the same step: (30, 30) lies at 45 degrees, the marker
    // straight ahead. The player's body is at rest and adds no lead.
    EXPECT_NEAR(c.inputs().steer, k.hunts ? std::sqrt(0.5f) : 0, kTol);
  }
}

TEST(FollowAI, OnBulletADriverReachesATargetFortyMetresAhead) {
  FollowAI* ai = nullptr;
  engine::SceneObject* target = nullptr;
  DrivingScene scene(
      [&](engine::World& w) {
        makeGround(w);
        ai = &makeDrivenCar(w, {});
        target = &placeTarget(w, {6, 0, 40});
        ai->target = target;
        ai->followDistance = 5;
      },
      Physics::Bullet);
  auto& vp = *ai->object().getComponent<engine::VehicleRoot>();
  float nearest = 1e9f;
  // 900 steps of 0.02 s are 18 seconds, enough to cover the 40 m and come to rest.
  for (int i = 0; i < 60 * 15; ++i) {
    scene.frames(1);
    nearest = std::min(nearest, flatDistance(ai->object().transform().position(), target->transform().position()));
  }
  EXPECT_LT(nearest, 5.5f);
  // Looser than the check on the nearest approach, because the car may roll on a little while it
  // brakes; it must not drive away again.
  EXPECT_LT(flatDistance(ai->object().transform().position(), target->transform().position()), 8);
  EXPECT_LT(vp.speed(), 0.5f) << "holds within its follow distance";
}

} // namespace
} // namespace rb::test

namespace rb::test {
namespace {

// A car in the way on the waypoint line is driven round, on the side away from it, and only while
// it is near ahead; off the line, behind, far ahead or with no width the course line is driven.
TEST(FollowAI, ACarInTheWayIsPassedOnTheSideAwayFromIt) {
  struct Case {
    const char* what;
    engine::Vec3 other;
    float width;
    int steerSign; // -1 left, 0 straight on, 1 right
  };
  // The first two rows differ only in the side of the other car, and the driver goes to the
  // opposite one. At 8 m ahead it is within reach, at 20 m it is not, and 5 m to the side is
  // outside the width of 3.5.
  const Case cases[] = {
      {"just ahead, a little right", {1, 0, 8}, 3.5f, -1},
      {"just ahead, a little left", {-1, 0, 8}, 3.5f, 1},
      {"beyond the reach", {1, 0, 20}, 3.5f, 0},
      {"behind", {1, 0, -6}, 3.5f, 0},
      {"well to the side", {5, 0, 8}, 3.5f, 0},
      {"passing switched off", {1, 0, 8}, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Chase c([&](engine::World& w, Chase& s) {
      engine::SceneObject& t = placeTarget(w, {0, 0, 40});
      t.addComponent<engine::VehicleWaypoint>().radius = 1;
      s.ai->target = t;
      s.ai->passing = placeTarget(w, k.other);
      // A width of 0 turns passing off even with a car set to be passed.
      s.ai->passWidth = k.width;
    });
    const float steer = c.step().steer;
    if (k.steerSign == 0) {
      EXPECT_NEAR(steer, 0, kTol);
    } else {
      // Multiplying by the expected sign lets one check serve both sides: for −1 the steer has to
      // be below −0.05.
      EXPECT_GT(steer * static_cast<float>(k.steerSign), 0.05f) << steer;
    }
  }
}

TEST(FollowAI, ACarHeldAtTheStartIsNotStuck) {
  Chase c([&](engine::World& w, Chase& s) {
    s.ai->target = placeTarget(w, {0, 0, 40});
    s.vp->held = true;
  });
  // Three seconds held on the spot, with a target ahead and no movement, must not start a
  // manoeuvre.
  for (int i = 0; i < 150; ++i) EXPECT_FALSE(backingUp(c.step())) << "step " << i;
  c.vp->held = false;
  bool backed = false;
  for (int i = 0; i < 150 && !backed; ++i) {
    // Keeps the car at rest before each step, so the stuck timer is not cleared by movement after
    // the release.
    c.body->velocity = {};
    backed = backingUp(c.step());
  }
  EXPECT_TRUE(backed) << "let go and still not moving, it is stuck";
}

} // namespace
} // namespace rb::test
