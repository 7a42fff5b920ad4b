/*
 * Drives small scripted worlds to check how a car's root component gathers its parts, steps them
 * and is copied, along with waypoint links and input clamping. Most tests build a scene in a
 * callback, keep pointers to what they made there, run a number of fixed steps and then read the
 * results. HookedRoot samples the car from inside the step, so that a value seen by the hook can
 * be compared with the same value after the step.
 */
#include "platform/vehicle/mobile_input_setter.h"
#include "platform/vehicle/vehicle_waypoint.h"
#include "vehicle_fixture.h"

#include <gtest/gtest.h>

namespace rb::test {
namespace {

// Records what the car looked like when the hook ran.
class HookedRoot : public engine::VehicleRoot {
public:
  int calls = 0;
  float healthSeen = 1;
  // No wheel count is negative, so a hook that never ran cannot pass for one that saw no wheel on
  // the ground.
  int groundedSeen = -1;
  bool crashingSeen = false;
  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }

protected:
  void afterVehicleStep() override {
    ++calls;
    healthSeen = engine() ? engine()->health : 1;
    groundedSeen = groundedWheels();
    // Latched, because a crash may be over long before the test looks at the flag after its last
    // step.
    crashingSeen = crashingSeen || crashing();
  }
};

TEST(VehicleRootHook, RunsAtTheEndOfEveryFixedStepWithTheStepsResults) {
  HookedRoot* hooked = nullptr;
  engine::VehicleEngine* motor = nullptr;
  VehicleWorld v([&](World& w) {
    makeFloor(w);
    makeBox(w, "Wall", {0, 2, 5}, {20, 4, 1});
    Car car = makeCar(w, CarOptions{.velocity = {0, 0, 20}, .strength = 0.5f});
    // makeCar has already added a plain root. It is disabled so that the hooked root added next is
    // the one that steps the car.
    car.object->getComponent<engine::VehicleRoot>()->setEnabled(false);
    hooked = &car.object->addComponent<HookedRoot>();
    motor = car.engine;
  });
  for (int i = 1; i <= 40; ++i) {
    v.steps(1);
    ASSERT_EQ(hooked->calls, i);
    // Exact equality is right here: both sides come from the same field, so they differ only if
    // health changes between the hook and the end of the step.
    ASSERT_EQ(hooked->healthSeen, motor->health) << "damage is in before the hook";
  }
  // The wall's centre is 5 units ahead and the car does 20 units a second, so the impact comes
  // within a quarter of a second, well inside the 40 steps.
  EXPECT_LT(motor->health, 0.97f);
  EXPECT_TRUE(hooked->crashingSeen);
  EXPECT_EQ(hooked->groundedSeen, 4);
}

TEST(VehicleRootHook, RunsWithoutPhysicsToo) {
  engine::MemoryStore store;
  World world(store);
  HookedRoot* hooked = nullptr;
  world.addScene("bare", [&](World& w) {
    SceneObject& car = w.createObject("Car");
    car.addComponent<engine::RigidBody>();
    hooked = &car.addComponent<HookedRoot>();
  });
  world.loadSceneNow(0);
  // Each frame lasts exactly one fixed step, so three frames must give three hook calls.
  for (int i = 0; i < 3; ++i) world.runFrame(engine::FrameClock::kFixedStep);
  EXPECT_EQ(hooked->calls, 3);
  EXPECT_EQ(world.log().countContaining("has no physics system"), 1u) << "said once";
  EXPECT_EQ(hooked->speed(), 0);
}

TEST(VehicleRootParts, OnlyTheCarsOwnActivePartsCount) {
  Car car;
  VehicleWorld v([&](World& w) {
    makeFloor(w);
    car = makeCar(w, CarOptions{.engine = true});
    // A trailer with a body of its own is not part of the car.
    SceneObject& trailer = w.createObject("Trailer", car.object);
    trailer.addComponent<engine::RigidBody>();
    w.createObject("TrailerWheel", &trailer).addComponent<engine::Wheel>();
  });
  v.steps(1);
  EXPECT_EQ(car.root->wheelCount(), 4);
  EXPECT_EQ(car.root->engine(), car.engine);
  car.wheels[3]->object().setActive(false);
  v.steps(1);
  EXPECT_EQ(car.root->wheelCount(), 3);
  EXPECT_EQ(car.root->groundedWheels(), 3);
}

TEST(VehicleRootCopy, ACopiedCarDrivesOnItsOwn) {
  Car car;
  SceneObject* copy = nullptr;
  VehicleWorld v([&](World& w) {
    makeFloor(w);
    car = makeCar(w, CarOptions{.engine = true, .gearing = Gearing::Gearbox});
  });
  car.root->setAccel(1);
  v.steps(20);
  copy = &v.world.instantiate(*car.object);
  // Moved sideways so that the copy does not start inside the original car.
  copy->transform().setPosition(car.position() + Vec3{6, 0, 0});
  auto* root = copy->getComponent<engine::VehicleRoot>();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->accelInput(), 0) << "inputs are not copied";
  v.steps(1);
  EXPECT_EQ(root->wheelCount(), 4);
  EXPECT_NE(root->engine(), car.engine);
  // The copy's root must find the engine below itself, not keep a pointer to the original's.
  EXPECT_EQ(root->engine(), copy->getComponentInChildren<engine::VehicleEngine>());
}

TEST(VehicleWaypoint, CopiesOfAChainLinkToEachOther) {
  engine::MemoryStore store;
  World world(store);
  SceneObject* course = nullptr;
  world.addScene("course", [&](World& w) {
    course = &w.createObject("Course");
    auto& a = w.createObject("A", course).addComponent<engine::VehicleWaypoint>();
    auto& b = w.createObject("B", course).addComponent<engine::VehicleWaypoint>();
    // The links form a loop, so copying has to remap one link to a waypoint later in the hierarchy
    // and one to a waypoint earlier in it.
    a.next = &b;
    b.next = &a;
    b.radius = 7;
    b.speed = 0.5f;
  });
  world.loadSceneNow(0);
  SceneObject& copy = world.instantiate(*course);
  auto* a = copy.child(0).getComponent<engine::VehicleWaypoint>();
  auto* b = copy.child(1).getComponent<engine::VehicleWaypoint>();
  EXPECT_EQ(a->next.get(), b);
  EXPECT_EQ(b->next.get(), a);
  EXPECT_EQ(b->radius, 7);
  EXPECT_EQ(b->speed, 0.5f);
  EXPECT_EQ(a->radius, 4) << "default";
}

TEST(MobileInputSetter, ClampsEachValue) {
  // Pedals are held to 0..1 and steering to -1..1: 2 becomes 1, -1 becomes 0 and -3 becomes -1,
  // while 0.4 lies in range and passes unchanged.
  engine::MobileInputSetter m;
  m.setAccel(2);
  m.setBrake(-1);
  m.setEbrake(0.4f);
  m.setSteer(-3);
  m.setBoost(true);
  EXPECT_EQ(m.accel, 1);
  EXPECT_EQ(m.brake, 0);
  EXPECT_EQ(m.ebrake, 0.4f);
  EXPECT_EQ(m.steer, -1);
  EXPECT_TRUE(m.boost);
}

} // namespace
} // namespace rb::test
