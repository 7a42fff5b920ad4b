/*
 * Checks the state that outlives a scene and the state that does not. GameManager is kept across
 * reloads and turns an enemy's defeat flag into a won level, while each load brings a new
 * UIManager that starts again at the selection screen. The stored keys are tested from the
 * first-run defaults to the ranges that StoredValues applies on reading. Most tests set state
 * directly on a fresh GameFixture or TestWorld and then run a frame, because the defeat check, the
 * first-run defaults and a requested reload take effect in a frame and not in the call.
 */
#include "game_base/app_constants.h"
#include "game_base/preferences.h"
#include "game_flow/data_manager.h"
#include "game_flow/init_preferences.h"
#include "support/game_fixture.h"
#include "support/game_services.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace rb::test {
namespace {

// No frame is run, so these are the values before any game logic has had a turn.
TEST(GameState, ColdStartDefaults) {
  GameFixture f;
  GameManager& g = f.gm();
  EXPECT_EQ(g.currentLevel, 1);
  EXPECT_EQ(g.selectedVehicle, 1);
  EXPECT_EQ(g.gameMode, GAME_MODE::FightMode);
  EXPECT_EQ(g.gameStatus, GAME_STATUS::BEGIN);
  EXPECT_TRUE(g.isSound);
  EXPECT_EQ(g.controlsType, 1);
  EXPECT_EQ(g.mode, 1);
  EXPECT_EQ(g.levelStars, 0);
  EXPECT_EQ(g.levelScore, 0);
  EXPECT_FALSE(g.Enemy1 || g.Enemy2 || g.Enemy3 || g.Enemy4);
}

// Counts objects that carry the component, so two on the same object would count as one.
int countGameManagers(engine::World& w) {
  int n = 0;
  w.visitAll([&](engine::SceneObject& o) {
    n += o.getComponent<GameManager>() != nullptr;
    return true;
  });
  return n;
}

TEST(GameState, SurvivesReloadsAsTheOnlyInstanceAndLogsCreationOnce) {
  GameFixture f;
  GameManager* first = &f.gm();
  // Neither value is the cold-start one (level 1, FightMode), so a manager created anew by a
  // reload would be noticed.
  first->currentLevel = 3;
  first->gameMode = GAME_MODE::RaceMode;
  for (int i = 0; i < 3; ++i) {
    f.world().reloadScene();
    // A reload is only requested by the call above; it needs a frame to happen.
    f.frames(2);
  }
  EXPECT_EQ(&f.gm(), first);
  EXPECT_EQ(f.gm().currentLevel, 3);
  EXPECT_EQ(f.gm().gameMode, GAME_MODE::RaceMode);
  EXPECT_EQ(countGameManagers(f.world()), 1);
  // The scene has been loaded four times, once at the start and three times by the loop, but the
  // line may be logged just once.
  EXPECT_EQ(f.world().log().countContaining("Singelton Created..."), 1u);
  EXPECT_TRUE(f.gm().buttonSound) << "the click sound lives on the kept object";
}

TEST(GameState, InstanceFindsAndKeepsAnUnrecordedOne) {
  // The empty builder leaves the world without a GameManager; only the services are there.
  TestWorld t{{}, addGameServices};
  EXPECT_EQ(GameManager::Instance(t.world), nullptr) << "never creates one";
  auto& off = t.world.createObject("gm");
  off.setActive(false);
  off.addComponent<GameManager>(); // not created yet, so not recorded
  EXPECT_EQ(GameManager::Instance(t.world), nullptr) << "inactive objects are not found";
  off.setActive(true);
  ASSERT_NE(GameManager::Instance(t.world), nullptr);
  EXPECT_TRUE(off.isKeptAlive());
}

// Flags 1 to 3 win their own level, while flag 4 also wins later ones: it wins level 9 but not
// level 3. In any status but GAME_PLAY a flag that matches its level does nothing.
TEST(GameState, DefeatCheckWinsOnlyTheMatchingLevelWhilePlaying) {
  struct Case {
    int flag; // 1..4
    int level;
    GAME_STATUS status;
    bool wins;
  };
  const Case cases[] = {
      {2, 2, GAME_STATUS::GAME_PLAY, true},  {2, 3, GAME_STATUS::GAME_PLAY, false},
      {1, 1, GAME_STATUS::GAME_PLAY, true},  {3, 3, GAME_STATUS::GAME_PLAY, true},
      {4, 4, GAME_STATUS::GAME_PLAY, true},  {4, 9, GAME_STATUS::GAME_PLAY, true},
      {4, 3, GAME_STATUS::GAME_PLAY, false}, {1, 1, GAME_STATUS::PAUSE, false},
      {1, 1, GAME_STATUS::SUCCESS, false},   {1, 1, GAME_STATUS::GAME_OVER, false},
      {1, 1, GAME_STATUS::BEGIN, false},
  };
  for (const Case& c : cases) {
    // A new fixture for each row, because the check leaves flags set and one row's flag would
    // carry over into the next.
    GameFixture f;
    f.frames(1);
    GameManager& g = f.gm();
    g.currentLevel = c.level;
    g.gameStatus = c.status;
    (c.flag == 1 ? g.Enemy1 : c.flag == 2 ? g.Enemy2 : c.flag == 3 ? g.Enemy3 : g.Enemy4) = true;
    f.frames(1);
    SCOPED_TRACE(testing::Message() << "Enemy" << c.flag << " level " << c.level << " " << nameOf(c.status));
    // The row that starts in SUCCESS keeps that status without winning anything, so the starting
    // status has to be ruled out. That no win was processed there shows in the next check, as
    // LEVEL_COMPLETE stays hidden.
    EXPECT_EQ(g.gameStatus == GAME_STATUS::SUCCESS && c.status != GAME_STATUS::SUCCESS, c.wins);
    EXPECT_EQ(f.shown(SCREEN_NAME::LEVEL_COMPLETE), c.wins);
    EXPECT_TRUE(g.Enemy1 || g.Enemy2 || g.Enemy3 || g.Enemy4) << "the check never clears a flag";
  }
}

TEST(GameState, DefeatCheckIgnoresTheMode) {
  GameFixture f;
  f.frames(1);
  f.gm().gameMode = GAME_MODE::FreePlay;
  // Level 6 has no flag of its own and is won through Enemy4, which covers the levels from 4 on.
  f.gm().currentLevel = 6;
  f.gm().Enemy4 = true;
  f.gm().gameStatus = GAME_STATUS::GAME_PLAY;
  f.frames(1);
  EXPECT_EQ(f.gm().gameStatus, GAME_STATUS::SUCCESS);
}

TEST(ScreenManager, ShowHidesThePreviousScreenOnly) {
  GameFixture f;
  f.ui().Show(SCREEN_NAME::MAIN_MENU);
  EXPECT_EQ(f.ui().LastScreen(), SCREEN_NAME::SELECTION_MENU);
  EXPECT_FALSE(f.shown(SCREEN_NAME::SELECTION_MENU));
  EXPECT_TRUE(f.shown(SCREEN_NAME::MAIN_MENU));

  // Raised behind the manager's back, not through Show, so it is neither the current nor the last
  // screen and no later Show hides it.
  f.screen(SCREEN_NAME::SETTINGS).object().setActive(true); // some other screen happens to be up
  f.ui().Show(SCREEN_NAME::GAME_PLAY);
  f.ui().Show(SCREEN_NAME::LOADING);
  EXPECT_TRUE(f.shown(SCREEN_NAME::LOADING));
  EXPECT_FALSE(f.shown(SCREEN_NAME::GAME_PLAY));
  EXPECT_FALSE(f.shown(SCREEN_NAME::MAIN_MENU));
  EXPECT_TRUE(f.shown(SCREEN_NAME::SETTINGS)) << "only the one previous screen is hidden";
  EXPECT_EQ(f.ui().CurrentScreen(), SCREEN_NAME::LOADING);
  // The history is one step deep: after MAIN_MENU, GAME_PLAY and LOADING it holds GAME_PLAY alone.
  EXPECT_EQ(f.ui().LastScreen(), SCREEN_NAME::GAME_PLAY);
}

// Counts its screen's activations.
class ActivationCounter : public engine::Component {
public:
  int activations = 0, deactivations = 0;

protected:
  void onActivate() override { ++activations; }
  void onDeactivate() override { ++deactivations; }
};

TEST(ScreenManager, ShowingTheCurrentScreenDeactivatesAndReactivatesIt) {
  GameFixture f;
  // Added while the screen is still hidden, so the first Show is the first activation counted.
  auto& counter = f.screen(SCREEN_NAME::MAIN_MENU).object().addComponent<ActivationCounter>();
  f.ui().Show(SCREEN_NAME::MAIN_MENU);
  f.ui().Show(SCREEN_NAME::MAIN_MENU);
  EXPECT_TRUE(f.shown(SCREEN_NAME::MAIN_MENU));
  EXPECT_EQ(f.ui().LastScreen(), SCREEN_NAME::MAIN_MENU);
  // The first Show activates once; the second deactivates and activates again, which gives 2 and
  // 1. A Show that skipped the current screen would leave 1 and 0.
  EXPECT_EQ(counter.activations, 2);
  EXPECT_EQ(counter.deactivations, 1);
}

TEST(ScreenManager, UnknownScreenChangesNothingAndSaysSo) {
  GameFixture f;
  auto& list = f.ui().UI_LIST;
  // The fixture's list is in the order of the enumeration, so the value serves as the index.
  // Erasing moves the later screens down by one, so after this line the values no longer match the
  // positions.
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(SCREEN_NAME::LOADING)); // no loading screen
  f.ui().Show(SCREEN_NAME::LOADING);
  EXPECT_EQ(f.ui().CurrentScreen(), SCREEN_NAME::SELECTION_MENU);
  EXPECT_TRUE(f.shown(SCREEN_NAME::SELECTION_MENU));
  EXPECT_TRUE(f.world().log().contains("no screen LOADING"));
}

