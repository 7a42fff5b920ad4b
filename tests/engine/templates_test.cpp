/*
 * Follows a template through its life: it is built at the first request, returned as the same
 * object within a scene, copied into active objects and built anew after a scene load. An unknown
 * name gives null and a line in the log.
 */
#include "platform/engine/scene_object.h"
#include "platform/resources/resource_system.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <memory>

namespace rb::test {
namespace {

using engine::ResourceSystem;
using engine::SceneObject;

TEST(Templates, AreBuiltOncePerSceneInactiveAndCopiedActive) {
  TestWorld t;
  auto& resources = t.world.addSystem(std::make_unique<ResourceSystem>("/nonexistent"));
  int builds = 0;
  resources.registerTemplate("coin", [&](engine::World& w, SceneObject& holder) -> SceneObject& {
    ++builds;
    return w.createObject("Coin", &holder);
  });
  SceneObject* coin = resources.loadTemplate(t.world, "coin");
  ASSERT_TRUE(coin);
  EXPECT_FALSE(coin->activeInHierarchy()); // a template never runs
  EXPECT_EQ(resources.loadTemplate(t.world, "coin"), coin);
  EXPECT_EQ(builds, 1);
  SceneObject& copy = t.world.instantiate(*coin);
  // The builder leaves the coin's own flag on, so the template is inactive only through its
  // holder. A copy placed outside that holder is therefore active at once.
  EXPECT_TRUE(copy.activeInHierarchy());

  // A new scene builds it anew: the old holder went with the old scene.
  t.world.loadSceneNow(0);
  SceneObject* again = resources.loadTemplate(t.world, "coin");
  ASSERT_TRUE(again);
  EXPECT_EQ(builds, 2);

  EXPECT_EQ(resources.loadTemplate(t.world, "nothing"), nullptr);
  EXPECT_TRUE(t.world.log().contains("there is no template 'nothing'"));
}

} // namespace
} // namespace rb::test
