/*
 * Casts rays, lines and spheres into small scenes and checks which collider is reported, where,
 * with what normal and how far along. The table's cases each build a fresh CastScene, run one cast
 * and compare the hit field by field, or expect none. The remaining tests cover a body made of
 * several colliders, and casts repeated while colliders come, move and go. They rest on one rule:
 * added or deactivated colliders show at the next cast without a step, while moving bodies are
 * found where the last step put them.
 */
#include "physics/physics_world.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace rb::test {
namespace {

using engine::BoxCollider;
using engine::PhysicsSystem;
using engine::RayHit;
using engine::RigidBody;
using engine::SceneObject;
using engine::Vec3;

constexpr std::uint32_t kDefault = PhysicsSystem::kDefaultRaycastLayers;
// Turns a layer number into a one-bit mask, so layer(3) is 8. n must be 0 to 31, since a wider
// shift of a 32-bit value is undefined.
constexpr std::uint32_t layer(int n) { return 1u << n; }

// Along +z at height 1: a trigger at z 2, a body "near" at z 5, a box on the ignore-raycast layer at
// z 7, a static box "far" at z 10; a floor with its top at y 0; and off to the side a scaled box
// whose collider is offset from its object.
struct CastScene : PhysicsWorld {
  RigidBody* near = nullptr;

