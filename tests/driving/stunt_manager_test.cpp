/*
 * Checks how a StuntManager in a scene hands its settings to the engine's stunt rules. The rules
 * are static values shared by the whole program, and the manager's own statics are the same
 * objects, so there is nothing to keep in step. Managers write their fields there when the first
 * frame starts them, and a later one overwrites an earlier one.
 */
#include "driving/stunt_manager.h"
#include "driving_scene.h"
#include "platform/vehicle/stunt_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace rb::test {
namespace {

// Gives the five numbers different offsets from `base`, so a value published into the wrong rule
// shows up: base 10 yields 11 to 15.
StuntManager& addManager(engine::World& w, const char* name, float base) {
  auto& m = w.createObject(name).addComponent<StuntManager>();
  m.driftScoreRate = base + 1;
  m.driftConnectDelay = base + 2;
  m.driftBoostAdd = base + 3;
  m.jumpScoreRate = base + 4;
  m.jumpBoostAdd = base + 5;
  StuntManager::Stunt flip;
  flip.name = std::string(name) + " flip";
  flip.rotationAxis = {1, 0, 0};
  flip.angleThreshold = 360;
  m.stunts.push_back(flip);
  return m;
}

TEST(StuntManager, TheStaticsAreTheStuntDetectionsOwnValues) {
  // Comparing addresses proves that both names mean one variable, which equal values would not.
  EXPECT_EQ(&StuntManager::driftScoreRateStatic, &engine::StuntRules::driftScoreRate);
  EXPECT_EQ(&StuntManager::driftConnectDelayStatic, &engine::StuntRules::driftConnectDelay);
  EXPECT_EQ(&StuntManager::driftBoostAddStatic, &engine::StuntRules::driftBoostAdd);
  EXPECT_EQ(&StuntManager::jumpScoreRateStatic, &engine::StuntRules::jumpScoreRate);
  EXPECT_EQ(&StuntManager::jumpBoostAddStatic, &engine::StuntRules::jumpBoostAdd);
  EXPECT_EQ(&StuntManager::stuntsStatic, &engine::StuntRules::stunts);
}

TEST(StuntManager, PublishesItsSettingsAtTheFirstFrameAndTheLastStartedWins) {
  DrivingScene scene([](engine::World& w) {
    addManager(w, "First", 0);
    addManager(w, "Second", 10);
  });
  EXPECT_EQ(engine::StuntRules::stunts.size(), 0u) << "nothing before the first frame";
  scene.frames(1);
  EXPECT_EQ(engine::StuntRules::driftScoreRate, 11);
  EXPECT_EQ(engine::StuntRules::driftConnectDelay, 12);
  EXPECT_EQ(engine::StuntRules::driftBoostAdd, 13);
  EXPECT_EQ(engine::StuntRules::jumpScoreRate, 14);
  EXPECT_EQ(engine::StuntRules::jumpBoostAdd, 15);
  // Each manager brings one stunt, so a size of 1 shows that the list is replaced rather than
  // appended to.
  ASSERT_EQ(engine::StuntRules::stunts.size(), 1u);
  EXPECT_EQ(engine::StuntRules::stunts[0].name, "Second flip");
  EXPECT_EQ(engine::StuntRules::stunts[0].angleThreshold, 360);
}

} // namespace
} // namespace rb::test
