/*
 * Checks two small components in a live test world: the score setters, which write the object's
 * local position, and the destroy call, which marks its object at once and has it gone, child
 * included, after one frame. Each case builds its own world, so nothing carries over.
 */
#include "effects/destroy_me.h"
#include "effects/tween_test.h"

#include "platform/engine/scene_object.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

namespace rb::test {
namespace {

using engine::Vec3;

TEST(TweenTestSetters, PlaceTheObjectInItsParentsPlane) {
  struct Case {
    Vec3 before;
    bool both;
    engine::Vec2 value;
    Vec3 after;
  };
  // The Y setter keeps x and both setters bring z to 0: {12, 30, 7} with y 5 gives {12, 5, 0}, and
  // with {3, 4} for both it gives {3, 4, 0}.
  const Case cases[] = {
      {{12, 30, 7}, false, {0, 5}, {12, 5, 0}},
      {{12, 30, 7}, true, {3, 4}, {3, 4, 0}},
      {{-1, 0, 0}, false, {0, -8.5f}, {-1, -8.5f, 0}},
  };
  for (const Case& c : cases) {
    TestWorld t;
    engine::SceneObject& parent = t.world.createObject("Panel");
    parent.transform().setLocalPosition({100, 100, 0});
    auto& setter = t.world.createObject("Score", &parent).addComponent<TweenTest>();
    setter.transform().setLocalPosition(c.before);
    if (c.both) setter.UpdateScoreDisplay(c.value);
    else setter.UpdateScoreDisplayY(c.value.y);
    EXPECT_EQ(setter.transform().localPosition(), c.after);
  }
}

TEST(DestroyMeTest, RemovesItsObjectAtTheEndOfTheFrame) {
  TestWorld t;
  engine::SceneObject& note = t.world.createObject("Note");
  t.world.createObject("Child", &note);
  auto& d = note.addComponent<DestroyMe>();
  d.ItsDestroyTime();
  EXPECT_TRUE(note.isDestroyed());
  t.frames(1);
  EXPECT_EQ(t.world.findByNameIncludingInactive("Note"), nullptr);
  EXPECT_EQ(t.world.findByNameIncludingInactive("Child"), nullptr);
}

} // namespace
} // namespace rb::test
