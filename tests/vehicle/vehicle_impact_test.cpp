#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/store/memory_store.h"
#include "platform/vehicle/vehicle_damage.h"
#include "platform/vehicle/vehicle_engine.h"
#include "platform/vehicle/vehicle_root.h"
#include "platform/vehicle/wheel.h"

#include <gtest/gtest.h>

#include <vector>

namespace rb::test {
namespace {

using engine::Vec3;

// A physics that moves nothing and hits nothing; the test writes the contact reports that the car
// reads in its next fixed step.
class ScriptedContacts : public engine::PhysicsSystem {
public:
  static void set(engine::RigidBody& body, std::vector<engine::ContactReport> reports) {
    contactsOf(body) = std::move(reports);
  }
  std::uint64_t stateHash() const override { return 0; }

protected:
  std::optional<engine::RayHit> castRay(const CastQuery&) const override { return std::nullopt; }
  std::optional<engine::RayHit> castSphere(const CastQuery&, float) const override { return std::nullopt; }
};

constexpr float kMass = 1000;
constexpr float kStrength = 0.5f;

struct ImpactScene {
  engine::MemoryStore store;
  engine::World world{store};
  engine::RigidBody* body = nullptr;
  engine::BoxCollider* hull = nullptr;
  engine::SphereCollider* tyre = nullptr;
  engine::BoxCollider* wall = nullptr;
  engine::BoxCollider* post = nullptr;
  engine::BoxCollider* trigger = nullptr;
  engine::VehicleRoot* root = nullptr;
  engine::VehicleDamage* damage = nullptr;
  engine::VehicleEngine* motor = nullptr;
  engine::BoxCollider* rammer = nullptr; // the body of another car
  engine::VehicleDamage* rammerDamage = nullptr;

  ImpactScene() {
    world.addSystem<engine::PhysicsSystem>(std::make_unique<ScriptedContacts>());
    world.addScene("impacts", [this](engine::World& w) {
      auto& car = w.createObject("Car");
      body = &car.addComponent<engine::RigidBody>();
      body->mass = kMass;
      hull = &car.addComponent<engine::BoxCollider>();
      root = &car.addComponent<engine::VehicleRoot>();
      damage = &car.addComponent<engine::VehicleDamage>();
      auto& wheel = w.createObject("Wheel", &car);
      wheel.addComponent<engine::Wheel>();
      tyre = &wheel.addComponent<engine::SphereCollider>();
      motor = &w.createObject("Engine", &car).addComponent<engine::VehicleEngine>();
      motor->strength = kStrength;
      wall = &w.createObject("Wall").addComponent<engine::BoxCollider>();
      post = &w.createObject("Post").addComponent<engine::BoxCollider>();
      trigger = &w.createObject("Zone").addComponent<engine::BoxCollider>();
      trigger->isTrigger = true;
      auto& other = w.createObject("Rammer");
      other.addComponent<engine::RigidBody>().mass = kMass;
      rammer = &other.addComponent<engine::BoxCollider>();
      other.addComponent<engine::VehicleRoot>();
      rammerDamage = &other.addComponent<engine::VehicleDamage>();
    });
    world.loadSceneNow(0);
  }

