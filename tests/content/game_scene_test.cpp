/*
 * Starts the whole game on an empty memory store and inspects the scene it builds. The tests look
 * at the world through its object names, its tags and the GameManager. One counts names, one sets
 * a mode and level and reloads the scene to see what gets built, and one compares the stunts'
 * rotation axes with each other.
 */
#include "app/game_app.h"
#include "driving/stunt_manager.h"
#include "game_flow/game_manager.h"
#include "game_flow/race_tracker.h"
#include "platform/store/memory_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace rb::content {
namespace {

// The strings must match the scene letter for letter, odd spellings included. Numbering differs by
// family: DisplayCar and Price run from 0 to 20, Car from 1 to 21, and level stars carry level and
// star, as in LevelStar3_2.
std::vector<std::string> namesScenariosRelyOn() {
  std::vector<std::string> names = {
      "MainMenuStars", "MainMenuScore", "LevelSelectStars", "LevelSelectScore", "GarageStars",
      "GarageScore",   "TimerText",     "SoundText",        "MusicText",        "ControllerText",
      "ModeText",      "SpeedText",     "GearText",         "ModePanel",        "Lock",
      "SelectButton",  "NotAvailale",   "NotEnoughtCoins",  "PurchasedSucceed", "Ins",
      "Steer",         "Arrow",         "CountDown"};
  for (int i = 0; i <= 20; ++i) {
    names.push_back("DisplayCar" + std::to_string(i));
    names.push_back("Price" + std::to_string(i));
  }
  for (int n = 1; n <= 10; ++n) {
    names.push_back("LevelButton" + std::to_string(n));
    names.push_back("LevelLock" + std::to_string(n));
    names.push_back("Level" + std::to_string(n));
    for (int k = 1; k <= 3; ++k) names.push_back("LevelStar" + std::to_string(n) + "_" + std::to_string(k));
  }
  for (int k = 1; k <= 3; ++k) names.push_back("Star" + std::to_string(k));
  for (int c = 0; c <= 2; ++c) names.push_back("Camera" + std::to_string(c));
  for (int c = 1; c <= 21; ++c) names.push_back("Car" + std::to_string(c));
  for (int e = 1; e <= 4; ++e) names.push_back("Enemy" + std::to_string(e));
  return names;
}

TEST(GameScene, EveryNameThatScenariosRelyOnIsThereExactlyOnce) {
  app::GameApp game(std::make_unique<engine::MemoryStore>(), 1, 1280, 720);
  std::string error;
  ASSERT_TRUE(game.start("game", error)) << error;
  std::map<std::string, int> count;
  game.world().visitAll([&](engine::SceneObject& o) {
    ++count[o.name()];
    // Returning true keeps the visit going, so that duplicates are counted too.
    return true;
  });
  // A name the scene lacks gets a fresh 0 from the map's operator[], and so fails just as a
  // duplicate does.
  for (const auto& name : namesScenariosRelyOn()) EXPECT_EQ(count[name], 1) << name;
  EXPECT_EQ(game.world().findWithTag("Player"), nullptr) << "no car is active before level setup";
  for (int e = 1; e <= 4; ++e) {
    auto* enemy = game.world().findByNameIncludingInactive("Enemy" + std::to_string(e));
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->tag(), "Enemy" + std::to_string(e));
  }
}

// A place is built the first time its level is set up, and kept through the scene's reloads
// only as far as the level being played goes: the others stay bare roots.
TEST(GameScene, ALevelIsBuiltWhenItIsFirstSetUp) {
  app::GameApp game(std::make_unique<engine::MemoryStore>(), 1, 1280, 720);
  std::string error;
  ASSERT_TRUE(game.start("game", error)) << error;
  // The lookup has to include inactive objects, since the roots of levels not being played are
  // inactive.
  auto childrenOf = [&](int level) {
    return game.world().findByNameIncludingInactive("Level" + std::to_string(level))->childCount();
  };
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(childrenOf(n), 0u) << "level " << n << " at the menu";
  GameManager& gm = *GameManager::Instance(game.world());
  for (GAME_MODE mode : {GAME_MODE::FightMode, GAME_MODE::RaceMode}) {
    // Level, mode and status are set before the reload, because the reloaded scene is set up from
    // them. The same gm is used again on the second pass, so this relies on the manager outliving
    // the reload.
    gm.currentLevel = 3;
    gm.gameMode = mode;
    gm.gameStatus = GAME_STATUS::GAME_PLAY;
    game.world().setTimeScale(1);
    game.world().reloadScene();
    game.frame();
    game.frame();
    EXPECT_GT(childrenOf(3), 5u) << "ground, sky, scenery, spawns, course";
    // Level 2 stays empty on both passes, which shows that only the chosen level is built.
    EXPECT_EQ(childrenOf(2), 0u);
    EXPECT_TRUE(game.world().findByName("Level3"));
    if (mode == GAME_MODE::RaceMode) {
      for (int i = 0; i < 180; ++i) game.frame(); // the loading screen
      EXPECT_TRUE(game.world().findComponent<RaceTracker>()) << "the HUD shows the course";
    }
  }
}

} // namespace
} // namespace rb::content

namespace rb::content {
namespace {

TEST(GameScene, EveryStuntAxisCountsBothWays) {
  app::GameApp game(std::make_unique<engine::MemoryStore>(), 1, 1280, 720);
  std::string error;
  ASSERT_TRUE(game.start("game", error)) << error;
  auto* manager = game.world().findComponent<StuntManager>();
  ASSERT_TRUE(manager);
  ASSERT_FALSE(manager->stunts.empty());
  for (const auto& s : manager->stunts) {
    // Looks for a stunt whose axis is this one negated, within a small rounding distance: {1, 0,
    // 0} needs a {-1, 0, 0} in the same list.
    bool opposite = std::any_of(manager->stunts.begin(), manager->stunts.end(), [&](const auto& o) {
      return engine::distance(o.rotationAxis, s.rotationAxis * -1.0f) < 1e-4f;
    });
    EXPECT_TRUE(opposite) << s.name << ": the other way round scores too";
  }
}

} // namespace
} // namespace rb::content
