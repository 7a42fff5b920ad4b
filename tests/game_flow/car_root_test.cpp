#include "game_flow/car_root.h"
#include "platform/vehicle/vehicle_engine.h"
#include "support/game_fixture.h"

#include <gtest/gtest.h>

namespace rb::test {
namespace {

// A car with the game's root and an engine, as the defeat rule sees it; no physics needed.
struct Car {
  CarRoot* root;
  engine::VehicleEngine* engine;
};

Car makeCar(engine::World& w, const std::string& name, const std::string& tag, engine::Image& bar) {
  auto& o = w.createObject(name);
  o.setTag(tag);
  auto& root = o.addComponent<CarRoot>();
  root.HealthSlider = bar;
  auto& e = w.createObject("Engine", &o).addComponent<engine::VehicleEngine>();
  return {&root, &e};
}

struct DefeatFixture : ::testing::Test {
  Car player{}, enemy{};
  engine::Image* playerBar = nullptr;
  engine::Image* enemyBar = nullptr;
  GameFixture f{[this](engine::World& w) {
    playerBar = &w.createObject("PlayerBar").addComponent<engine::Image>();
    enemyBar = &w.createObject("EnemyBar").addComponent<engine::Image>();
    player = makeCar(w, "Car1", "Player", *playerBar);
    enemy = makeCar(w, "Enemy2", "Enemy2", *enemyBar);
  }};

  void play(GAME_MODE mode, int level) {
    f.frames(1);
    f.gm().gameMode = mode;
    f.gm().currentLevel = level;
    f.gm().gameStatus = GAME_STATUS::GAME_PLAY;
  }
  void step() { f.t.frames(1, 0.02); } // one fixed step, then the frame's defeat check
};

TEST_F(DefeatFixture, HealthBarsFollowTheEngineOnlyWhileAFightIsOn) {
  play(GAME_MODE::FightMode, 2);
  enemy.engine->health = 0.4f;
  step();
  EXPECT_FLOAT_EQ(enemyBar->fillAmount(), 0.4f);
  f.gm().gameStatus = GAME_STATUS::PAUSE;
  enemy.engine->health = 0.2f;
  step();
  EXPECT_FLOAT_EQ(enemyBar->fillAmount(), 0.4f) << "frozen while paused";
  f.gm().gameStatus = GAME_STATUS::GAME_PLAY;
  f.gm().gameMode = GAME_MODE::RaceMode;
  step();
  EXPECT_FLOAT_EQ(enemyBar->fillAmount(), 0.4f) << "idle outside a fight";
}

TEST_F(DefeatFixture, AWreckedEnemyWinsItsLevelThroughTheDefeatCheck) {
  play(GAME_MODE::FightMode, 2);
  enemy.engine->health = 0;
  step();
  EXPECT_EQ(f.gm().gameStatus, GAME_STATUS::SUCCESS);
  EXPECT_TRUE(f.gm().Enemy2);
  EXPECT_TRUE(f.shown(SCREEN_NAME::LEVEL_COMPLETE));
}

TEST_F(DefeatFixture, AWreckedEnemyOfAnotherLevelOnlySetsItsFlag) {
  play(GAME_MODE::FightMode, 3);
  enemy.engine->health = 0;
  step();
  EXPECT_TRUE(f.gm().Enemy2);
  EXPECT_EQ(f.gm().gameStatus, GAME_STATUS::GAME_PLAY);
}

TEST_F(DefeatFixture, AWreckedPlayerLosesEvenIfTheEnemyIsWreckedInTheSameStep) {
  play(GAME_MODE::FightMode, 2);
  player.engine->health = 0;
  enemy.engine->health = -0.5f;
  step();
  EXPECT_EQ(f.gm().gameStatus, GAME_STATUS::GAME_OVER) << "the loss comes first, the win would wait for the frame";
  EXPECT_TRUE(f.shown(SCREEN_NAME::GAME_OVER));
  EXPECT_FALSE(f.shown(SCREEN_NAME::LEVEL_COMPLETE));
}

// Restart or Next set the level going again in the frame before the reload, whose fixed steps still
// run the old scene with its wrecked car; the level just started must not end with it.
TEST_F(DefeatFixture, AWreckInTheLevelBeingLeftDoesNotEndTheOneStartedAgain) {
  for (bool playerWrecked : {true, false}) {
    SCOPED_TRACE(playerWrecked ? "the player's car" : "the enemy");
    play(GAME_MODE::FightMode, 2);
    (playerWrecked ? player : enemy).engine->health = 0;
    step();
    ASSERT_EQ(f.gm().gameStatus, playerWrecked ? GAME_STATUS::GAME_OVER : GAME_STATUS::SUCCESS);
    f.gm().Enemy2 = false; // as the rating and game-over screens leave it
    f.gm().gameStatus = GAME_STATUS::GAME_PLAY;
    f.t.world.reloadScene();
    step();
    EXPECT_EQ(f.gm().gameStatus, GAME_STATUS::GAME_PLAY);
    EXPECT_FALSE(f.gm().Enemy2);
  }
}

TEST_F(DefeatFixture, OutsideAFightHealthDecidesNothing) {
  play(GAME_MODE::FreePlay, 2);
  player.engine->health = 0;
  step();
  EXPECT_EQ(f.gm().gameStatus, GAME_STATUS::GAME_PLAY);
}

} // namespace
} // namespace rb::test
