#include "flow_scene.h"
#include "game_base/app_constants.h"
#include "game_flow/level_complete_screen.h"
#include "game_flow/level_complete_trigger.h"
#include "game_flow/player.h"
#include "game_flow/race_level_complete.h"
#include "game_flow/race_tracker.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

#include <gtest/gtest.h>

#include <functional>

namespace rb::test {
namespace {

// Every rule that ends or rates a level, in a scene that has them all: a finish trigger, a race
// finish with its laps, the player's car with its damage zone, the rival, the level-complete screen.
struct AllRulesScene {
  engine::SceneObject *finish = nullptr, *raceFinish = nullptr, *player = nullptr, *rival = nullptr;
  engine::Collider *playerBody = nullptr, *damageZone = nullptr, *rivalBody = nullptr;
  int laps = 1;

  void build(engine::World& w) {
    finish = &w.createObject("Finish");
    finish->addComponent<engine::BoxCollider>().isTrigger = true;
    finish->addComponent<levelComplete>();
    raceFinish = &w.createObject("RaceFinish");
    raceFinish->addComponent<engine::BoxCollider>().isTrigger = true;
    raceFinish->addComponent<RaceLevelComplete>();
    raceFinish->addComponent<RaceTracker>().laps = laps;
    player = &w.createObject("Car");
    player->setTag("Player");
    player->addComponent<engine::RigidBody>().velocity = {0, 0, 20};
    player->addComponent<Player>();
    playerBody = &player->addComponent<engine::BoxCollider>();
    auto& zone = w.createObject("DamageZone", player);
    zone.setTag("Damage");
    damageZone = &zone.addComponent<engine::BoxCollider>();
    rival = &w.createObject("Rival");
    rival->setTag("RaceCar");
    rival->addComponent<engine::RigidBody>().velocity = {0, 0, 20};
    rivalBody = &rival->addComponent<engine::BoxCollider>();
    replaceScreen<LevelComplete>(w, SCREEN_NAME::LEVEL_COMPLETE, "LevelComplete");
    addAdsManager(w);
  }
};

struct Playing {
  AllRulesScene scene;
  GameFixture f;
  explicit Playing(int laps = 1)
      : scene([laps] {
          AllRulesScene s;
          s.laps = laps;
          return s;
        }()),
        f([this](engine::World& w) { scene.build(w); }) {
    f.frames(1);
    f.gm().currentLevel = 2;
    f.gm().gameStatus = GAME_STATUS::GAME_PLAY;
  }
  // Restart was tapped earlier in this frame: the level goes on until the frame's end.
  void restartTapped() { f.world().reloadScene(); }
  bool ended() { return f.gm().gameStatus != GAME_STATUS::GAME_PLAY; }
};

// Each rule acts on a level being played and stays quiet on one being left in the same frame,
// which would otherwise carry its outcome into the level started again.
TEST(LevelBeingLeft, NoRuleEndsOrRatesIt) {
  struct Rule {
    const char* name;
    std::function<bool(bool leaving)> acted;
  };
  const Rule rules[] = {
      {"finish trigger",
       [](bool leaving) {
         Playing p;
         if (leaving) p.restartTapped();
         p.f.world().deliverTriggerEnter(*p.scene.finish, *p.scene.playerBody);
         return p.ended() || p.f.shown(SCREEN_NAME::LEVEL_COMPLETE);
       }},
      {"race finish, the player",
       [](bool leaving) {
         Playing p;
         if (leaving) p.restartTapped();
         p.f.world().deliverTriggerEnter(*p.scene.raceFinish, *p.scene.damageZone);
         return p.ended() || p.f.shown(SCREEN_NAME::LEVEL_COMPLETE);
       }},
      {"race finish, the rival",
       [](bool leaving) {
         Playing p;
         if (leaving) p.restartTapped();
         p.f.world().deliverTriggerEnter(*p.scene.raceFinish, *p.scene.rivalBody);
         return p.ended() || p.f.shown(SCREEN_NAME::GAME_OVER);
       }},
      {"race laps",
       [](bool leaving) {
         Playing p(2);
         if (leaving) p.restartTapped();
         p.f.world().deliverTriggerEnter(*p.scene.raceFinish, *p.scene.rivalBody);
         return p.scene.raceFinish->getComponent<RaceTracker>()->counter(RaceTracker::Car::Rival).lap() == 2;
       }},
      {"defeat check",
       [](bool leaving) {
         Playing p;
         p.f.gm().Enemy2 = true;
         if (leaving) p.restartTapped();
         p.f.frames(1);
         return p.ended();
       }},
      {"level-complete rating",
       [](bool leaving) {
         Playing p;
         p.f.t.store.setInt(AppConstants::LEVEL, 2);
         p.f.gm().gameStatus = GAME_STATUS::SUCCESS;
         p.f.ui().Show(SCREEN_NAME::LEVEL_COMPLETE);
         if (leaving) {
           p.restartTapped();
           p.f.gm().gameStatus = GAME_STATUS::GAME_PLAY; // as Restart leaves it
         }
         p.f.frames(1);
         return p.f.t.store.getInt(AppConstants::LEVEL) != 2 || p.f.t.store.hasKey(AppConstants::TOTAL_SCORE);
       }},
  };
  for (const Rule& r : rules) {
    SCOPED_TRACE(r.name);
    EXPECT_TRUE(r.acted(false)) << "the rule does not act on a level being played";
    EXPECT_FALSE(r.acted(true));
  }
}

// The level timer runs on its routine, in the middle of the frame; its last tick in the frame of a
// Restart must not win the level started again.
TEST(LevelBeingLeft, TheTimersLastTickDoesNotWinIt) {
  for (bool leaving : {false, true}) {
    SCOPED_TRACE(leaving ? "leaving" : "playing");
    LevelScene scene;
    scene.levelTimes = {1, 1};
    GameFixture f([&scene](engine::World& w) { scene.build(w); });
    f.gm().gameMode = GAME_MODE::RaceMode;
    f.gm().gameStatus = GAME_STATUS::GAME_PLAY;
    f.frames(60); // setup, then all but the last frame of the only second
    ASSERT_EQ(f.gm().gameStatus, GAME_STATUS::GAME_PLAY);
    if (leaving) f.world().reloadScene();
    f.frames(1);
    EXPECT_EQ(f.gm().gameStatus, leaving ? GAME_STATUS::GAME_PLAY : GAME_STATUS::SUCCESS);
  }
}

} // namespace
} // namespace rb::test
