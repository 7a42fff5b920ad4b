/*
 * Checks which colliders and bodies take part in the physics as objects are switched, destroyed,
 * reparented, moved, resized or given meshes. The tests change a scene through its objects and
 * components, then use hitBelow() to ask the physics what it finds at a spot. Some changes are
 * checked with no step in between and others after one, so where a step() stands is part of what
 * is tested. Bodies are also simulated to see whether they fall, rest or stay put.
 */
#include "physics/physics_world.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace rb::test {
namespace {

using engine::BoxCollider;
using engine::MeshCollider;
using engine::PhysicsSystem;
using engine::RigidBody;
using engine::SceneObject;
using engine::Vec3;

constexpr std::uint32_t kDefault = PhysicsSystem::kDefaultRaycastLayers;

// The name of the object whose collider a ray straight down through (x, z) hits first.
std::string hitBelow(PhysicsWorld& w, float x, float z) {
  // The ray runs from y = 20 to y = -20, so colliders have to lie below its start to be found. A
  // miss gives an empty name, which the tests use to assert that a spot is clear.
  auto hit = w.physics.raycast({x, 20, z}, {0, -1, 0}, 40, kDefault);
  return hit ? hit->collider->object().name() : "";
}

struct SwitchCase {
  const char* name;
  std::function<void(RigidBody&, bool on)> turn;
  // GoogleTest finds this by argument-dependent lookup and prints the name for a parameter;
  // otherwise it would dump the struct's raw bytes.
  friend void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }
};

class SwitchedOff : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchedOff, BodyLeavesThePhysicsAndComesBackWhereItWas) {
  PhysicsWorld w;
  w.floor();
  SceneObject& holder = w.object("holder", {});
  RigidBody& b = w.box("b", {0, 5, 0});
  // The holder gives the "Parent" case something to switch off above the body; the other cases do
  // not use it.
  b.object().setParent(&holder);
  w.step();
  ASSERT_EQ(hitBelow(w, 0, 0), "b");

  GetParam().turn(b, false);
  EXPECT_EQ(hitBelow(w, 0, 0), "floor") << "gone at once";
  float y = b.transform().position().y;
  // A falling body would drop almost 5 m in this second, so the exact comparison of y below leaves
  // no doubt that it was out of the simulation.
  w.simulate(1);
  EXPECT_EQ(hitBelow(w, 0, 0), "floor");
  EXPECT_EQ(b.transform().position().y, y) << "an absent body does not fall";

