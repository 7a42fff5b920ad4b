/*
 * Checks where a car is put when it is placed or rescued, on a Bullet scene with known obstacles.
 * findFreeSpot is asked for a spot near an aim, and the distances expected of it come from the
 * sizes of the boxes and the car. rescueCar then has to put the car down there, or use a fallback
 * when there is no ground. The last test lets StrandedRescue decide by itself when a car needs
 * this.
 */
#include "driving/car_placement.h"
#include "driving/stranded_rescue.h"
#include "driving_scene.h"
#include "pursuit_scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rb::test {
namespace {

using engine::Vec3;

// The wheeled test car: a 1.9 × 4.2 m plan, its half diagonal about 2.3 m.
constexpr float kCarRadius = 2.31f;
// The gap kept to another car, on top of both radii: 2 × 2.31 + 4.2 = 8.82 m between centres.
constexpr float kCarLength = 4.2f;

// `at` is the centre of the box, so a height of half its size stands it on the ground.
engine::SceneObject& makeBox(engine::World& w, const char* name, Vec3 at, Vec3 size) {
  engine::SceneObject& o = w.createObject(name);
  o.transform().setPosition(at);
  o.addComponent<engine::BoxCollider>().size = size;
  return o;
}

// A 400 m square of ground on Bullet with a wall, a block and a parked car, and the car to place.
struct Yard {
  engine::SceneObject* car = nullptr;
  engine::SceneObject* parked = nullptr;
  // Last, because its constructor runs the lambda that sets the two pointers above; their
  // initialisers have to run before it.
  DrivingScene scene;