TEST(ScreenManager, EachLoadRegistersItsOwnManager) {
  GameFixture f;
  // A Ref reads false once its object is destroyed, where a plain pointer would dangle after the
  // reload.
  engine::Ref<UIManager> first(&f.ui());
  f.ui().Show(SCREEN_NAME::MAIN_MENU);
  f.world().reloadScene();
  f.frames(1);
  EXPECT_FALSE(first) << "the old manager went with its scene";
  // Asserted, not just expected, because the next line goes through the registered manager.
  ASSERT_TRUE(GameManager::UI);
  EXPECT_EQ(f.ui().CurrentScreen(), SCREEN_NAME::SELECTION_MENU);
}

TEST(ScreenButtons, MenuRestartAndResume) {
  struct Case {
    // The button handlers are held as member pointers, so that one loop can press each of them on
    // the pause screen.
    void (UIScreen::*button)();
    GAME_STATUS status;
    SCREEN_NAME shown;
    bool reloads;
  };
  const Case cases[] = {
      {&UIScreen::OnMenuButton, GAME_STATUS::BEGIN, SCREEN_NAME::MAIN_MENU, true},
      {&UIScreen::OnRestartButton, GAME_STATUS::GAME_PLAY, SCREEN_NAME::GAME_PLAY, true},
      {&UIScreen::OnResumeButton, GAME_STATUS::GAME_PLAY, SCREEN_NAME::GAME_PLAY, false},
  };
  for (const Case& c : cases) {
    GameFixture f;
    f.frames(1);
    // Any scale other than 1 would do; it makes the reset by the button visible.
    f.world().setTimeScale(0.2);
    f.gm().gameStatus = GAME_STATUS::PAUSE;
    engine::Ref<UIManager> manager(&f.ui());
    UIScreen& pause = f.screen(SCREEN_NAME::PAUSE);
    (pause.*c.button)();
    EXPECT_EQ(f.world().timeScale(), 1.0);
    EXPECT_EQ(f.gm().gameStatus, c.status);
    EXPECT_EQ(f.clicks(), 1);
    // Read before the next frame, while the old scene and its manager still exist. A reload
    // requested by the button comes with the frame below and clears the Ref; Resume must leave it
    // set.
    EXPECT_TRUE(f.shown(c.shown));
    f.frames(1);
    EXPECT_EQ(!manager, c.reloads);
  }
}