  GetParam().turn(b, true);
  EXPECT_EQ(hitBelow(w, 0, 0), "b") << "back at once";
  // Half a second of free fall is about 1.2 m, well past the 0.5 m asked for and still clear of
  // the floor.
  w.simulate(0.5);
  EXPECT_LT(b.transform().position().y, y - 0.5f) << "and falling again";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SwitchedOff,
    ::testing::Values(SwitchCase{"Object", [](RigidBody& b, bool on) { b.object().setActive(on); }},
                      SwitchCase{"Parent", [](RigidBody& b, bool on) { b.object().parent()->setActive(on); }},
                      SwitchCase{"ColliderAndBody",
                                 [](RigidBody& b, bool on) {
                                   // Both have to be switched: with the body alone off, the
                                   // collider would stay in the physics as a static one and the
                                   // ray would still hit "b".
                                   b.object().getComponent<BoxCollider>()->setEnabled(on);
                                   b.setEnabled(on);
                                 }}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Membership, DestroyedBodyIsNoLongerHit) {
  PhysicsWorld w;
  w.floor();
  RigidBody& b = w.box("b", {0, 5, 0});
  w.step();
  w.world.destroy(b.object());
  EXPECT_EQ(hitBelow(w, 0, 0), "floor") << "marked for removal: already passed through";
  w.step(3);
  EXPECT_EQ(hitBelow(w, 0, 0), "floor");
}

TEST(Membership, ColliderWithoutItsBodyIsStaticAndJoinsABodyThatComesAbove) {
  PhysicsWorld w;
  SceneObject& root = w.object("root", {0, 5, 0});
  root.addComponent<BoxCollider>();
  auto& body = root.addComponent<RigidBody>();
  body.setEnabled(false);
  w.simulate(0.5);
  EXPECT_EQ(root.transform().position().y, 5) << "without a working body the collider is static";
  EXPECT_EQ(hitBelow(w, 0, 0), "root");

  body.setEnabled(true);
  // There is no floor here, so the body falls freely from y = 5 to roughly 3.7 and passes the
  // limit of 4.
  w.simulate(0.5);
  EXPECT_LT(root.transform().position().y, 4);
  EXPECT_EQ(hitBelow(w, 0, 0), "root") << "the collider falls with its body";
}

TEST(Membership, ReparentedColliderMovesWithItsNewBody) {
  PhysicsWorld w;
  RigidBody& b = w.box("b", {0, 10, 0});
  b.useGravity = false;
  SceneObject& wing = w.object("wing", {2, 10, 0});
  wing.addComponent<BoxCollider>();
  w.step();
  // By default setParent keeps the world pose, so the wing stays at x = 2 beside the body. After 1
  // s at 3 m/s it covers z from 2.5 to 3.5, which leaves (2, 0) clear.
  wing.setParent(&b.object());
  b.velocity = {0, 0, 3};
  w.simulate(1);
  EXPECT_NEAR(wing.transform().position().z, 3, 0.01f);
  EXPECT_EQ(hitBelow(w, 2, 3), "wing");
  EXPECT_EQ(hitBelow(w, 2, 0), "");
}

TEST(Membership, StaticColliderMovedByTheGameIsFoundAtItsNewPlace) {
  PhysicsWorld w;
  auto& gate = w.staticBox("gate", {0, 1, 0});
  w.step();
  gate.object().transform().setPosition({5, 1, 0});
  w.step();
  EXPECT_EQ(hitBelow(w, 5, 0), "gate");
  EXPECT_EQ(hitBelow(w, 0, 0), "");
  // Now reaches from z = -6 to 6; the old unit cube ended at 0.5, so a hit at z = 5.5 can only
  // come from the new size.
  gate.size = {1, 1, 12};
  w.step();
  EXPECT_EQ(hitBelow(w, 5, 5.5f), "gate") << "a resized collider is rebuilt";
}

// The physics looks again only at the colliders under what moved; every way of moving a static
// collider, itself or through an object above it, is seen at the next step. A wall in the way of
// each step checks that nothing stays behind.
TEST(Membership, AStaticMovedThroughAnyObjectAboveItIsFoundAtItsNewPlace) {
  struct Case {
    const char* how;
    // Gets all four objects so that one signature serves every row; each row changes just one of
    // them.
    std::function<void(SceneObject& grand, SceneObject& parent, SceneObject& wall, SceneObject& elsewhere)> move;
    float x, z;   // a spot that only the moved wall covers
    bool leftOld; // it no longer covers (5, 0)
  };
  const Case cases[] = {
      {"its own local position",
       [](SceneObject&, SceneObject&, SceneObject& wall, SceneObject&) {
         wall.transform().setLocalPosition({3, 0, 0});
       },
       8, 0, true},
      {"its parent's world position",
       [](SceneObject&, SceneObject& parent, SceneObject&, SceneObject&) {
         parent.transform().setPosition({-5, 1, 0});
       },
       -5, 0, true},
      {"its grandparent turned a quarter",
       [](SceneObject& grand, SceneObject&, SceneObject&, SceneObject&) {
         // A quarter turn about y carries the parent's offset (5, 1, 0) to (0, 1, -5), and the
         // wall goes with it.
         grand.transform().setLocalEulerAngles({0, 90, 0});
       },
       0, -5, true},
      {"its parent put under a moved object, its local pose kept",
       [](SceneObject&, SceneObject& parent, SceneObject&, SceneObject& elsewhere) {
         // Passing false keeps the local position (5, 1, 0), so under an object at x = 20 the wall
         // lands at x = 25. With the world pose kept it would not move at all.
         parent.setParent(&elsewhere, false);
       },
       25, 0, true},
      {"its parent's scale",
       [](SceneObject&, SceneObject& parent, SceneObject&, SceneObject&) {
         // Doubling x widens the wall from 4.5..5.5 to 4..6. The spot at 5.8 is newly covered
         // while (5, 0) stays covered, hence leftOld is false.
         parent.transform().setLocalScale({2, 1, 1});
       },
       5.8f, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // A fresh world per row keeps one move from adding to the next.
    PhysicsWorld w;
    SceneObject& grand = w.object("grand", {0, 0, 0});
    SceneObject& parent = w.object("parent", {5, 1, 0}, &grand);
    SceneObject& wall = w.object("wall", {0, 0, 0}, &parent);
    wall.addComponent<engine::BoxCollider>();
    SceneObject& elsewhere = w.object("elsewhere", {20, 0, 0});
    w.step(3);
    ASSERT_EQ(hitBelow(w, 5, 0), "wall");
    c.move(grand, parent, wall, elsewhere);
    w.step();
    EXPECT_EQ(hitBelow(w, c.x, c.z), "wall");
    if (c.leftOld) {
      EXPECT_EQ(hitBelow(w, 5, 0), "") << "nothing left where it was";
    }
  }
}

// A collider with fixed fields is read once: moving it is still seen, a new size only once it is
// switched off and on again.
TEST(Membership, AColliderWithFixedFieldsIsReadWhenItJoins) {
  PhysicsWorld w;
  auto& gate = w.staticBox("gate", {0, 1, 0});
  gate.fixedFields = true;
  w.step(2);
  gate.size = {1, 1, 12};
  w.step();
  EXPECT_EQ(hitBelow(w, 0, 5.5f), "") << "the new size is not read";
  gate.object().transform().setPosition({5, 1, 0});
  w.step();
  EXPECT_EQ(hitBelow(w, 5, 0), "gate") << "moving it is seen";
  EXPECT_EQ(hitBelow(w, 0, 0), "");
  // Leaving and rejoining makes the physics read the fields again, so the size set earlier takes
  // effect now, at the gate's new place: z from -6 to 6 at x = 5.
  gate.setEnabled(false);
  gate.setEnabled(true);
  w.step();
  EXPECT_EQ(hitBelow(w, 5, 5.5f), "gate") << "switched off and on, it is read again";
}

TEST(Membership, ColliderAddedToABodyJoinsItsShape) {
  PhysicsWorld w;
  w.floor();
  RigidBody& b = w.box("b", {0, 0.5f, 0});
  w.simulate(0.5);
  SceneObject& roof = w.object("roof", {0, 1, 0}, &b.object());
  roof.addComponent<BoxCollider>();
  // No step has run since the roof was added: a ray cast has to see the new collider straight
  // away.
  EXPECT_EQ(hitBelow(w, 0, 0), "roof");
  w.simulate(1);
  // The middle of the two stacked boxes is at y = 1, so 0.5 also shows that the transform still
  // follows the object's own origin after the shape has grown.
  EXPECT_NEAR(b.transform().position().y, 0.5f, 0.01f) << "the body still rests on its first box";
  EXPECT_EQ(hitBelow(w, 0, 0), "roof");
}

// Adds a flat square mesh at y = 0, centred on the origin. The returned component can still be
// edited before the next step, as the broken mesh test does.
MeshCollider& quad(PhysicsWorld& w, const std::string& name, float halfSize) {
  auto& mesh = w.object(name, {}).addComponent<MeshCollider>();
  mesh.vertices = {
      {-halfSize, 0, -halfSize}, {halfSize, 0, -halfSize}, {halfSize, 0, halfSize}, {-halfSize, 0, halfSize}};
  // Two triangles sharing the diagonal from corner 0 to corner 2. This winding makes the
  // right-hand normal point to +y; swapping two indices of a triangle would turn its face down.
  mesh.indices = {0, 2, 1, 0, 3, 2};
  return mesh;
}

TEST(Membership, MeshFloorHoldsBodiesAndAnswersCasts) {
  PhysicsWorld w;
  quad(w, "ground", 20);
  RigidBody& b = w.box("b", {3, 2, -4});
  b.continuousCollision = true;
  RigidBody& fast = w.box("fast", {-3, 20, 4});
  fast.continuousCollision = true;
  // At 40 m/s the box covers 0.8 m per step and gravity adds more, while the mesh has no thickness
  // to stop it, so the body relies on continuous collision.
  fast.velocity = {0, -40, 0};
  w.simulate(3);
  EXPECT_NEAR(b.transform().position().y, 0.5f, 0.01f);
  EXPECT_NEAR(fast.transform().position().y, 0.5f, 0.01f) << "swept, it does not pass through the thin mesh";
  auto hit = w.physics.raycast({10, 5, 10}, {0, -1, 0}, 10, kDefault);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->object().name(), "ground");
  EXPECT_NEAR(hit->point.y, 0, 1e-4f);
  EXPECT_NEAR(hit->normal.y, 1, 1e-4f);
}

TEST(Membership, BrokenOrMisplacedMeshIsLeftOutWithAWarning) {
  PhysicsWorld w;
  auto& broken = quad(w, "broken", 5);
  // The quad has vertices 0 to 3, so 9 points past the end. One bad index leaves out the whole
  // mesh, not just its triangle: the ray at the centre finds nothing.
  broken.indices.back() = 9;
  w.step();
  EXPECT_EQ(hitBelow(w, 0, 0), "");
  EXPECT_TRUE(w.world.log().contains("mesh index 9"));

  RigidBody& b = w.box("b", {20, 5, 0});
  b.useGravity = false;
  SceneObject& part = w.object("part", {0, -1, 0}, &b.object());
  auto& misplaced = part.addComponent<MeshCollider>();
  misplaced.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  misplaced.indices = {0, 1, 2};
  w.step();
  EXPECT_TRUE(w.world.log().contains("meshes are static only"));
  // Only the mesh is refused; the body it hangs from keeps its own box and is still found.
  EXPECT_EQ(hitBelow(w, 20, 0), "b");
}

} // namespace
} // namespace rb::test
