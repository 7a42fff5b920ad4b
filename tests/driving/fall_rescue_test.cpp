/*
 * Puts a tumbling, falling car at three heights, runs one frame and checks whether it was rescued.
 * The cases at −10.5 and −9.5 enclose the limit from both sides.
 */
#include "driving/fall_rescue.h"
#include "platform/physics/rigid_body.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

namespace rb::test {
namespace {

TEST(FallRescue, ACarBelowTheLimitComesBackUprightAndAtRestAndOneAboveStaysPut) {
  struct Case {
    float height;
    bool rescued;
  };
  for (Case c : {Case{-10.5f, true}, Case{-9.5f, false}, Case{5, false}}) {
    engine::SceneObject* car = nullptr;
    TestWorld t([&](engine::World& w) {
      car = &w.createObject("Enemy1");
      car->transform().setPosition({3, c.height, 7});
      // Nearly upside down, so the upright check cannot pass by chance.
      car->transform().setRotation(engine::Quat::euler(0, 90, 170));
      car->addComponent<engine::RigidBody>().velocity = {0, -20, 0};
      car->addComponent<FallRescue>();
    });
    t.frames(1, 0.02);
    engine::Vec3 p = car->transform().position();
    if (c.rescued) {
      EXPECT_GT(p.y, 0) << c.height;
      EXPECT_NEAR(car->transform().up().y, 1, 1e-4) << "upright";
      EXPECT_EQ(car->getComponent<engine::RigidBody>()->velocity, engine::Vec3{}) << "at rest";
    } else {
      // The downward velocity moves nothing here, so a car left alone keeps exactly its height.
      EXPECT_FLOAT_EQ(p.y, c.height) << c.height;
    }
  }
}

} // namespace
} // namespace rb::test
