#include "platform/audio/audio_source.h"
#include "platform/engine/scene_object.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

namespace rb::test {
namespace {

// A copy made from a sound that has played must not look as if it had been asked to play too:
// the sound backend would start voices for calls nobody made.
TEST(AudioSourceCopy, StartsSilentAndUncounted) {
  TestWorld t;
  engine::SceneObject& o = t.world.createObject("Horn");
  auto& horn = o.addComponent<engine::AudioSource>();
  horn.clip = "click";
  horn.play();
  horn.playOneShot();
  ASSERT_TRUE(horn.isPlaying());
  engine::SceneObject& copy = t.world.instantiate(o);
  auto* twin = copy.getComponent<engine::AudioSource>();
  ASSERT_TRUE(twin);
  EXPECT_EQ(twin->clip, "click");
  EXPECT_FALSE(twin->isPlaying());
  EXPECT_EQ(twin->playCount(), 0);
  EXPECT_EQ(horn.playCount(), 2);
}

} // namespace
} // namespace rb::test
