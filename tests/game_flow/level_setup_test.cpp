/*
 * Checks what level setup builds in the first frame of a load from the mode, level, car and status
 * held in the game manager. SetupFixture builds a LevelScene; a test fills in the manager through
 * play(), steps one frame and then looks at which cars, enemies, levels and screens are active.
 * The timer comes into being when setup shows the HUD, and its count runs as a routine on the game
 * controller. The state has to be set before that first frame, and another setup needs a scene
 * reload. The last tests cover the player car's registration and its camera turn.
 */
#include "flow_scene.h"
#include "game_flow/level_complete_screen.h"
#include "support/game_services.h"
#include "support/probe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

namespace rb::test {
namespace {

// GameFixture with a LevelScene; the game state is set by the test before the first frame, at which
// level setup runs.
struct SetupFixture {
  LevelScene scene;
  GameFixture f;

  // The extra builder is captured by value because the lambda is stored and runs again at each
  // reload, long after the argument is gone. It runs after scene.build(), so it can replace
  // screens that are already there.
  explicit SetupFixture(LevelScene options = {}, std::function<void(engine::World&)> more = {})
      : scene(std::move(options)), f([this, more](engine::World& w) {
          scene.build(w);
          // Calling an empty std::function throws, and most tests pass none.
          if (more) more(w);
        }) {}

