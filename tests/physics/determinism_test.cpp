/*
 * Checks that the simulation repeats exactly, by comparing lists of state hashes taken after each
 * step. pile() returns a builder that fills a world with pileScene() and puts a Sweep on the
 * sweeper; run() then steps that world and collects the hashes. Comparing whole lists rather than
 * final states also catches runs that differ for a while.
 */
#include "physics/physics_world.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace rb::test {
namespace {

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::RigidBody;
using engine::SceneObject;
using engine::SphereCollider;
using engine::Vec3;

// A heap of tumbling bodies of every kind on a floor, with a kinematic sweeper moving through it.
void pileScene(PhysicsWorld& w, Vec3 firstVelocity) {
  w.floor();
  w.staticBox("ramp", {0, 0.5f, 6}, {8, 1, 4}).object().transform().setEulerAngles({-20, 0, 0});
  for (int i = 0; i < 12; ++i) {
    // Four columns, three layers, with z cycling by threes so that layers do not line up. Box 5,
    // for example, starts at (-0.4, 2.2, 0.8) with mass 2.25.
    RigidBody& b = w.box("box" + std::to_string(i), {(i % 4) * 1.1f - 1.5f, 1 + (i / 4) * 1.2f, (i % 3) * 0.4f},
                         Vec3::one(), 1 + i * 0.25f);
    b.transform().setEulerAngles({i * 7.0f, i * 13.0f, i * 3.0f});
    if (i == 0) b.velocity = firstVelocity;
  }
  SceneObject& ball = w.object("ball", {0.3f, 6, 0.2f});
  ball.addComponent<SphereCollider>().radius = 0.4f;
  ball.addComponent<RigidBody>().angularVelocity = {1, 2, 3};
  SceneObject& pill = w.object("pill", {-0.4f, 7, -0.3f});
  pill.addComponent<CapsuleCollider>().direction = 2;
  pill.addComponent<RigidBody>().mass = 3;
  SceneObject& cart = w.object("cart", {0, 8, 0});
  cart.addComponent<RigidBody>().continuousCollision = true;
  w.object("deck", {0, -0.2f, 0}, &cart).addComponent<BoxCollider>().size = {2, 0.3f, 3};
  w.object("cab", {0, 0.4f, 0.5f}, &cart).addComponent<BoxCollider>().size = {1.6f, 0.8f, 1.2f};
  RigidBody& sweeper = w.box("sweeper", {-6, 0.6f, 0}, {0.5f, 1, 4});
  sweeper.isKinematic = true;
}

// Moves the sweeper across through the pile, a little every fixed step.
class Sweep : public engine::Component {
protected:
  // Moves by a constant per fixed step, not by elapsed time, so the path is the same in each run:
  // 200 steps take the sweeper from x = -6 to about 0.
  void onFixedStep() override { transform().setPosition(transform().position() + Vec3{0.03f, 0, 0}); }
};

std::vector<std::uint64_t> run(PhysicsWorld& w, int steps) {
  std::vector<std::uint64_t> hashes;
  for (int i = 0; i < steps; ++i) {
    w.step();
    hashes.push_back(w.physics.stateHash());
  }
  return hashes;
}

PhysicsWorld::Builder pile(Vec3 firstVelocity) {
  // The velocity is captured by value because the world keeps the builder and calls it again on a
  // reload, long after pile() has returned.
  return [firstVelocity](PhysicsWorld& w) {
    pileScene(w, firstVelocity);
    w.world.findByNameIncludingInactive("sweeper")->addComponent<Sweep>();
  };
}

TEST(Determinism, SameSceneGivesTheSameStateAtEveryStep) {
  PhysicsWorld first(pile({}));
  PhysicsWorld second(pile({}));
  std::vector<std::uint64_t> a = run(first, 300);
  std::vector<std::uint64_t> b = run(second, 300);
  EXPECT_EQ(a, b);
  EXPECT_NE(a.front(), a.back()) << "the hash follows the motion";
}

TEST(Determinism, ReloadedSceneReplaysExactly) {
  PhysicsWorld w(pile({}));
  std::vector<std::uint64_t> before = run(w, 200);
  w.world.reloadScene();
  // This step is left out of the hashes: it still belongs to the old scene. The first hash in
  // `after` is thus the rebuilt scene's first step, matching the first in `before`.
  w.step(); // the reload happens at the end of this frame
  std::vector<std::uint64_t> after = run(w, 200);
  EXPECT_EQ(before, after);
}

TEST(Determinism, ATinyChangeInTheStartGivesAnotherState) {
  PhysicsWorld first(pile({}));
  // Only box0 differs, by 0.02 mm of travel in the first step, yet the first hash must already
  // show it.
  PhysicsWorld nudged(pile({0, 0, 0.001f}));
  std::vector<std::uint64_t> a = run(first, 100);
  std::vector<std::uint64_t> b = run(nudged, 100);
  EXPECT_NE(a.front(), b.front());
  EXPECT_NE(a.back(), b.back());
}

} // namespace
} // namespace rb::test