TEST(StoredKeys, FirstRunDefaultsAndTheYesNoFormat) {
  TestWorld t([](engine::World& w) { w.createObject("init").addComponent<InitPreferences>(); }, addGameServices);
  auto& s = t.store;
  EXPECT_EQ(s.getInt(AppConstants::LEVEL), 0) << "nothing before the first frame";
  t.frames(1);
  EXPECT_TRUE(YesNo::get(s, AppConstants::IS_FIRST_TIME));
  EXPECT_EQ(s.getInt(AppConstants::LEVEL), 1);
  // Of these cars only number 5 reads yes on a first run.
  for (int car = 2; car <= 21; ++car) EXPECT_EQ(YesNo::get(s, AppConstants::carKey(car)), car == 5) << car;
  for (int level = 1; level <= 10; ++level) {
    EXPECT_TRUE(s.hasKey(AppConstants::levelStarsKey(level)));
  }
  // The numbered star keys end at level 10.
  EXPECT_FALSE(s.hasKey("LEVEL_STARS11"));
  for (const char* k : {AppConstants::INTERSTITIAL_AD, AppConstants::LEVEL_STARS, AppConstants::TOTAL_STARS,
                        AppConstants::TOTAL_SCORE, AppConstants::LEVEL_SCORE}) {
    // An absent key also reads 0, as LEVEL did before the first frame, so the value alone would
    // not prove that the default was written.
    EXPECT_TRUE(s.hasKey(k));
    EXPECT_EQ(s.getInt(k), 0);
  }
  s.setInt(AppConstants::carKey(3), 2);
  EXPECT_FALSE(YesNo::get(s, AppConstants::carKey(3))) << "only exactly 1 reads yes";
}

