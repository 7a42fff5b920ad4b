/*
 * Drops or slides a car and checks what jumps, flips and drifts pay out in score and boost. The
 * rules are static and shared, so each test sets them after its world is built and before the
 * first step that counts. Flips come from holding a pitch, roll or yaw input during a long fall,
 * and the outcome is read from the car's stunts component and from its engine's boost.
 */
#include "platform/vehicle/stunt_rules.h"
#include "vehicle_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace rb::test {
namespace {

using engine::Stunt;
using engine::StuntRules;

// A rule for one full turn about the axis. The multiplier applies to score and boost alike: with
// boostAdd 0.1 and multiplier 2, a flip is worth 200 points and 0.2 boost. Precision stays at its
// default.
engine::Stunt flipRule(const char* name, Vec3 axis, float boostAdd, float multiplier) {
  Stunt s;
  s.name = name;
  s.rotationAxis = axis;
  s.angleThreshold = 360;
  s.scoreRate = 100;
  s.boostAdd = boostAdd;
  s.multiplier = multiplier;
  return s;
}

// The shared stunt settings start empty with each world, so a test sets its own once the world exists.
class VehicleStunts : public ::testing::Test {
protected:
  // A car dropped from `height` with full boost room, under the stunt rules that `rules` sets.
  struct Drop {
    Car car;
    // Held by pointer so that a Drop can be returned without moving the world that the car's
    // pointers lead into.
    std::unique_ptr<VehicleWorld> v;
  };
  Drop drop(float height, const std::function<void()>& rules, float startBoost = 0.1f, float maxBoost = 10) {
    Drop d;
    d.v = std::make_unique<VehicleWorld>([&](World& w) {
      makeFloor(w);
      CarOptions opt;
      opt.position = {0, height, 0};
      opt.engine = true;
      d.car = makeCar(w, opt);
    });
    d.car.engine->actualInput = 0;
    // Overwritten after the build, so each test starts from a known boost and an award shows as a
    // plain difference, such as 0.1 rising to 0.35.
    d.car.engine->boost = startBoost;
    d.car.engine->maxBoost = maxBoost;
    rules();
    return d;
  }
};

TEST_F(VehicleStunts, JumpAddsBoostOnLanding) {
  Drop d = drop(4, [] {
    StuntRules::jumpBoostAdd = 0.25f;
    StuntRules::jumpScoreRate = 10;
  });
  d.v->steps(5);
  EXPECT_TRUE(d.car.stunts->airborne());
  EXPECT_EQ(d.car.engine->boost, 0.1f) << "nothing before landing";
  // Two seconds cover the rest of the fall, the landing and some time to settle.
  d.v->steps(2 * 50);
  EXPECT_FALSE(d.car.stunts->airborne());
  EXPECT_EQ(d.car.stunts->jumps(), 1);
  EXPECT_NEAR(d.car.engine->boost, 0.35f, 1e-5f);
  // At a rate of 10, 0.8 s comes to about 8 points, so the bound of 5 leaves room for the exact
  // air time.
  EXPECT_GT(d.car.stunts->score(), 5) << "about 0.8 s in the air";
  EXPECT_EQ(d.car.stunts->flips(), 0);
}

TEST_F(VehicleStunts, HopTooShortIsNoJump) {
  // The same award as in the jump test, so an unchanged boost shows that the hop was not counted,
  // not that it paid nothing.
  Drop d = drop(0.15f, [] { StuntRules::jumpBoostAdd = 0.25f; });
  d.v->steps(2 * 50);
  EXPECT_EQ(d.car.stunts->jumps(), 0);
  EXPECT_EQ(d.car.engine->boost, 0.1f);
}

TEST_F(VehicleStunts, FlipAboutTheRulesAxisAddsBoost) {
  Drop d = drop(30, [] {
    // The wrong stunts pay 1 each against the backflip's 0.2, so even one of them counted by
    // mistake would break the boost check below.
    StuntRules::stunts = {flipRule("Backflip", {-1, 0, 0}, 0.1f, 2), flipRule("Frontflip", {1, 0, 0}, 1, 1),
                          flipRule("Barrel roll", {0, 0, 1}, 1, 1)};
  });
  d.car.root->setPitch(1); // nose up, over backwards
  // Stops at the first wheel contact or at height 2, whichever comes first, so the flips are read
  // before the car has settled on the floor.
  int stepsInAir =
      d.v->stepsWhile(10 * 50, [&] { return d.car.root->groundedWheels() == 0 && d.car.position().y > 2; });
  // A full 500 steps would mean that the condition never ended, that is, the car never came down.
  ASSERT_LT(stepsInAir, 10 * 50);
  int flips = d.car.stunts->flips();
  EXPECT_GE(flips, 1);
  // The number of turns in the fall is not fixed, so the expected boost follows from the count:
  // two flips give 0.1 + 0.1 * 2 * 2 = 0.5.
  EXPECT_NEAR(d.car.engine->boost, 0.1f + 0.1f * 2 * static_cast<float>(flips), 1e-4f) << "only the backflip counts";
  EXPECT_NEAR(d.car.stunts->score(), 100.0f * 2 * static_cast<float>(flips), 1e-3f);
  ASSERT_FALSE(d.car.stunts->attempts().empty());
  EXPECT_EQ(d.car.stunts->attempts().front().name, "Backflip");
  EXPECT_EQ(StuntRules::stunts.front().progress, 0) << "the shared rules are untouched";
}

TEST_F(VehicleStunts, ARollOrASpinCountsWhicheverWayItTurns) {
  // One name for both turns of an axis, as the game lists its rolls and spins.
  auto rules = [] {
    // Each pair has opposite axes under one name, so either direction of turn meets a rule that
    // reports the same stunt.
    StuntRules::stunts = {flipRule("Barrel Roll", {0, 0, 1}, 0.1f, 1), flipRule("Barrel Roll", {0, 0, -1}, 0.1f, 1),
                          flipRule("Spin", {0, 1, 0}, 0.1f, 1), flipRule("Spin", {0, -1, 0}, 0.1f, 1)};
  };
  struct Case {
    const char* label;
    float roll, yaw;
    const char* stunt;
  };
  for (Case c : {Case{"roll one way", 1, 0, "Barrel Roll"}, Case{"roll the other way", -1, 0, "Barrel Roll"},
                 Case{"spin one way", 0, 1, "Spin"}, Case{"spin the other way", 0, -1, "Spin"}}) {
    SCOPED_TRACE(c.label);
    // Every case gets a new world and sets the rules again, so no flips carry over from the case
    // before.
    Drop d = drop(40, rules);
    d.car.root->setRoll(c.roll);
    d.car.root->setYaw(c.yaw);
    d.v->stepsWhile(10 * 50, [&] { return d.car.root->groundedWheels() == 0 && d.car.position().y > 2; });
    EXPECT_GE(d.car.stunts->flips(), 1);
    ASSERT_FALSE(d.car.stunts->attempts().empty());
    EXPECT_EQ(d.car.stunts->attempts().front().name, c.stunt);
  }
}

TEST_F(VehicleStunts, FlipOutsideThePrecisionDoesNotCount) {
  // The axis lies halfway between a backflip and a roll. The cosine of its angle to the pure
  // backflip is about 0.71, under the 0.9 set next.
  Stunt tight = flipRule("Backflip", {-1, 0, 1}, 1, 1); // 45° off the actual turn
  tight.precision = 0.9f;
  Drop d = drop(30, [&] { StuntRules::stunts = {tight}; });
  d.car.root->setPitch(1);
  d.v->stepsWhile(10 * 50, [&] { return d.car.position().y > 2; });
  EXPECT_EQ(d.car.stunts->flips(), 0);
  EXPECT_EQ(d.car.engine->boost, 0.1f);
}

TEST_F(VehicleStunts, BoostNeverPassesMaxBoost) {
  // Uncapped, the landing would give 0.5 + 5 = 5.5. The jump must still count although most of its
  // award is cut off.
  Drop d = drop(
      4, [] { StuntRules::jumpBoostAdd = 5; }, 0.5f, 1);
  d.v->steps(2 * 50);
  EXPECT_EQ(d.car.stunts->jumps(), 1);
  EXPECT_EQ(d.car.engine->boost, 1);
}

TEST_F(VehicleStunts, DriftWhileSlidingSideways) {
  Car car;
  VehicleWorld v([&](World& w) {
    // A wide floor, because the car starts at 20 units a second and must stay on it through the
    // slide.
    makeFloor(w, {400, 1, 400});
    CarOptions opt;
    opt.velocity = {0, 0, 20};
    opt.engine = true;
    car = makeCar(w, opt);
  });
  StuntRules::driftBoostAdd = 0.01f;
  // The drift must outlast the slide by more than 5 steps and by fewer than 15, which are the two
  // checks at the end; a delay of 10 falls between them.
  StuntRules::driftConnectDelay = 10;
  car.engine->boost = 0;
  car.root->setAccel(0.5f);
  v.steps(5);
  EXPECT_FALSE(car.stunts->drifting());
  car.root->setSteer(0.6f);
  car.root->setEbrake(1);
  // stepsWhile returns fewer than its limit when the condition turned false in time, here when the
  // drift began within 60 steps.
  bool drifted = v.stepsWhile(60, [&] { return !car.stunts->drifting(); }) < 60;
  ASSERT_TRUE(drifted);
  v.steps(20);
  EXPECT_GT(car.engine->boost, 0);

  // The drift goes on for the connect delay after the slide ends.
  car.root->setEbrake(0);
  car.root->setSteer(0);
  car.root->setAccel(0);
  // Keeping only the forward part of the velocity, and no spin, ends the slide at once, so the
  // connect delay runs from a known step.
  car.body->velocity = car.root->forwardDir() * car.root->forwardSpeed();
  car.body->angularVelocity = {};
  v.steps(5);
  EXPECT_TRUE(car.stunts->drifting());
  v.steps(10);
  EXPECT_FALSE(car.stunts->drifting());
}

TEST(StuntRecord, CopyStartsAFreshAttempt) {
  Stunt s;
  s.name = "Flip";
  s.rotationAxis = {1, 0, 0};
  s.precision = 0.7f;
  s.scoreRate = 3;
  s.multiplier = 2;
  s.angleThreshold = 180;
  s.boostAdd = 0.4f;
  // The one field the copy must not take over: the settings carry across, while the progress of an
  // attempt starts again at 0.
  s.progress = 1.5f;
  Stunt copy(s);
  EXPECT_EQ(copy.name, "Flip");
  EXPECT_EQ(copy.rotationAxis, s.rotationAxis);
  EXPECT_EQ(copy.precision, 0.7f);
  EXPECT_EQ(copy.scoreRate, 3);
  EXPECT_EQ(copy.multiplier, 2);
  EXPECT_EQ(copy.angleThreshold, 180);
  EXPECT_EQ(copy.boostAdd, 0.4f);
  EXPECT_EQ(copy.progress, 0);
  Stunt defaults;
  EXPECT_EQ(defaults.precision, 0.8f);
  EXPECT_EQ(defaults.multiplier, 1);
  EXPECT_EQ(defaults.progress, 0);
}

} // namespace
} // namespace rb::test