  // One fixed step that reads a hit of `dv` m/s from `other` (a frontal hit unless `normal` says else).
  void step(float dv = 0, engine::Collider* other = nullptr, Vec3 normal = {0, 0, -1},
            engine::Collider* own = nullptr) {
    std::vector<engine::ContactReport> reports;
    if (dv > 0) {
      // Split over two contact points, as a flat face gives.
      for (int i = 0; i < 2; ++i) {
        reports.push_back({own ? own : hull, other ? other : wall, Vec3{}, normal, 0.5f * dv * kMass});
      }
    }
    ScriptedContacts::set(*body, std::move(reports));
    world.runFrame(engine::FrameClock::kFixedStep);
  }
  void idle(int steps) {
    for (int i = 0; i < steps; ++i) step();
  }
};

float severity(float dv) { return std::clamp((dv - 3) / 11, 0.0f, 1.0f); }
// What a hit of `dv` costs the car with the default damage settings: against the level, whichever
// end of the car it meets, a quarter of a car's hit weighted half as much by where it lands.
float levelCost(float dv, float weight = 0.15f) {
  return std::min(severity(dv) * (0.5f + 0.5f * weight) * 0.25f * (1 - kStrength), 0.3f);
}
float carCost(float dv, float weight, float power = 1) {
  return std::min(severity(dv) * weight * power * (1 - kStrength), 0.3f);
}

TEST(VehicleImpacts, RepeatedReportsOfOnePairAreOneImpact) {
  struct Case {
    const char* name;
    std::vector<float> steps; // Δv per step, m/s; 0 for a step without contact
    float expectedLoss;
    int impacts;
  };
  std::vector<Case> cases = {
      {"one hit", {14}, levelCost(14), 1},
      {"one hit spread over two steps", {7, 7}, levelCost(14), 1},
      {"below the threshold", {2.5f}, 0, 0},
      {"a scrape of small steps", std::vector<float>(50, 0.4f), 0, 0},
      {"a hard push held for two seconds", std::vector<float>(100, 3), levelCost(12), 1},
      {"two hits 0.1 s apart merge", {10, 0, 0, 0, 10}, levelCost(10), 1},
      {"two hits 0.3 s apart are two", {10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10}, 2 * levelCost(10), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImpactScene s;
    for (float dv : c.steps) s.step(dv);
    s.idle(20);
    EXPECT_NEAR(1 - s.motor->health, c.expectedLoss, 1e-4f);
    EXPECT_EQ(s.damage->impactCount(), c.impacts);
  }
}

TEST(VehicleImpacts, WhereTheHitLandsWeighsIt) {
  struct Case {
    const char* name;
    Vec3 normal; // from the other collider into the car, in the car's frame
    float weight;
  };
  // A car rams with its nose, so a hit there costs it least; sides and roof cost it most.
  for (Case c : {Case{"front", {0, 0, -1}, 0.15f}, Case{"roof", {0, -1, 0}, 1}, Case{"rear", {0, 0, 1}, 0.8f},
                 Case{"side", {1, 0, 0}, 1}, Case{"floor", {0, 1, 0}, 0.2f}}) {
    SCOPED_TRACE(c.name);
    ImpactScene byCar;
    byCar.step(12, byCar.rammer, c.normal);
    EXPECT_NEAR(1 - byCar.motor->health, carCost(12, c.weight), 1e-4f) << "by a car";
    ImpactScene byWall;
    byWall.step(12, byWall.wall, c.normal);
    EXPECT_NEAR(1 - byWall.motor->health, levelCost(12, c.weight), 1e-4f) << "by a wall";
  }
}

TEST(VehicleImpacts, TheOtherCarsHitPowerScalesWhatItDeals) {
  for (float power : {0.5f, 1.0f, 1.4f}) {
    ImpactScene s;
    s.rammerDamage->hitPower = power;
    s.step(8, s.rammer, {1, 0, 0});
    EXPECT_NEAR(1 - s.motor->health, carCost(8, 1, power), 1e-4f) << power;
  }
}

TEST(VehicleImpacts, NoHitTakesMoreThanItsShareOfAFullCar) {
  ImpactScene s;
  s.step(40, s.rammer, {1, 0, 0});
  EXPECT_NEAR(1 - s.motor->health, 0.3f, 1e-4f) << "one impact";
  s.idle(20);
  // A car and a wall struck in the same moment are one hit.
  std::vector<engine::ContactReport> both{{s.hull, s.rammer, Vec3{}, {1, 0, 0}, 40 * kMass},
                                          {s.hull, s.wall, Vec3{}, {-1, 0, 0}, 40 * kMass}};
  ScriptedContacts::set(*s.body, both);
  s.world.runFrame(engine::FrameClock::kFixedStep);
  EXPECT_NEAR(1 - s.motor->health, 0.6f, 1e-4f);
}

TEST(VehicleImpacts, AHitIsNoLargerThanTheSpeedTheTwoCameTogetherAt) {
  // Squeezed against a wall at a walking pace, the solver's push from both sides is no crash.
  ImpactScene s;
  std::vector<engine::ContactReport> squeeze{{s.hull, s.rammer, Vec3{}, {1, 0, 0}, 20 * kMass, 1.5f}};
  ScriptedContacts::set(*s.body, squeeze);
  s.world.runFrame(engine::FrameClock::kFixedStep);
  EXPECT_EQ(s.motor->health, 1);
  s.idle(20);
  std::vector<engine::ContactReport> ram{{s.hull, s.rammer, Vec3{}, {1, 0, 0}, 20 * kMass, 9}};
  ScriptedContacts::set(*s.body, ram);
  s.world.runFrame(engine::FrameClock::kFixedStep);
  EXPECT_NEAR(1 - s.motor->health, carCost(10, 1), 1e-4f) << "the approach, and a metre a second of push";
}

TEST(VehicleImpacts, WheelsTriggersAndOtherPairsAreKeptApart) {
  ImpactScene s;
  s.step(20, s.wall, {0, 0, -1}, s.tyre);
  s.step(20, s.trigger);
  s.idle(20);
  EXPECT_EQ(s.motor->health, 1) << "a wheel's or a trigger's contacts do no damage";

  // Two colliders hit in one step are two impacts.
  std::vector<engine::ContactReport> both{{s.hull, s.wall, Vec3{}, {0, 0, -1}, 10 * kMass},
                                          {s.hull, s.post, Vec3{}, {0, 0, -1}, 10 * kMass}};
  ScriptedContacts::set(*s.body, both);
  s.world.runFrame(engine::FrameClock::kFixedStep);
  EXPECT_NEAR(1 - s.motor->health, 2 * levelCost(10), 1e-4f);
  EXPECT_EQ(s.damage->impactCount(), 2);
}

TEST(VehicleImpacts, CrashStateForTheImpactStepAndAFifthOfASecond) {
  ImpactScene s;
  s.step(2.5f);
  EXPECT_FALSE(s.root->crashing()) << "a bump is no crash";
  s.idle(20);
  s.step(8);
  EXPECT_TRUE(s.root->crashing());
  int after = 0;
  for (int i = 0; i < 30; ++i) {
    s.step();
    after += s.root->crashing() ? 1 : 0;
  }
  EXPECT_EQ(after, 10) << "0.2 s of fixed steps after the impact step";
}

TEST(VehicleImpacts, DamageFollowsItsCurveSettings) {
  ImpactScene s;
  s.damage->minImpactSpeed = 5;
  s.damage->fullImpactSpeed = 15;
  s.damage->maxHitCost = 1;
  s.step(10, s.rammer, {1, 0, 0});
  EXPECT_NEAR(1 - s.motor->health, 0.5f * (1 - kStrength), 1e-4f);
  s.idle(20);
  s.step(40, s.rammer, {1, 0, 0});
  EXPECT_NEAR(s.motor->health, 0.75f - (1 - kStrength), 1e-4f) << "a full hit costs all of (1 - strength)";
  s.idle(20);
  s.step(40, s.rammer, {1, 0, 0});
  EXPECT_EQ(s.motor->health, 0) << "never below 0";
  s.damage->repair();
  EXPECT_EQ(s.motor->health, 1);
}

} // namespace
} // namespace rb::test