TEST(StoredKeys, DefaultsAreWrittenOnlyWhileFirstTimeIsNotExactlyOne) {
  // Only 1 counts as already set up. With 2, 0 or -1 the stored score of 777 becomes 0, level 4
  // becomes 1 and the flag itself becomes 1.
  for (int firstTime : {1, 2, 0, -1}) {
    TestWorld t([](engine::World& w) { w.createObject("init").addComponent<InitPreferences>(); }, addGameServices);
    // No frame has run yet, so the first scene's InitPreferences has written nothing and these
    // values are what the reloaded scene finds.
    t.store.setInt(AppConstants::IS_FIRST_TIME, firstTime);
    t.store.setInt(AppConstants::TOTAL_SCORE, 777);
    t.store.setInt(AppConstants::LEVEL, 4);
    t.world.reloadScene(); // a new start on the same store
    t.frames(2);
    bool kept = firstTime == 1;
    EXPECT_EQ(t.store.getInt(AppConstants::TOTAL_SCORE), kept ? 777 : 0) << firstTime;
    EXPECT_EQ(t.store.getInt(AppConstants::LEVEL), kept ? 4 : 1) << firstTime;
    EXPECT_EQ(t.store.getInt(AppConstants::IS_FIRST_TIME), kept ? firstTime : 1);
  }
}

TEST(StoredKeys, StarTotalCountsLevelsOneToTen) {
  engine::MemoryStore s;
  // Twelve levels of 2 stars would make 24; the last two are left out, hence 20.
  for (int level = 1; level <= 12; ++level) s.setInt(AppConstants::levelStarsKey(level), 2);
  EXPECT_EQ(StoredValues(s).starTotal(), 20);
}

