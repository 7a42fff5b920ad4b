/*
 * Checks when a trigger collider reports that something entered it. An EntryLog on the trigger's
 * object records the name of each entering collider, and the tests move bodies in and out, step
 * the world and compare the list. TriggerScene supplies a fixed zone and visitors without gravity,
 * which stay where they are put; one test builds a trigger that rides on a body instead.
 */
#include "physics/physics_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rb::test {
namespace {

using engine::BoxCollider;
using engine::Collider;
using engine::RigidBody;
using engine::SceneObject;
using engine::Vec3;

// Notes the object name of every collider that enters a trigger on its object.
class EntryLog : public engine::Component {
public:
  // A list rather than a set, so that a second entry by the same collider shows up as a repeated
  // name.
  std::vector<std::string> entries;

protected:
  void onTriggerEnter(Collider& entering) override { entries.push_back(entering.object().name()); }
};

struct TriggerScene : PhysicsWorld {
  EntryLog* log = nullptr;
  BoxCollider* trigger = nullptr;

  // A static 2 m trigger cube at the origin.
  TriggerScene() {
    // The base class has already loaded its empty scene, so the zone is added by hand. No builder
    // knows of it, and a scene reload would not make it again.
    SceneObject& zone = object("zone", {});
    trigger = &zone.addComponent<BoxCollider>();
    trigger->size = {2, 2, 2};
    trigger->isTrigger = true;
    log = &zone.addComponent<EntryLog>();
  }

  RigidBody& visitor(const std::string& name, Vec3 at, bool kinematic = false) {
    RigidBody& b = box(name, at);
    b.useGravity = false;
    b.isKinematic = kinematic;
    return b;
  }
};

class TriggerVisits : public ::testing::TestWithParam<bool> {};

TEST_P(TriggerVisits, EachEntryIsReportedOnceUntilTheColliderLeaves) {
  TriggerScene s;
  RigidBody& v = s.visitor("visitor", {-5, 0, 0}, GetParam());
  s.step(2);
  EXPECT_TRUE(s.log->entries.empty());

  // The visitor is 1 m wide, so here it spans x from 0 to 1, within the zone's -1 to 1.
  v.transform().setPosition({0.5f, 0, 0});
  s.step(2);
  EXPECT_EQ(s.log->entries, (std::vector<std::string>{"visitor"})) << "entered";
  s.step(20);
  EXPECT_EQ(s.log->entries.size(), 1u) << "staying inside is no new entry";

  v.transform().setPosition({-5, 0, 0});
  s.step(2);
  EXPECT_EQ(s.log->entries.size(), 1u) << "leaving is no entry";
  v.transform().setPosition({0, 0.5f, 0});
  s.step(2);
  EXPECT_EQ(s.log->entries, (std::vector<std::string>{"visitor", "visitor"})) << "entered again";
}

INSTANTIATE_TEST_SUITE_P(DynamicAndKinematic, TriggerVisits, ::testing::Values(false, true),
                         [](const auto& test) { return test.param ? "Kinematic" : "Dynamic"; });

TEST(Trigger, BodyPassingThroughAtSpeedEntersOnce) {
  TriggerScene s;
  RigidBody& v = s.visitor("visitor", {-6, 0, 0});
  v.velocity = {10, 0, 0}; // 0.2 m per step through a 2 m zone
  // In 1.2 s the body travels 12 m, from -6 to about 6. It overlaps the zone while its centre is
  // between -1.5 and 1.5, some 15 steps, and still counts as one entry.
  s.simulate(1.2);
  EXPECT_GT(v.transform().position().x, 5) << "a trigger takes no contact response";
  EXPECT_EQ(s.log->entries, (std::vector<std::string>{"visitor"}));
}

TEST(Trigger, OtherTriggersAndStaticCollidersDoNotEnter) {
  TriggerScene s;
  RigidBody& carrier = s.visitor("carrier", {-5, 0, 0});
  // The carrier is a moving body, but its only collider is now a trigger, so carrying it into the
  // zone must add nothing to the log.
  carrier.object().getComponent<BoxCollider>()->isTrigger = true;
  s.staticBox("wall", {0, 0, 0.5f}); // already inside, but nothing moves it in
  s.step(2);
  carrier.transform().setPosition({0, 0, 0});
  s.step(5);
  EXPECT_TRUE(s.log->entries.empty());
}

// Unlike in the fixed zone, a static collider does count as entering here, because the body
// carries the trigger to it.
TEST(Trigger, TriggerRidingOnABodyReportsWhatItReachesButNotItsOwnBody) {
  PhysicsWorld w;
  RigidBody& car = w.box("car", {-5, 0, 0});
  car.useGravity = false;
  SceneObject& sensor = w.object("sensor", {1, 0, 0}, &car.object());
  auto& t = sensor.addComponent<BoxCollider>();
  t.isTrigger = true;
  // The sensor spans x from -4.75 to -3.25 and the car from -5.5 to -4.5, so they overlap by 0.25
  // m from the start.
  t.size = {1.5f, 1, 1};
  auto& log = sensor.addComponent<EntryLog>();
  w.staticBox("wall", {0, 0, 0});
  w.step(3);
  EXPECT_TRUE(log.entries.empty()) << "its own body's collider overlaps it, but does not enter";

  car.velocity = {2, 0, 0}; // the sensor's front reaches the wall's face after 1.375 s, the car's after 2 s
  w.simulate(1.2);
  EXPECT_TRUE(log.entries.empty());
  // After 1.6 s in all, the sensor's front is at -0.05, inside the wall that begins at -0.5, while
  // the car's front is only at -1.3. The entry therefore comes from the sensor alone.
  w.simulate(0.4);
  EXPECT_EQ(log.entries, (std::vector<std::string>{"wall"}));
}

TEST(Trigger, ColliderSwitchedOffAndOnInsideEntersAgain) {
  TriggerScene s;
  RigidBody& v = s.visitor("visitor", {0, 0, 0});
  s.step(2);
  ASSERT_EQ(s.log->entries.size(), 1u);
  v.object().setActive(false);
  // Stepping while the visitor is off lets the trigger lose it; switching it on again then counts
  // as a new entry although it has not moved.
  s.step(2);
  v.object().setActive(true);
  s.step(2);
  EXPECT_EQ(s.log->entries.size(), 2u);
  s.trigger->setEnabled(false);
  s.step(2);
  s.trigger->setEnabled(true);
  s.step(2);
  EXPECT_EQ(s.log->entries.size(), 3u) << "a trigger switched back on finds what is inside it";
}

} // namespace
} // namespace rb::test
