/*
 * Checks the contact reports that a rigid body holds after a physics step: impulses, normals and
 * the colliders that touch. The tests build a scene in a PhysicsWorld, step it and read contacts()
 * between steps, because a report covers only the step just run. Impulses are then compared with
 * momentum worked out by hand: m·Δv for an impact, m·g·dt for a body at rest.
 */
#include "physics/physics_world.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace rb::test {
namespace {

using engine::BoxCollider;
using engine::ContactReport;
using engine::RigidBody;
using engine::SceneObject;
using engine::Vec3;

// Adds up one step's contact points, since a box face can share its load among several. Without
// contacts the result is 0, so callers can sum through free flight.
float impulseSum(const RigidBody& b) {
  float sum = 0;
  for (const ContactReport& c : b.contacts()) sum += c.normalImpulse;
  return sum;
}

TEST(Contacts, ImpactImpulseIsMassTimesVelocityChange) {
  PhysicsWorld w;
  auto& wall = w.staticBox("wall", {10, 0, 0}, {1, 10, 10});
  RigidBody& car = w.box("car", {0, 0, 0}, {2, 1, 4}, 1200);
  car.useGravity = false;
  car.velocity = {20, 0, 0};

  float total = 0;
  float largest = 0;
  // The car's front starts at x = 1 and the wall's face is at 9.5: at 0.4 m per step the hit comes
  // after about 21 steps.
  for (int i = 0; i < 50; ++i) {
    w.step();
    total += impulseSum(car);
    largest = std::max(largest, impulseSum(car));
    for (const ContactReport& c : car.contacts()) {
      EXPECT_EQ(c.own.get(), car.object().getComponent<BoxCollider>());
      EXPECT_EQ(c.other.get(), &wall);
      EXPECT_NEAR(c.normal.x, -1, 1e-3f) << "from the wall into the car";
      EXPECT_NEAR(c.point.x, 9.5f, 0.45f) << "on the wall's face";
      EXPECT_GE(c.normalImpulse, 0);
    }
  }
  EXPECT_NEAR(largest / 1200, 20, 1) << "most of it in one step";
  EXPECT_NEAR(total / 1200, 20, 1);
  EXPECT_NEAR(car.velocity.x, 0, 0.5f) << "no bounce";
}

TEST(Contacts, RestingBodyCarriesItsWeightEveryStep) {
  PhysicsWorld w;
  auto& floor = w.floor();
  RigidBody& crate = w.box("crate", {0, 0.5f, 0}, Vec3::one(), 10);
  w.simulate(1);
  for (int i = 0; i < 10; ++i) {
    w.step();
    EXPECT_NEAR(impulseSum(crate), 10 * 9.81f * 0.02f, 0.05f) << "m g per step of 0.02 s";
    ASSERT_FALSE(crate.contacts().empty());
    for (const ContactReport& c : crate.contacts()) {
      EXPECT_EQ(c.other.get(), &floor);
      EXPECT_NEAR(c.normal.y, 1, 1e-3f);
    }
  }
}

TEST(Contacts, CompoundBodyReportsWhichChildTouches) {
  PhysicsWorld w;
  w.floor();
  // The base's underside is 0.75 + 0.25 = 1 m below the root, so the cart drops 0.5 m and rests
  // with its root at 1. The mast then ends 0.5 m above the floor.
  SceneObject& root = w.object("cart", {0, 1.5f, 0});
  RigidBody& cart = root.addComponent<RigidBody>();
  SceneObject& base = w.object("base", {0, -0.75f, 0}, &root);
  base.addComponent<BoxCollider>().size = {3, 0.5f, 3};
  SceneObject& mast = w.object("mast", {0, 0.5f, 0}, &root);
  mast.addComponent<BoxCollider>().size = {0.5f, 2, 0.5f};
  w.simulate(2);

  EXPECT_NEAR(root.transform().position().y, 1, 0.01f) << "the base rests on the floor";
  EXPECT_LT(engine::angleBetween(root.transform().rotation(), engine::Quat::identity()), 0.5f) << "and stays level";
  std::set<std::string> touching;
  for (const ContactReport& c : cart.contacts()) touching.insert(c.own->object().name());
  EXPECT_EQ(touching, (std::set<std::string>{"base"}));
}

TEST(Contacts, TwoBodiesEachSeeTheContactFromTheirSide) {
  PhysicsWorld w;
  RigidBody& a = w.box("a", {0, 0, 0});
  RigidBody& b = w.box("b", {3, 0, 0});
  a.useGravity = b.useGravity = false;
  a.velocity = {5, 0, 0};
  b.velocity = {-5, 0, 0};
  float ja = 0;
  float jb = 0;
  // The faces start 2 m apart and close at 10 m/s, so they meet about 10 steps in.
  for (int i = 0; i < 30; ++i) {
    w.step();
    ja += impulseSum(a);
    jb += impulseSum(b);
    for (const ContactReport& c : a.contacts()) EXPECT_NEAR(c.normal.x, -1, 1e-3f);
    for (const ContactReport& c : b.contacts()) EXPECT_NEAR(c.normal.x, 1, 1e-3f);
  }
  EXPECT_NEAR(ja, 5, 0.5f) << "each stops: Δv 5 m/s at 1 kg";
  EXPECT_FLOAT_EQ(ja, jb);
}

} // namespace
} // namespace rb::test
