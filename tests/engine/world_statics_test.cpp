/*
 * Checks that a new world does not inherit what an earlier one left in the static rule and vehicle
 * values, and that each world has its own scene singleton. The tests spoil the statics with dirty,
 * end or start a world, and compare with expectClean; the singleton is looked up per world through
 * Instance.
 */
#include "platform/engine/scene_singleton.h"
#include "platform/vehicle/stunt_rules.h"
#include "platform/vehicle/vehicle_globals.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <memory>

namespace rb::test {
namespace {

using engine::StuntRules;
using engine::VehicleGlobals;
using engine::World;

class Only : public engine::SceneSingleton<Only> {};

// Each value differs from the one expectClean wants, so a single static that is not reset shows
// up. The up direction is turned from y to z.
void dirty() {
  StuntRules::driftScoreRate = 1;
  StuntRules::driftConnectDelay = 2;
  StuntRules::driftBoostAdd = 3;
  StuntRules::jumpScoreRate = 4;
  StuntRules::jumpBoostAdd = 5;
  StuntRules::stunts.resize(2);
  VehicleGlobals::worldUpDir = {0, 0, 1};
}

void expectClean() {
  EXPECT_EQ(StuntRules::driftScoreRate, 0);
  EXPECT_EQ(StuntRules::driftConnectDelay, 0);
  EXPECT_EQ(StuntRules::driftBoostAdd, 0);
  EXPECT_EQ(StuntRules::jumpScoreRate, 0);
  EXPECT_EQ(StuntRules::jumpBoostAdd, 0);
  EXPECT_TRUE(StuntRules::stunts.empty());
  EXPECT_EQ(VehicleGlobals::worldUpDir, (engine::Vec3{0, 1, 0}));
}

std::unique_ptr<TestWorld> worldWithSingleton() {
  return std::make_unique<TestWorld>([](World& w) { w.createObject("only").addComponent<Only>(); });
}

TEST(WorldStatics, ASecondWorldStartsCleanAfterAFirstChangedThem) {
  for (bool firstStillRuns : {false, true}) {
    SCOPED_TRACE(firstStillRuns ? "the first world still runs" : "the first world has ended");
    auto first = worldWithSingleton();
    Only* firstOnly = Only::Instance(first->world);
    ASSERT_NE(firstOnly, nullptr);
    first->frames(1);
    dirty();
    if (!firstStillRuns) {
      first.reset();
      expectClean();
      // Spoiled again because ending the first world has already restored the values; otherwise
      // the check after the second world's start would prove nothing.
      dirty();
    }
    auto second = worldWithSingleton();
    expectClean();
    Only* secondOnly = Only::Instance(second->world);
    ASSERT_NE(secondOnly, nullptr) << "the second world's singleton stays: the first one's is not its instance";
    EXPECT_EQ(&secondOnly->world(), &second->world);
    EXPECT_FALSE(secondOnly->object().isDestroyed());
    if (firstStillRuns) {
      EXPECT_EQ(Only::Instance(first->world), firstOnly) << "each world keeps its own";
    }
  }
}

TEST(WorldStatics, ASceneSingletonsLaterCopyInTheSameWorldStillLeaves) {
  auto t = worldWithSingleton();
  Only* only = Only::Instance(t->world);
  auto& copy = t->world.createObject("copy");
  copy.addComponent<Only>();
  // Checked without running a frame: the copy must be marked destroyed as soon as its component is
  // added.
  EXPECT_TRUE(copy.isDestroyed());
  EXPECT_EQ(Only::Instance(t->world), only);
}

} // namespace
} // namespace rb::test