  Yard()
      : scene(
            [this](engine::World& w) {
              makeGround(w);
              // Fills z from 49 to 51 and x from -30 to 30; the tests below count on those faces.
              makeBox(w, "Wall", {0, 1.5f, 50}, {60, 3, 2});
              makeBox(w, "Block", {-40, 1, 0}, {6, 2, 6});
              parked = &makeCarBody(w, "Parked");
              parked->transform().setPosition({40, kRideHeight, 0});
              car = &makeCarBody(w, "Placed");
              car->transform().setPosition({0, kRideHeight, -100});
              addWheels(w, *car);
            },
            Physics::Bullet) {
    // Runs the scene once before a test asks for a spot in it.
    scene.frames(1);
  }
  // Without an anchor the search is seen from half a metre above the aim. The anchor decides which
  // side of an obstacle counts, as the wall cases show.
  std::optional<Vec3> spot(Vec3 aim, std::optional<Vec3> anchor = {}) {
    return findFreeSpot(scene.world, *car, aim, anchor ? *anchor : aim + Vec3{0, 0.5f, 0});
  }
};

TEST(FreeSpot, IsTheAimItselfWhenNothingIsThere) {
  Yard y;
  auto at = y.spot({10, 0, -20});
  ASSERT_TRUE(at);
  EXPECT_NEAR(at->x, 10, 1e-4f);
  EXPECT_NEAR(at->z, -20, 1e-4f);
  EXPECT_NEAR(at->y, kRideHeight, 0.3f) << "at the height the car rides at on its wheels";
}

TEST(FreeSpot, IsTheNearestOneClearOfWallsObstaclesAndCars) {
  struct Case {
    const char* label;
    Vec3 aim;
    Vec3 anchor;
    float minFromAim, maxFromAim;
  };
  // The least distance is the way out of the obstacle plus the car's radius. For the wall that is
  // 1 + 2.31 = 3.31 m, for the block 3 + 2.31 = 5.31 m, and for an aim 10 m past the ground's edge
  // at z = -200 it is 12.31 m. The upper bounds leave a little room for the search to overshoot.
  const Case cases[] = {
      {"onto a parked car", {40, 0, 0}, {40, 1, -20}, kCarRadius * 2 + kCarLength, kCarRadius * 2 + kCarLength + 1.6f},
      {"inside a wall, seen from its south", {0, 0, 50}, {0, 1, 30}, 1 + kCarRadius, 1 + kCarRadius + 2},
      {"on top of a block", {-40, 3, 0}, {-40, 3.5f, 0}, 3 + kCarRadius, 3 + kCarRadius + 2},
      {"beyond the edge of the ground", {0, 0, -210}, {0, 1, -190}, 10 + kCarRadius, 10 + kCarRadius + 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    Yard y;
    auto at = y.spot(k.aim, k.anchor);
    ASSERT_TRUE(at);
    float off = std::hypot(at->x - k.aim.x, at->z - k.aim.z);
    EXPECT_GE(off, k.minFromAim);
    EXPECT_LE(off, k.maxFromAim);
    EXPECT_NEAR(at->y, kRideHeight, 0.3f) << "on the ground, not on anything";
    EXPECT_GE(flatDistance(*at, y.parked->transform().position()), kCarRadius * 2 + kCarLength - 1e-3f);
  }
  // Seen from the north, a spot in the wall is found on the north side.
  Yard y;
  // Same aim as the wall case above with the anchor moved from z = 30 to z = 70, so only the
  // anchor can change the side.
  auto north = y.spot({0, 0, 50}, Vec3{0, 1, 70});
  ASSERT_TRUE(north);
  EXPECT_GT(north->z, 51 + kCarRadius);
}

TEST(FreeSpot, PuttingACarDownStandsItUprightAtRestAndCountsIt) {
  Yard y;
  // Tipped over and given both kinds of velocity first, so that the checks below prove each was
  // reset.
  y.car->transform().setRotation(engine::Quat::euler(30, 70, 160));
  auto* body = y.car->getComponent<engine::RigidBody>();
  body->velocity = {5, 6, 7};
  body->angularVelocity = {1, 2, 3};
  EXPECT_TRUE(rescueCar(*y.car, {40, 0, 0}, {40, 1, -20}, Facing::at({40, 0, 0}), {}));
  engine::Transform& t = y.car->transform();
  EXPECT_NEAR(t.up().y, 1, 1e-4f);
  // The aim is taken at the car's own height to keep the direction level. A dot product above
  // 0.999 allows about 2.6 degrees.
  Vec3 toAim = (Vec3{40, t.position().y, 0} - t.position()).normalized();
  EXPECT_GT(dot(t.forward(), toAim), 0.999f) << "facing the point it was told to";
  EXPECT_EQ(body->velocity, Vec3{});
  EXPECT_EQ(body->angularVelocity, Vec3{});
  ASSERT_TRUE(y.car->getComponent<PlacementRecord>());
  EXPECT_EQ(y.car->getComponent<PlacementRecord>()->count(), 1u);
  // It stays put on its wheels.
  Vec3 put = t.position();
  y.scene.frames(100);
  EXPECT_LT(flatDistance(t.position(), put), 0.2f);
  EXPECT_EQ(y.car->getComponent<engine::VehicleRoot>()->groundedWheels(), 4);
}

// With nothing to stand on, the call returns false, logs once and uses the fallback position
// exactly as given.
TEST(FreeSpot, WithNoGroundAtAllTheCarGoesToTheFallback) {
  engine::SceneObject* car = nullptr;
  DrivingScene scene([&](engine::World& w) { car = &makeCarBody(w); }, Physics::Bullet);
  EXPECT_FALSE(rescueCar(*car, {0, 0, 0}, {0, 1, 0}, Facing::along({1, 0, 0}), {3, 4, 5}));
  EXPECT_EQ(car->transform().position(), (Vec3{3, 4, 5}));
  EXPECT_EQ(scene.world.log().countContaining("no free spot"), 1u);
}

TEST(StrandedRescue, ACarBalancedWithNoWheelDownIsPutBackOnTheGround) {
  engine::SceneObject* car = nullptr;
  DrivingScene scene(
      [&](engine::World& w) {
        makeGround(w);
        // A post under the middle of the car: too narrow for any wheel to reach.
        makeBox(w, "Post", {0, 0.75f, 0}, {0.8f, 1.5f, 0.8f});
        car = &makeCarBody(w);
        // The post's top is at 1.5 m, so the car starts with its centre 0.6 m above it.
        car->transform().setPosition({0, 1.5f + 0.6f, 0});
        addWheels(w, *car);
        car->addComponent<StrandedRescue>();
      },
      Physics::Bullet);
  auto& root = *car->getComponent<engine::VehicleRoot>();
  scene.frames(10);
  ASSERT_EQ(root.groundedWheels(), 0) << "balanced on the post";
  ASSERT_GT(car->transform().position().y, 1.5f);
  // Sixty frames in all by now, still on the post; the rescue has to come within the 60 after
  // that.
  scene.frames(50);
  EXPECT_GT(car->transform().position().y, 1.5f) << "not before its time";
  scene.frames(60);
  EXPECT_EQ(root.groundedWheels(), 4);
  EXPECT_NEAR(car->transform().position().y, kRideHeight, 0.3f);
  // Half the post's width plus the car's radius, 0.4 + 2.31 = 2.71 m from the post's centre, so
  // the car cannot have been set down touching it.
  EXPECT_GE(std::hypot(car->transform().position().x, car->transform().position().z), 0.4f + kCarRadius);
}

} // namespace
} // namespace rb::test