  GameManager& gm() { return f.gm(); }
  // Only fills in the manager; nothing is activated until the next frame. Levels and cars count
  // from 1, while the vectors of the scene start at 0, so level 2 is levels[1].
  void play(GAME_MODE mode, int level, int car = 1) {
    gm().gameMode = mode;
    gm().currentLevel = level;
    gm().selectedVehicle = car;
    gm().gameStatus = GAME_STATUS::GAME_PLAY;
  }
  int activeCars() const { return LevelScene::countActive(scene.carObjects); }
  int activeEnemies() const { return LevelScene::countActive(scene.enemyObjects); }
  int activeLevels() const { return LevelScene::countActive(scene.levels); }
  // Null until the HUD has been shown for the first time, so tests check it before reading the
  // remaining time.
  Timer* timer() { return GameManager::TIMER.get(); }
};

TEST(LevelSetup, BeginShowsOnlyTheMainMenu) {
  SetupFixture s;
  s.gm().levelStars = 2;
  s.f.frames(1);
  EXPECT_TRUE(s.f.shown(SCREEN_NAME::MAIN_MENU));
  EXPECT_EQ(s.f.ui().CurrentScreen(), SCREEN_NAME::MAIN_MENU);
  EXPECT_FALSE(s.f.shown(SCREEN_NAME::GAME_PLAY));
  EXPECT_FALSE(s.f.shown(SCREEN_NAME::LOADING));
  EXPECT_EQ(s.activeCars(), 0);
  EXPECT_EQ(s.activeEnemies(), 0);
  EXPECT_TRUE(s.scene.levels[0]->activeSelf()) << "levels stay as the scene has them";
  EXPECT_FALSE(s.scene.levels[1]->activeSelf());
  EXPECT_EQ(s.gm().levelStars, 0);
  EXPECT_FALSE(s.timer()) << "the HUD was never shown, so no timer was even created";
  // Two seconds in which a running countdown would have overwritten the text of the scene.
  runGameTime(s.f.world(), 2);
  EXPECT_EQ(s.scene.timerText->text, LevelScene::kTimerSceneText);
  EXPECT_EQ(s.gm().gameStatus, GAME_STATUS::BEGIN);
}

TEST(LevelSetup, FightModeActivatesTheEnemyOfTheLevel) {
  // Index 0 for level 1, 1 for 2, 2 for 3, and 3 for every level from 4 on.
  const int expectedEnemy[] = {0, 1, 2, 3, 3, 3};
  for (int level = 1; level <= 6; ++level) {
    LevelScene options;
    // Each level gets ten seconds times its number, so the remaining time alone shows whose time
    // was used: 40 can only come from level 4.
    options.levelTimes = {10, 20, 30, 40, 50, 60};
    SetupFixture s(options);
    s.play(GAME_MODE::FightMode, level, 2);
    s.gm().levelStars = 3;
    s.f.frames(1);
    SCOPED_TRACE(testing::Message() << "level " << level);
    EXPECT_EQ(s.activeEnemies(), 1);
    EXPECT_TRUE(s.scene.enemyObjects[static_cast<std::size_t>(expectedEnemy[level - 1])]->activeSelf());
    EXPECT_EQ(s.activeCars(), 1);
    EXPECT_TRUE(s.scene.carObjects[1]->activeSelf());
    EXPECT_EQ(s.activeLevels(), 1);
    EXPECT_TRUE(s.scene.levels[static_cast<std::size_t>(level - 1)]->activeSelf());
    // An ASSERT, because the next line dereferences the pointer.
    ASSERT_TRUE(s.timer());
    EXPECT_EQ(s.timer()->RemainingTime, 10.0f * static_cast<float>(level));
    EXPECT_EQ(s.gm().levelStars, 0);
  }
}

TEST(LevelSetup, RaceLevelHasNoEnemyAndStartsTheTimerWithItsTime) {
  SetupFixture s;
  s.play(GAME_MODE::RaceMode, 2, 3);
  EXPECT_FALSE(s.timer()) << "created only when setup shows the HUD";
  s.f.frames(1);
  EXPECT_EQ(s.activeEnemies(), 0);
  EXPECT_TRUE(s.scene.carObjects[2]->activeSelf());
  EXPECT_FALSE(s.scene.levels[0]->activeSelf()) << "every other level is switched off";
  EXPECT_TRUE(s.scene.levels[1]->activeSelf());
  ASSERT_TRUE(s.timer());
  EXPECT_EQ(s.timer()->RemainingTime, 90.0f);
  EXPECT_EQ(s.scene.timerText->text, LevelScene::kTimerSceneText) << "no tick yet";
  // Level 2 has 90 seconds and the first tick comes after a full second, which leaves 89, shown as
  // 01:29.
  runGameTime(s.f.world(), 1);
  EXPECT_EQ(s.timer()->RemainingTime, 89.0f);
  EXPECT_EQ(s.scene.timerText->text, "01:29");
  // The loading time counts: when the bar is full after 2 s, 88 s are left.
  runGameTime(s.f.world(), 1);
  EXPECT_EQ(s.scene.timerText->text, "01:28");
}

TEST(LevelSetup, TheTimerRoutineRunsOnTheGameController) {
  SetupFixture s;
  s.play(GAME_MODE::RaceMode, 1);
  s.f.frames(1);
  // The HUD is hidden behind the loading screen, yet the count goes on: it is not the timer's own routine.
  EXPECT_FALSE(s.f.shown(SCREEN_NAME::GAME_PLAY));
  runGameTime(s.f.world(), 3);
  EXPECT_EQ(s.timer()->RemainingTime, 57.0f);
  // Switching off the controller, not the timer, stops the count: three of level 1's 60 seconds
  // are gone, and 57 stays.
  s.scene.controller->object().setActive(false);
  runGameTime(s.f.world(), 3);
  EXPECT_EQ(s.timer()->RemainingTime, 57.0f) << "the routine ends with its host";
}

TEST(LevelSetup, FreePlayHasNoEnemyAndNoTimer) {
  SetupFixture s;
  s.play(GAME_MODE::FreePlay, 2);
  s.f.frames(1);
  EXPECT_EQ(s.activeEnemies(), 0);
  EXPECT_TRUE(s.scene.carObjects[0]->activeSelf());
  EXPECT_TRUE(s.scene.levels[1]->activeSelf());
  // Free play shows the HUD too, so the timer exists, but no countdown is started: it stays at 0
  // and its text is untouched.
  ASSERT_TRUE(s.timer());
  EXPECT_EQ(s.timer()->RemainingTime, 0.0f);
  runGameTime(s.f.world(), 3);
  EXPECT_EQ(s.timer()->RemainingTime, 0.0f);
  EXPECT_EQ(s.scene.timerText->text, LevelScene::kTimerSceneText);
  EXPECT_TRUE(s.f.shown(SCREEN_NAME::LOADING));
}

TEST(LevelSetup, HudFirstThenCarLevelAndTimerThenLoadingLast) {
  SetupFixture s;
  s.play(GAME_MODE::RaceMode, 2, 2);
  // Shared by the test and the four probes, which all append to this one list, so it records the
  // order across objects.
  auto journal = std::make_shared<Probe::Journal>();
  for (auto [object, name] : {std::pair{&s.f.screen(SCREEN_NAME::GAME_PLAY).object(), "hud"},
                              {s.scene.carObjects[1], "car"},
                              {s.scene.levels[1], "level"},
                              {&s.f.screen(SCREEN_NAME::LOADING).object(), "loading"}}) {
    // Frame records are switched off so that the list holds nothing but creation, activation and
    // deactivation.
    object->addComponent<Probe>(journal, name).recordFrames = false;
  }
  s.f.frames(1);
  // The HUD has to come first because showing it creates the timer that setup then starts. Showing
  // the loading screen hides the HUD again, hence the deactivation just before the last two
  // entries.
  const Probe::Journal expected = {"hud:create",     "hud:activate",   "car:create",
                                   "car:activate",   "level:create",   "level:activate",
                                   "hud:deactivate", "loading:create", "loading:activate"};
  EXPECT_EQ(*journal, expected);
  EXPECT_EQ(s.f.ui().CurrentScreen(), SCREEN_NAME::LOADING);
  EXPECT_EQ(s.f.ui().LastScreen(), SCREEN_NAME::GAME_PLAY);
  EXPECT_TRUE(s.f.shown(SCREEN_NAME::LOADING));
  EXPECT_FALSE(s.f.shown(SCREEN_NAME::GAME_PLAY));
  EXPECT_FALSE(s.f.shown(SCREEN_NAME::SELECTION_MENU));
}

TEST(LevelSetup, AStatusOtherThanBeginOrPlayShowsNothing) {
  for (GAME_STATUS status : {GAME_STATUS::PAUSE, GAME_STATUS::SUCCESS, GAME_STATUS::GAME_OVER}) {
    SetupFixture s;
    s.gm().gameStatus = status;
    s.gm().levelStars = 1;
    s.f.frames(1);
    // SELECTION_MENU is what CurrentScreen() answers here without setup having shown anything. The
    // star count is reset all the same.
    EXPECT_EQ(s.f.ui().CurrentScreen(), SCREEN_NAME::SELECTION_MENU) << nameOf(status);
    EXPECT_EQ(s.activeCars() + s.activeEnemies(), 0);
    EXPECT_EQ(s.gm().levelStars, 0);
  }
}

TEST(LevelSetup, ALevelOrCarOutsideTheSceneGoesToTheMainMenuWithAWarning) {
  struct Case {
    int level, car;
    const char* warning;
  };
  // The first two rows have a level below 1 with a valid car, the last two a valid level with a
  // car outside 1 to 3. Setup must refuse before it activates anything, so the checks below find
  // no car, enemy or timer.
  const Case cases[] = {
      {0, 1, "currentLevel 0"},
      {-3, 1, "currentLevel -3"},
      {1, 4, "selectedVehicle 4"},
      {1, 0, "selectedVehicle 0"},
  };
  for (const Case& c : cases) {
    SetupFixture s;
    s.play(GAME_MODE::FightMode, c.level, c.car); // fight mode: not even the enemy car comes up
    s.f.frames(1);
    SCOPED_TRACE(c.warning);
    EXPECT_TRUE(warned(s.f.world(), c.warning));
    EXPECT_EQ(s.gm().gameStatus, GAME_STATUS::BEGIN);
    EXPECT_TRUE(s.f.shown(SCREEN_NAME::MAIN_MENU));
    EXPECT_FALSE(s.f.shown(SCREEN_NAME::LOADING));
    EXPECT_EQ(s.activeCars(), 0);
    EXPECT_EQ(s.activeEnemies(), 0);
    EXPECT_FALSE(s.timer());
  }
}

// Looks for a part of the text and accepts Info lines only, so a warning with the same words does
// not count.
bool loggedInfo(engine::World& w, std::string_view text) {
  for (const auto& line : w.log().lines()) {
    if (line.level == engine::LogLevel::Info && line.text.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(LevelSetup, ALevelPastTheLastShowsThatEveryLevelIsDone) {
  struct Case {
    GAME_MODE mode;
    int level, car;
  };
  // The scene has two levels, so 3 is just past the end and 11 far past it. The last row also has
  // an invalid car: the level is judged first, so the car brings no warning and no main menu.
  const Case cases[] = {
      {GAME_MODE::FightMode, 3, 1}, // Next on the last of the scene's two levels
      {GAME_MODE::RaceMode, 3, 1},
      {GAME_MODE::FreePlay, 11, 1},
      {GAME_MODE::FightMode, 11, 4}, // no car is needed for a screen of the menus
  };
  for (const Case& c : cases) {
    SetupFixture s;
    s.play(c.mode, c.level, c.car);
    s.f.frames(1);
    SCOPED_TRACE(std::to_string(c.level) + " in mode " + std::string(nameOf(c.mode)));
    // The number is pulled back, so that starting the mode again finds a level that exists.
    EXPECT_EQ(s.gm().currentLevel, 2) << "back at the last level";
    EXPECT_EQ(s.gm().gameStatus, GAME_STATUS::BEGIN);
    EXPECT_TRUE(s.f.shown(SCREEN_NAME::ALL_LEVELS_DONE));
    EXPECT_FALSE(s.f.shown(SCREEN_NAME::MAIN_MENU));
    EXPECT_FALSE(s.f.shown(SCREEN_NAME::LOADING));
    EXPECT_TRUE(loggedInfo(s.f.world(), "every level is done"));
    EXPECT_FALSE(warned(s.f.world(), "currentLevel"));
    EXPECT_EQ(s.activeCars(), 0);
    EXPECT_EQ(s.activeEnemies(), 0);
    EXPECT_FALSE(s.timer());
  }
}

TEST(LevelSetup, NextOnTheLastLevelReloadsIntoTheScreenThatEveryLevelIsDone) {
  // The level-complete screen is passed in as an extra builder, so the reloaded scene has it as
  // well.
  SetupFixture s({}, [](engine::World& w) { replaceScreen<LevelComplete>(w, SCREEN_NAME::LEVEL_COMPLETE, "Done"); });
  s.play(GAME_MODE::RaceMode, 2);
  s.f.frames(1);
  s.gm().gameStatus = GAME_STATUS::SUCCESS;
  s.f.ui().Show(SCREEN_NAME::LEVEL_COMPLETE);
  s.f.frames(1);
  auto* complete = s.f.world().findComponent<LevelComplete>();
  ASSERT_NE(complete, nullptr);
  // Next raises the level to 3, and setup in the new load brings it back to 2. The pointer belongs
  // to the old load and must not be used after the frames below.
  complete->OnNextButton();
  s.f.frames(2); // the reload, then setup in the new load
  EXPECT_EQ(s.gm().currentLevel, 2);
  EXPECT_EQ(s.gm().gameStatus, GAME_STATUS::BEGIN);
  EXPECT_TRUE(s.f.shown(SCREEN_NAME::ALL_LEVELS_DONE));

  // From there, starting the same mode again sets the last level up.
  s.gm().gameStatus = GAME_STATUS::GAME_PLAY;
  // Setup runs once per load, so changing the status alone would do nothing; it is set before the
  // reload for the new setup to read.
  s.f.world().reloadScene();
  s.f.frames(2);
  EXPECT_EQ(s.activeLevels(), 1);
  EXPECT_TRUE(s.scene.levels[1]->activeSelf());
  EXPECT_TRUE(s.f.shown(SCREEN_NAME::LOADING));
}

TEST(LevelSetup, NoTimerInTheSceneIsAWarningAndTheLevelStillComesUp) {
  LevelScene options;
  options.withTimer = false;
  SetupFixture s(options);
  s.play(GAME_MODE::RaceMode, 1, 2);
  s.f.frames(1);
  EXPECT_TRUE(warned(s.f.world(), "no level timer"));
  EXPECT_TRUE(s.scene.carObjects[1]->activeSelf());
  EXPECT_TRUE(s.scene.levels[0]->activeSelf());
  EXPECT_TRUE(s.f.shown(SCREEN_NAME::LOADING));
  EXPECT_EQ(s.gm().gameStatus, GAME_STATUS::GAME_PLAY);
}

TEST(LevelSetup, FewerThanFourEnemyCarsIsAWarningForTheLevelsWithout) {
  LevelScene options;
  options.enemies = 2;
  options.levelTimes = {60, 60, 60, 60};
  // With two enemy cars, level 2 still finds its car at index 1, while levels 3 and 4 need indices
  // 2 and 3. They get a warning and no enemy, but the level itself still comes up.
  for (int level : {2, 3, 4}) {
    SetupFixture s(options);
    s.play(GAME_MODE::FightMode, level);
    s.f.frames(1);
    SCOPED_TRACE(level);
    EXPECT_EQ(warned(s.f.world(), "no enemy car"), level > 2);
    EXPECT_EQ(s.activeEnemies(), level == 2 ? 1 : 0);
    EXPECT_TRUE(s.scene.levels[static_cast<std::size_t>(level - 1)]->activeSelf());
    EXPECT_TRUE(s.f.shown(SCREEN_NAME::LOADING));
  }
}

TEST(Player, TheActivatedCarRegistersItselfAndFindsItsFollowedObject) {
  SetupFixture s;
  s.play(GAME_MODE::FreePlay, 1, 3);
  s.f.frames(1);
  engine::SceneObject& car = *s.scene.carObjects[2];
  Player* player = car.getComponent<Player>();
  ASSERT_TRUE(GameManager::player);
  EXPECT_EQ(GameManager::player.get(), player);
  EXPECT_EQ(player->FollowdObject.get(), car.findChild("FollowedObject"));
  // Setup activates the car during the first frame, so the car's own first frame is the one after,
  // and that is where Lives becomes 5.
  EXPECT_EQ(player->Lives, 0) << "5 only from its first frame";
  s.f.frames(1);
  EXPECT_EQ(player->Lives, 5);
  EXPECT_TRUE(player->readyToCrash());
}

float wrap360(float degrees) {
  // fmod keeps the sign of its first argument, so -330 stays -330 and needs 360 added to become
  // 30.
  float r = std::fmod(degrees, 360.0f);
  return r < 0 ? r + 360.0f : r;
}

TEST(Player, ChangeCameraViewTurnsAQuarterAndFourTurnsComeBack) {
  TestWorld t(
      [](engine::World& w) {
        auto& car = w.createObject("Car");
        car.addComponent<Player>();
        // The Y angle starts at 30 so that a turn by 90 (to 120) differs from setting the angle to
        // 90. X and Z start non-zero to make their clearing visible.
        w.createObject("FollowedObject", &car).transform().setLocalEulerAngles({10, 30, 5});
      },
      addGameServices);
  Player* player = t.world.findComponent<Player>();
  ASSERT_TRUE(player->FollowdObject);
  engine::Transform& followed = player->FollowdObject->transform();
  player->ChangeCameraView();
  engine::Vec3 a = followed.localEulerAngles();
  EXPECT_NEAR(wrap360(a.y), 120, 1e-3);
  // An angle close to zero may also come back as nearly 360, such as 359.9999; the smaller of the
  // two distances accepts both.
  EXPECT_NEAR(std::min(a.x, 360 - a.x), 0, 1e-3) << "the other two angles are cleared";
  EXPECT_NEAR(std::min(a.z, 360 - a.z), 0, 1e-3);
  for (int i = 0; i < 3; ++i) player->ChangeCameraView();
  engine::Vec3 b = followed.localEulerAngles();
  // Four quarters add 360 to the starting 30, and 390 wraps back to 30.
  EXPECT_NEAR(wrap360(b.y), 30, 1e-3);
  EXPECT_NEAR(std::min(b.x, 360 - b.x), 0, 1e-3);
  EXPECT_NEAR(std::min(b.z, 360 - b.z), 0, 1e-3);
}

TEST(Player, ACarWithoutAFollowedObjectHasNone) {
  // The car has no child at all, so the lookup finds nothing and both calls below have to cope
  // with the null reference.
  TestWorld t([](engine::World& w) { w.createObject("Car").addComponent<Player>(); }, addGameServices);
  Player* player = t.world.findComponent<Player>();
  EXPECT_FALSE(player->FollowdObject);
  player->ChangeCameraView(); // nothing to turn
  player->MakeReadyToCrash();
  EXPECT_TRUE(player->readyToCrash());
}

} // namespace
} // namespace rb::test