// Numbers are mostly brought to the nearest end of their range: LEVEL to 1..11, so 99 reads 11,
// and a level's stars to 0..3, so 77 reads 3. The car keys differ: anything but 1 reads 0, so a
// stored 2 means no and is not cut down to 1.
TEST(StoredValues, EachKeyIsReadWithinItsRangeAndWarnedAboutOncePerRun) {
  struct Case {
    const char* key;
    std::int32_t stored;
    std::int32_t read;
  };
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  const Case cases[] = {
      {"TOTAL_SCORE", -5000, 0},
      {"TOTAL_SCORE", kMax, kMax},
      {"TOTAL_SCORE", 0, 0},
      {"TOTAL_STARS", -1, 0},
      {"LEVEL", 99, 11},
      {"LEVEL", 0, 1},
      {"LEVEL", kMin, 1},
      {"LEVEL", 11, 11},
      {"LEVEL", 1, 1},
      {"LEVEL_STARS1", 77, 3},
      {"LEVEL_STARS10", -2, 0},
      {"LEVEL_STARS12", kMax, 3},
      {"LEVEL_STARS3", 3, 3},
      {"IS_LOCKED_CAR3", 2, 0},
      {"IS_LOCKED_CAR21", -1, 0},
      {"IS_LOCKED_CAR5", 1, 1},
      {"CAR_PAINT1", -3, 0},
      {"CAR_PAINT4", 4, 4},
      // Not of the progress, or not a numbered key of it: as stored.
      {"IS_FIRST_TIME", 2, 2},
      {"LEVEL_STARS", -4, -4},
      {"LEVEL_STARS01", 9, 9},
      {"LEVEL_SCORE", -7, -7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " " << c.stored);
    // A world for each row, because the warning comes once per run and several rows share a key;
    // in a common world the second bad LEVEL would stay silent.
    TestWorld t{{}, addGameServices};
    t.store.setInt(c.key, c.stored);
    const bool outside = c.read != c.stored;
    // Each read goes through a new StoredValues and still only one warning is logged, so the
    // memory of having warned must outlive the object.
    for (int reads = 0; reads < 3; ++reads) EXPECT_EQ(StoredValues(t.world).read(c.key), c.read);
    // The word after the key matters: without it LEVEL would also match a line about LEVEL_STARS1.
    EXPECT_EQ(t.world.log().countContaining(std::string("stored ") + c.key + " is "), outside ? 1u : 0u);
    EXPECT_EQ(StoredValues(t.store).read(c.key), c.read) << "a bare store is corrected the same";
  }
}

// An absent LEVEL reads as 1 just as a stored 0 does, but the stored 0 is warned about and the
// absent key is not, so a fresh store starts quietly.
TEST(StoredValues, AnAbsentKeyIsReadInRangeWithoutAWord) {
  TestWorld t{{}, addGameServices};
  const StoredValues stored(t.world);
  EXPECT_EQ(stored.unlockedLevel(), 1);
  EXPECT_EQ(stored.totalScore(), 0);
  EXPECT_FALSE(stored.carOwned(3));
  EXPECT_EQ(t.world.log().countContaining("stored "), 0u);
}

TEST(StoredValues, TheStarTotalOfExtremeStarsStaysWithinTenLevelsOfThree) {
  engine::MemoryStore s;
  for (int level = 1; level <= 10; ++level) {
    // Odd levels get the largest integer and even ones a proper 3. Each level has to be brought to
    // 3 before it is added, since the sum of the raw values would overflow 32 bits; ten levels of
    // 3 make 30.
    s.setInt(AppConstants::levelStarsKey(level), level % 2 ? std::numeric_limits<std::int32_t>::max() : 3);
  }
  EXPECT_EQ(StoredValues(s).starTotal(), 30);
  for (int level = 1; level <= 10; ++level)
    s.setInt(AppConstants::levelStarsKey(level), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(StoredValues(s).starTotal(), 0);
}

TEST(DataManager, AddCashShowsTheRunningTotal) {
  TestWorld t(
      [](engine::World& w) {
        auto& text = w.createObject("cash").addComponent<engine::Text>();
        // The text is handed over in the builder, so it is in place before the first AddCash
        // writes to it.
        w.createObject("DataManager").addComponent<DataManager>().CashText = text;
      },
      addGameServices);
  auto* dm = DataManager::Instance(t.world);
  ASSERT_NE(dm, nullptr);
  dm->AddCash(50);
  dm->AddCash(50);
  // Nothing was stored before, so the total runs from 0 over 50 to 100; a text showing only the
  // last amount would read 50.
  EXPECT_EQ(dm->CashText->text, "100");
}

} // namespace
} // namespace rb::test