  CastScene() {
    floor();
    auto& marker = staticBox("marker", {0, 1, 2});
    marker.isTrigger = true;
    near = &box("near", {0, 1, 5});
    near->useGravity = false;
    staticBox("hidden", {0, 1, 7}).object().setLayer(2);
    staticBox("far", {0, 1, 10}).object().setLayer(3);
    auto& scaled = staticBox("scaled", {20, 1, 0});
    // The offset scales with the object: the centre lands at z 0.5 · 2 = 1 and the half size is 1.
    scaled.center = {0, 0, 0.5f};
    scaled.object().transform().setLocalScale({2, 2, 2});                                  // spans z 0 .. 2
    staticBox("turned", {-20, 1, 0}).object().transform().setLocalEulerAngles({0, 45, 0}); // a corner towards -z
  }
};

struct CastCase {
  const char* name;
  std::function<std::optional<RayHit>(CastScene&)> cast;
  const char* collider; // nullptr: nothing is hit
  Vec3 point;
  Vec3 normal;
  float distance;
  friend void PrintTo(const CastCase& c, std::ostream* os) { *os << c.name; }
};

class Casts : public ::testing::TestWithParam<CastCase> {};

TEST_P(Casts, HitTheNearestColliderTheCastMayReport) {
  const CastCase& c = GetParam();
  CastScene s;
  std::optional<RayHit> hit = c.cast(s);
  if (!c.collider) {
    // The message is evaluated only when the expectation fails, that is when hit holds a value, so
    // an empty result is not dereferenced.
    EXPECT_FALSE(hit) << "hit " << hit->collider->object().name();
    return;
  }
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->object().name(), c.collider);
  EXPECT_NEAR(hit->point.x, c.point.x, 1e-3f);
  EXPECT_NEAR(hit->point.y, c.point.y, 1e-3f);
  EXPECT_NEAR(hit->point.z, c.point.z, 1e-3f);
  EXPECT_NEAR(hit->normal.x, c.normal.x, 1e-3f);
  EXPECT_NEAR(hit->normal.y, c.normal.y, 1e-3f);
  EXPECT_NEAR(hit->normal.z, c.normal.z, 1e-3f);
  EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Scene, Casts,
    ::testing::Values(CastCase{"RayPassesTheTriggerAndHitsTheBody",
                               [](CastScene& s) {
                                 return s.physics.raycast({0, 1, 0}, {0, 0, 1}, 100, kDefault);
                               },
                               "near",
                               {0, 1, 4.5f},
                               {0, 0, -1},
                               4.5f},
                      CastCase{"RayDirectionNeedNotBeUnitLength",
                               [](CastScene& s) {
                                 // The distance comes back in metres; counted in lengths of the
                                 // direction it would be 4.5 / 7 = 0.64.
                                 return s.physics.raycast({0, 1, 0}, {0, 0, 7}, 100, kDefault);
                               },
                               "near",
                               {0, 1, 4.5f},
                               {0, 0, -1},
                               4.5f},
                      CastCase{"IgnoredBodyAndIgnoreRaycastLayerAreSkipped",
                               [](CastScene& s) {
                                 // near is left out by the last argument and hidden, on layer 2,
                                 // by the mask, which leaves far with its face at 10 - 0.5 = 9.5.
                                 return s.physics.raycast({0, 1, 0}, {0, 0, 1}, 100, kDefault, s.near);
                               },
                               "far",
                               {0, 1, 9.5f},
                               {0, 0, -1},
                               9.5f},
                      CastCase{"MaskOfOneLayer",
                               [](CastScene& s) {
                                 return s.physics.raycast({0, 1, 0}, {0, 0, 1}, 100, layer(2));
                               },
                               "hidden",
                               {0, 1, 6.5f},
                               {0, 0, -1},
                               6.5f},
                      CastCase{"MaskWithoutAnyLayerInTheWay",
                               [](CastScene& s) {
                                 return s.physics.raycast({0, 1, 0}, {0, 0, 1}, 100, layer(5));
                               },
                               nullptr,
                               {},
                               {},
                               0},
                      CastCase{"RayEndsShort",
                               [](CastScene& s) {
                                 // Half a metre short of near's face at 4.5. The trigger is within
                                 // reach but is not reported.
                                 return s.physics.raycast({0, 1, 0}, {0, 0, 1}, 4, kDefault);
                               },
                               nullptr,
                               {},
                               {},
                               0},
                      CastCase{"RayDownHitsTheFloor",
                               [](CastScene& s) {
                                 return s.physics.raycast({3, 5, -4}, {0, -1, 0}, 10, kDefault);
                               },
                               "floor",
                               {3, 0, -4},
                               {0, 1, 0},
                               5},
                      CastCase{"RayBackwardsHitsFromTheOtherSide",
                               [](CastScene& s) {
                                 // Layer 0 leaves out far and hidden, so the ray reaches near's
                                 // back face at 5.5, after 12 - 5.5 = 6.5 m.
                                 return s.physics.raycast({0, 1, 12}, {0, 0, -1}, 100, layer(0));
                               },
                               "near",
                               {0, 1, 5.5f},
                               {0, 0, 1},
                               6.5f},
                      CastCase{"ScaleAndCentreShapeTheCollider",
                               [](CastScene& s) {
                                 // The near face is at z 0; with the centre offset lost it would
                                 // be at -1 and the distance 4.
                                 return s.physics.raycast({20, 1, -5}, {0, 0, 1}, 100, kDefault);
                               },
                               "scaled",
                               {20, 1, 0},
                               {0, 0, -1},
                               5},
                      CastCase{"TurnedBoxIsHitOnTheSlantedFaceWithItsNormal",
                               [](CastScene& s) {
                                 // The corner is at z -0.70711 at x -20. Moving 0.2 m to the side
                                 // along a 45° face sets the hit back by 0.2 to -0.50711, and 5 -
                                 // 0.50711 = 4.49289.
                                 return s.physics.raycast({-19.8f, 1, -5}, {0, 0, 1}, 100, kDefault);
                               },
                               "turned",
                               {-19.8f, 1, -0.50711f},
                               {0.70711f, 0, -0.70711f},
                               4.49289f},
                      CastCase{"RayStartingInsideAColliderPassesOutOfIt",
                               [](CastScene& s) {
                                 // Starts at the centre of near, which is not reported. The
                                 // distance counts from the start: 9.5 - 5 = 4.5.
                                 return s.physics.raycast({0, 1, 5}, {0, 0, 1}, 100, kDefault);
                               },
                               "far",
                               {0, 1, 9.5f},
                               {0, 0, -1},
                               4.5f},
                      CastCase{"LineShortOfTheBody",
                               [](CastScene& s) {
                                 return s.physics.linecast({0, 1, 0}, {0, 1, 4}, kDefault);
                               },
                               nullptr,
                               {},
                               {},
                               0},
                      CastCase{"LineIntoTheBody",
                               [](CastScene& s) {
                                 return s.physics.linecast({0, 1, 0}, {0, 1, 6}, kDefault);
                               },
                               "near",
                               {0, 1, 4.5f},
                               {0, 0, -1},
                               4.5f},
                      CastCase{"LineIgnoringTheBody",
                               [](CastScene& s) {
                                 // Without near the line runs free: hidden and far both lie beyond
                                 // its end at z 6.
                                 return s.physics.linecast({0, 1, 0}, {0, 1, 6}, kDefault, s.near);
                               },
                               nullptr,
                               {},
                               {},
                               0},
                      CastCase{"SphereStopsAtItsRadius",
                               [](CastScene& s) {
                                 // The distance is what the centre travels, 4.5 - 0.5 = 4, while
                                 // the point is where the surface touches.
                                 return s.physics.sphereCast({0, 1, 0}, 0.5f, {0, 0, 1}, 100, kDefault);
                               },
                               "near",
                               {0, 1, 4.5f},
                               {0, 0, -1},
                               4},
                      CastCase{"SphereOverlappingAColliderAtTheStartPassesOutOfIt",
                               [](CastScene& s) {
                                 // Covers z 5.4 to 6.0 at the start and so overlaps near, which
                                 // ends at 5.5. The centre then travels to 9.5 - 0.3 = 9.2, or 3.5
                                 // m.
                                 return s.physics.sphereCast({0, 1, 5.7f}, 0.3f, {0, 0, 1}, 100, kDefault);
                               },
                               "far",
                               {0, 1, 9.5f},
                               {0, 0, -1},
                               3.5f},
                      CastCase{"SphereIgnoringTheBody",
                               [](CastScene& s) {
                                 return s.physics.sphereCast({0, 1, 0}, 0.25f, {0, 0, 1}, 100, layer(3), s.near);
                               },
                               "far",
                               {0, 1, 9.5f},
                               {0, 0, -1},
                               9.25f}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Casts, CompoundChildrenAreHitOneByOneWithTheirOwnLayers) {
  PhysicsWorld w;
  RigidBody& car = w.box("car", {0, 1, 0}, {2, 1, 4});
  car.useGravity = false;
  // The position is relative to the car: the bumper is at y 1, z 2.25, and with its 0.5 m depth it
  // reaches 2.5, ahead of the car's own face at 2.
  SceneObject& bumper = w.object("bumper", {0, 0, 2.25f}, &car.object());
  bumper.addComponent<BoxCollider>().size = {2, 0.5f, 0.5f};
  // Spans y 1.5 to 2.5, standing on the roof, so a ray from above meets it first unless the mask
  // leaves it out.
  SceneObject& sensorFrame = w.object("antenna", {0, 1, 0}, &car.object());
  sensorFrame.addComponent<BoxCollider>().size = {0.1f, 1, 0.1f};
  sensorFrame.setLayer(2);

  auto front = w.physics.raycast({0, 1, 10}, {0, 0, -1}, 20, kDefault);
  ASSERT_TRUE(front);
  EXPECT_EQ(front->collider->object().name(), "bumper");
  EXPECT_NEAR(front->point.z, 2.5f, 1e-3f);

  auto top = w.physics.raycast({0, 5, 0}, {0, -1, 0}, 20, kDefault);
  ASSERT_TRUE(top);
  EXPECT_EQ(top->collider->object().name(), "car") << "the antenna is on the ignore-raycast layer";
  EXPECT_NEAR(top->point.y, 1.5f, 1e-3f);
  auto antenna = w.physics.raycast({0, 5, 0}, {0, -1, 0}, 20, layer(2));
  ASSERT_TRUE(antenna);
  EXPECT_EQ(antenna->collider->object().name(), "antenna");
}

TEST(Casts, SeeColliderChangesAtOnceAndBodiesWhereTheLastStepLeftThem) {
  PhysicsWorld w;
  auto down = [&w] { return w.physics.raycast({0, 10, 0}, {0, -1, 0}, 20, kDefault); };
  EXPECT_FALSE(down());
  auto& ground = w.floor();
  ASSERT_TRUE(down()) << "a collider that came is there before the next step";
  RigidBody& b = w.box("b", {0, 3, 0});
  ASSERT_TRUE(down());
  EXPECT_NEAR(down()->point.y, 3.5f, 1e-3f);
  // Ten steps are 0.2 s, a fall of about 0.2 m, so the body is still in the air and its expected
  // height has to come from its transform.
  w.step(10);
  EXPECT_NEAR(down()->point.y, b.transform().position().y + 0.5f, 1e-3f);
  // No step follows, yet the next cast must reach the floor behind the body.
  b.object().setActive(false);
  EXPECT_EQ(&down()->collider->object(), &ground.object()) << "a deactivated body is gone at once";
}

// Wheel-like rays, short and side by side, share what the physics found around the first one;
// each must still see what came, went or moved since.
TEST(Casts, ShortRaysSideBySideSeeEveryChangeBetweenThem) {
  PhysicsWorld w;
  auto down = [&w](float x) { return w.physics.raycast({x, 2, 0}, {0, -1, 0}, 2.5f, kDefault); };
  auto& ground = w.floor();
  ASSERT_TRUE(down(0));
  EXPECT_NEAR(down(0)->point.y, 0, 1e-3f);
  // Spans x 0.5 to 1.5, clear of the ray at 0, so the earlier casts could not have met it.
  auto& block = w.staticBox("block", {1, 0.5f, 0});
  ASSERT_TRUE(down(1));
  EXPECT_EQ(&down(1)->collider->object(), &block.object()) << "a collider that came beside an earlier ray";
  EXPECT_NEAR(down(1)->point.y, 1, 1e-3f);

  // Its top, at 1.7, is under the ray's start at 2; a start inside the body would pass out of it
  // and miss the top.
  RigidBody& b = w.box("b", {-1, 1.2f, 0});
  w.step(1);
  const float top = b.transform().position().y + 0.5f;
  ASSERT_TRUE(down(-1));
  EXPECT_NEAR(down(-1)->point.y, top, 1e-3f);
  // 0.6 s is long enough to fall the 0.7 m to the floor, which takes about 0.38 s.
  w.step(30);
  EXPECT_NEAR(down(-1)->point.y, b.transform().position().y + 0.5f, 1e-3f) << "where the last step left it";
  // Makes sure the body really moved, so that the check above cannot pass on a height remembered
  // from the first step.
  EXPECT_LT(b.transform().position().y + 0.5f, top - 0.1f);
  block.object().setActive(false);
  EXPECT_EQ(&down(1)->collider->object(), &ground.object()) << "a collider that went";
}

} // namespace
} // namespace rb::test
