/*
 * Drops, spins, pushes and slides rigid bodies in a small physics world and compares their motion
 * with hand-worked mechanics. A test builds its bodies, writes settings, velocities, forces or
 * transforms, advances the world by fixed steps of 0.02 s, then reads the transform and velocity
 * back. Landing, forces and friction run from tables whose rows carry the expected numbers, and
 * the other tests set up their own scene. Order matters: a force counts for the next step alone,
 * and a kinematic body's velocity comes from how far it was placed between steps.
 */
#include "physics/physics_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>

namespace rb::test {
namespace {

using engine::CapsuleCollider;
using engine::RigidBody;
using engine::SphereCollider;
using engine::Vec3;

void expectNear(Vec3 actual, Vec3 expected, float tolerance, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

struct RestCase {
  const char* name;
  std::function<RigidBody&(PhysicsWorld&, float dropHeight)> make;
  float dropHeight;     // of the body's origin (m)
  float floorThickness; // (m)
  bool continuous;
  float restHeight;  // of the body's origin on a floor whose top is at 0 (m)
  float allowedSink; // how far below its rest height it may dip on landing (m)
  friend void PrintTo(const RestCase& c, std::ostream* os) { *os << c.name; }
};

RigidBody& unitBox(PhysicsWorld& w, float y) { return w.box("body", {0, y, 0}); }

RigidBody& ball(PhysicsWorld& w, float y) {
  auto& o = w.object("body", {0, y, 0});
  o.addComponent<SphereCollider>().radius = 0.5f;
  return o.addComponent<RigidBody>();
}

// Lies along a horizontal axis, so its origin rests one radius (0.3 m) up; standing, it would rest
// at half its height, 1 m.
RigidBody& lyingCapsule(PhysicsWorld& w, float y) {
  auto& o = w.object("body", {0, y, 0});
  auto& c = o.addComponent<CapsuleCollider>();
  c.radius = 0.3f;
  c.height = 2;
  c.direction = 0;
  return o.addComponent<RigidBody>();
}

// The collider is unchanged, so the origin still rests at 0.5 m. Confusing origin and centre of
// mass would show as an error of 0.3 m.
RigidBody& lowCentreBox(PhysicsWorld& w, float y) {
  RigidBody& b = w.box("body", {0, y, 0});
  b.centerOfMass = {0, -0.3f, 0};
  return b;
}

// Size 2 at scale 0.5 makes a 1 m cube resting at 0.5 m; a collider that missed the scale would
// rest at 1 m.
RigidBody& halfScaledBox(PhysicsWorld& w, float y) {
  RigidBody& b = w.box("body", {0, y, 0}, {2, 2, 2});
  b.transform().setLocalScale({0.5f, 0.5f, 0.5f});
  return b;
}

class Resting : public ::testing::TestWithParam<RestCase> {};

TEST_P(Resting, BodyLandsAndRestsOnTheFloorTop) {
  const RestCase& c = GetParam();
  PhysicsWorld w;
  w.floor(0, c.floorThickness);
  RigidBody& body = c.make(w, c.dropHeight);
  // A 9.5 m fall ends near 13.7 m/s, or 0.27 m in a step, over five times the 0.05 m floor; that
  // row turns sweeps on and allows a dip of just 0.06 m.
  body.continuousCollision = c.continuous;
  float lowest = c.dropHeight;
  // 250 steps are 5 s. The longest fall, 9.5 m, takes about 1.4 s, which leaves the rest for
  // settling.
  for (int i = 0; i < 250; ++i) {
    w.step();
    // The end position alone would hide a deep dip that the solver pushed back out, so the lowest
    // height is kept from step to step.
    lowest = std::min(lowest, body.transform().position().y);
  }
  EXPECT_NEAR(body.transform().position().y, c.restHeight, 0.01f);
  EXPECT_GT(lowest, c.restHeight - c.allowedSink) << "sank into the floor on landing";
  EXPECT_NEAR(body.velocity.y, 0, 0.01f) << "settled (round shapes may still roll)";
}

INSTANTIATE_TEST_SUITE_P(Shapes, Resting,
                         ::testing::Values(RestCase{"BoxFromTwoMetres", unitBox, 2, 1, false, 0.5f, 0.15f},
                                           RestCase{"BallFromTwoMetres", ball, 2, 1, false, 0.5f, 0.15f},
                                           RestCase{"LyingCapsule", lyingCapsule, 2, 1, false, 0.3f, 0.15f},
                                           RestCase{"LoweredCentreOfMass", lowCentreBox, 2, 1, false, 0.5f, 0.15f},
                                           RestCase{"ScaledObject", halfScaledBox, 2, 1, false, 0.5f, 0.15f},
                                           RestCase{"FromTenMetresOntoAThickFloor", unitBox, 10, 2, false, 0.5f, 0.3f},
                                           RestCase{"FromTenMetresOntoAThinFloorWithSweeps", unitBox, 10, 0.05f, true,
                                                    0.5f, 0.06f}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(BodyMotion, VelocitiesSetByTheGameTakeEffectAndAreReadBack) {
  PhysicsWorld w;
  RigidBody& b = w.box("b", {0, 10, 0});
  b.useGravity = false;
  b.angularDamping = 0;
  b.velocity = {3, 0, -1};
  b.angularVelocity = {0, engine::kPi, 0};
  w.simulate(1);
  expectNear(b.transform().position(), {3, 10, -1}, 0.01f, "moved by its velocity");
  expectNear(b.velocity, {3, 0, -1}, 1e-4f, "velocity read back");
  expectNear(b.angularVelocity, {0, engine::kPi, 0}, 1e-3f, "angular velocity read back");
  EXPECT_NEAR(engine::angleBetween(b.transform().rotation(), engine::Quat::identity()), 180, 1) << "half a turn";

  // Starts from (3, 10, -1): 2 m/s for half a second brings z to 0, and x stays at 3 because the
  // write replaces the old velocity rather than adding to it.
  b.velocity = {0, 0, 2};
  b.angularVelocity = {};
  w.simulate(0.5);
  expectNear(b.transform().position(), {3, 10, 0}, 0.01f, "a later write takes over");
}

TEST(BodyMotion, GravityAndDampingFollowTheBodysSettings) {
  PhysicsWorld w;
  RigidBody& falling = w.box("falling", {0, 100, 0});
  RigidBody& floating = w.box("floating", {5, 100, 0});
  floating.useGravity = false;
  RigidBody& damped = w.box("damped", {10, 100, 0});
  damped.useGravity = false;
  // Leaves 10 / 1.02^50 = 3.72 m/s after a second. The continuous law, 10 / e = 3.68, falls
  // outside the 0.01 tolerance.
  damped.linearDamping = 1;
  damped.velocity = {10, 0, 0};
  w.simulate(1);
  EXPECT_NEAR(falling.velocity.y, -9.81f, 0.01f);
  // The exact drop is 4.905 m. Velocity that changes once per step shifts this by about 9.81 ·
  // 0.02 / 2 = 0.1 m, which the tolerance has to cover.
  EXPECT_NEAR(falling.transform().position().y, 100 - 0.5f * 9.81f, 0.15f);
  EXPECT_EQ(floating.transform().position(), (Vec3{5, 100, 0}));
  // 50 steps, each scaling by 1 / (1 + 1 · 0.02).
  EXPECT_NEAR(damped.velocity.x, 10 * std::pow(1 / 1.02f, 50), 0.01f);

  w.physics.gravity = {0, 0, 0};
  Vec3 before = falling.velocity;
  w.simulate(0.5);
  expectNear(falling.velocity, before, 1e-4f, "gravity is read at every step");
}

TEST(BodyMotion, KinematicBodyIsPlacedByTheGameAndPushesDynamicOnes) {
  PhysicsWorld w;
  w.floor();
  // Sits 0.1 m clear of the floor, so a pull by gravity would have room to show.
  RigidBody& mover = w.box("mover", {0, 0.6f, 0});
  mover.isKinematic = true;
  RigidBody& crate = w.box("crate", {2, 0.5f, 0});
  w.simulate(1);
  EXPECT_EQ(mover.transform().position(), (Vec3{0, 0.6f, 0})) << "gravity does not move it";

  for (int i = 0; i < 100; ++i) {
    // 100 steps of 0.04 m add up to the 4 m expected below. The move comes before the step, which
    // derives the velocity from it.
    mover.transform().setPosition(mover.transform().position() + Vec3{0.04f, 0, 0}); // 2 m/s
    w.step();
  }
  EXPECT_NEAR(mover.transform().position().x, 4, 1e-4f) << "the physics never moves it";
  EXPECT_NEAR(mover.velocity.x, 2, 0.01f) << "its velocity follows from the game's motion";
  // With the mover at 4 and two half widths of 0.5 m between the centres, the crate should be at 5
  // or beyond; 0.1 m is left for contact slack.
  EXPECT_GT(crate.transform().position().x, 4.9f) << "the crate was pushed ahead of it";
  auto hit = w.physics.raycast({4, 5, 0}, {0, -1, 0}, 10, engine::PhysicsSystem::kDefaultRaycastLayers);
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->collider->object(), &mover.object()) << "its collider moved with it";
}

TEST(BodyMotion, ClearingTheKinematicFlagHandsTheBodyToThePhysics) {
  PhysicsWorld w;
  RigidBody& b = w.box("b", {0, 50, 0});
  b.isKinematic = true;
  w.simulate(1);
  EXPECT_EQ(b.transform().position().y, 50);
  // The fall is timed from here: had the kinematic second counted, the drop would be about 19.6 m
  // instead of 4.9 m.
  b.isKinematic = false;
  w.simulate(1);
  EXPECT_NEAR(b.transform().position().y, 50 - 0.5f * 9.81f, 0.15f);
}

TEST(BodyMotion, SettingTheTransformTeleportsTheBody) {
  PhysicsWorld w;
  w.floor();
  RigidBody& b = w.box("b", {0, 0.5f, 0});
  w.simulate(0.5);
  b.transform().setPosition({20, 0.5f, 3});
  b.transform().setEulerAngles({0, 90, 0});
  w.step();
  expectNear(b.transform().position(), {20, 0.5f, 3}, 0.01f, "moved there");
  EXPECT_NEAR(engine::angleBetween(b.transform().rotation(), engine::Quat::euler(0, 90, 0)), 0, 0.5f);
  auto hit = w.physics.raycast({20, 5, 3}, {0, -1, 0}, 10, engine::PhysicsSystem::kDefaultRaycastLayers);
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->collider->object(), &b.object());
}

struct ForceCase {
  const char* name;
  std::function<void(RigidBody&)> push; // each fixed step, for one second
  Vec3 velocity;                        // expected after that second (m/s)
  Vec3 angularVelocity;                 // (rad/s)
  friend void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }
};

class Forces : public ::testing::TestWithParam<ForceCase> {};

// A free 1 m cube of 2 kg: m = 2, I = m (1² + 1²) / 12 = 1/3 about every axis.
TEST_P(Forces, ChangeMotionByNewtonsLaws) {
  const ForceCase& c = GetParam();
  PhysicsWorld w;
  RigidBody& b = w.box("b", {0, 10, 0}, Vec3::one(), 2);
  b.useGravity = false;
  b.angularDamping = 0;
  for (int i = 0; i < 50; ++i) {
    c.push(b);
    w.step();
  }
  // Allows 2% of the expected length, but at least 0.02 so that an expected zero still has room: 5
  // m/s gets 0.1.
  expectNear(b.velocity, c.velocity, 0.02f * std::max(1.0f, c.velocity.length()), "velocity");
  expectNear(b.angularVelocity, c.angularVelocity, 0.02f * std::max(1.0f, c.angularVelocity.length()),
             "angular velocity");
}

INSTANTIATE_TEST_SUITE_P(Pushes, Forces,
                         ::testing::Values(ForceCase{"ForceAtTheCentre",
                                                     [](RigidBody& b) {
                                                       b.addForce({10, 0, 0});
                                                     },
                                                     {5, 0, 0},
                                                     {}},
                                           ForceCase{"Torque",
                                                     [](RigidBody& b) {
                                                       // 1 N·m over I = 1/3 gives 3 rad/s after one second.
                                                       b.addTorque({0, 1, 0});
                                                     },
                                                     {},
                                                     {0, 3, 0}},
                                           // r × F = (1, 0, 0) × (0, 0, 2) = (0, -2, 0)
                                           ForceCase{
                                               "ForceOffTheCentre",
                                               [](RigidBody& b) {
                                                 // The point is taken afresh from the centre of mass
                                                 // at each step, so the arm stays 1 m along world x
                                                 // while the cube turns. Speed is 2 / 2 = 1 m/s and
                                                 // spin is -2 / (1/3) = -6 rad/s.
                                                 b.addForceAtPosition({0, 0, 2}, b.worldCenterOfMass() + Vec3{1, 0, 0});
                                               },
                                               {0, 0, 1},
                                               {0, -6, 0}},
                                           ForceCase{"OpposedForcesCancel",
                                                     [](RigidBody& b) {
                                                       // Both calls must add up within the step; if the
                                                       // second replaced the first, the cube would reach -2
                                                       // m/s.
                                                       b.addForce({4, 0, 0});
                                                       b.addForce({-4, 0, 0});
                                                     },
                                                     {},
                                                     {}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(BodyMotion, ForcesAreSpentByOneStep) {
  PhysicsWorld w;
  RigidBody& b = w.box("b", {0, 10, 0}, Vec3::one(), 2);
  b.useGravity = false;
  b.addForce({100, 0, 0});
  // One step gives 50 m/s² · 0.02 s = 1 m/s; a force that lasted all ten would give 10 m/s.
  w.step(10);
  EXPECT_NEAR(b.velocity.x, 100 / 2.0f * 0.02f, 1e-4f) << "applied in one step only";

  b.isKinematic = true;
  b.addForce({100, 0, 0});
  w.step();
  EXPECT_EQ(b.velocity, Vec3{}) << "a kinematic body's velocity is that of its placing: none here";
  b.isKinematic = false;
  w.step();
  EXPECT_EQ(b.velocity, Vec3{}) << "the force it was given while kinematic is dropped";
}

TEST(BodyMotion, PointVelocityAddsTheSpinAboutTheCentreOfMass) {
  PhysicsWorld w;
  RigidBody& b = w.box("b", {1, 2, 3});
  b.centerOfMass = {0, 1, 0};
  b.velocity = {1, 0, 0};
  b.angularVelocity = {0, 2, 0};
  EXPECT_EQ(b.worldCenterOfMass(), (Vec3{1, 3, 3}));
  // ω × r = (0, 2, 0) × (0, 0, 1) = (2, 0, 0)
  EXPECT_EQ(b.pointVelocity({1, 3, 4}), (Vec3{3, 0, 0}));
}

struct FrictionCase {
  const char* name;
  float bodyFriction;
  float floorFriction;
  float stopDistance; // v² / (2 g μ) with μ the mean of the two (m); 0: never stops
  friend void PrintTo(const FrictionCase& c, std::ostream* os) { *os << c.name; }
};

class Friction : public ::testing::TestWithParam<FrictionCase> {};

TEST_P(Friction, SlidingBoxStopsWhereTheMeanFrictionSays) {
  const FrictionCase& c = GetParam();
  PhysicsWorld w;
  w.floor().friction = c.floorFriction;
  RigidBody& b = w.box("b", {0, 0.5f, 0}, Vec3::one(), 10);
  b.object().getComponent<engine::BoxCollider>()->friction = c.bodyFriction;
  b.velocity = {5, 0, 0};
  // Slowing at g μ, the slipperiest row that stops does so after 5 / (9.81 · 0.2) = 2.5 s, so 4 s
  // is enough.
  w.simulate(4);
  // Zero marks the row without friction, where the stopping formula would divide by zero.
  if (c.stopDistance > 0) {
    EXPECT_NEAR(b.transform().position().x, c.stopDistance, 0.05f * c.stopDistance);
    EXPECT_LT(b.velocity.length(), 0.01f);
  } else {
    EXPECT_NEAR(b.velocity.x, 5, 0.05f) << "no friction, no slowing";
  }
}

// Equal and Unequal share the mean 0.6 and must both stop at 2.12 m. The second tells the mean
// from other rules: the smaller value, 0.2, would give 6.37 m.
INSTANTIATE_TEST_SUITE_P(Materials, Friction,
                         ::testing::Values(FrictionCase{"Equal", 0.6f, 0.6f, 25 / (2 * 9.81f * 0.6f)},
                                           FrictionCase{"Unequal", 1.0f, 0.2f, 25 / (2 * 9.81f * 0.6f)},
                                           FrictionCase{"Slippery", 0.1f, 0.3f, 25 / (2 * 9.81f * 0.2f)},
                                           FrictionCase{"None", 0, 0, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace rb::test
