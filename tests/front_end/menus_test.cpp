/*
 * Checks the main menu, the stored totals, the mode panel, level selection and the loading screen,
 * each within a front end scene. Data goes in through the store and the game state and comes out
 * as label texts, active objects, the current screen and the count of scene loads. Screens read
 * the store when they are shown, so tests write it before calling Show, or after it to prove that
 * an idle or hidden screen keeps its old text. Starting a level shows in two steps: the status
 * changes at once, the load count after a frame.
 */
#include "front_end/front_end_scene.h"
#include "game_base/app_constants.h"

#include <gtest/gtest.h>

namespace rb::test {
namespace {

TEST(MainMenu, ButtonsClickThenAct) {
  struct Case {
    void (MainMenu::*button)();
    SCREEN_NAME shows;
    bool quits;
  };
  // Exit shows no other screen, so its row expects the main menu to stay current while the quit
  // request is raised.
  const Case cases[] = {
      {&MainMenu::OnPlayButton, SCREEN_NAME::SELECTION_MENU, false},
      {&MainMenu::OnSettingsButton, SCREEN_NAME::SETTINGS, false},
      {&MainMenu::OnExitButton, SCREEN_NAME::MAIN_MENU, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(nameOf(c.shows));
    FrontEndScene f;
    f.frames(1);
    // Makes the main menu current first, which the Exit row relies on when it expects to find it
    // unchanged.
    f.ui().Show(SCREEN_NAME::MAIN_MENU);
    (f.mainMenu->*c.button)();
    EXPECT_EQ(f.clicks(), 1);
    EXPECT_EQ(f.ui().CurrentScreen(), c.shows);
    EXPECT_TRUE(f.shown(c.shows));
    EXPECT_EQ(f.world().quitRequested(), c.quits);
  }
}

TEST(MenuTotals, ShownFromTheStoreWheneverTheScreenIsShownOrATotalChanges) {
  struct Case {
    SCREEN_NAME screen;
    const char* stars;
    const char* score;
  };
  const Case cases[] = {
      {SCREEN_NAME::MAIN_MENU, "MainMenuStars", "MainMenuScore"},
      {SCREEN_NAME::LEVEL_SELECTION, "LevelSelectStars", "LevelSelectScore"},
      {SCREEN_NAME::SELECTION_MENU, "GarageStars", "GarageScore"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(nameOf(c.screen));
    FrontEndScene f;
    // Levels 2 and 10 hold 3 + 1 = 4 stars. Level 11 has 3 more, which would make 7 if it were
    // counted.
    f.store().setInt(AppConstants::TOTAL_SCORE, 4200);
    f.store().setInt(AppConstants::levelStarsKey(2), 3);
    f.store().setInt(AppConstants::levelStarsKey(10), 1);
    f.store().setInt(AppConstants::levelStarsKey(11), 3);
    f.frames(1);
    // Leaving for another screen first makes the next Show a real showing, even for a screen that
    // was already up.
    f.ui().Show(SCREEN_NAME::SETTINGS);
    f.ui().Show(c.screen);
    EXPECT_EQ(f.text(c.stars), "4") << "levels 1 to 10 only, at once, without waiting for a frame";
    EXPECT_EQ(f.text(c.score), "4200");

    // Written behind the screen's back: the text waits for a change to be announced, or the next showing.
    f.frames(1);
    f.store().setInt(AppConstants::TOTAL_SCORE, 200);
    f.store().setInt(AppConstants::levelStarsKey(3), 2);
    // Several frames pass to prove that the texts do not poll the store.
    f.frames(3);
    EXPECT_EQ(f.text(c.score), "4200");
    StoredTotalText::refreshShown(f.world());
    EXPECT_EQ(f.text(c.score), "200");
    // The 2 stars just stored for level 3 raise the total from 4 to 6.
    EXPECT_EQ(f.text(c.stars), "6");

    // A change while the screen is away shows when it comes back.
    f.ui().Show(SCREEN_NAME::SETTINGS);
    f.store().setInt(AppConstants::TOTAL_SCORE, 900);
    StoredTotalText::refreshShown(f.world());
    // The refresh passes over a hidden screen, so the old 200 stays until the next Show reads the
    // 900.
    EXPECT_EQ(f.text(c.score), "200") << "hidden texts are not read";
    f.ui().Show(c.screen);
    EXPECT_EQ(f.text(c.score), "900");
  }
}

TEST(MenuTotals, ATextWithoutATextControlIsReported) {
  FrontEndScene f;
  f.frames(1);
  // The object has nothing but this component, and the report is expected as soon as it is added,
  // without waiting for a frame.
  f.world().createObject("Bare").addComponent<StoredTotalText>();
  EXPECT_TRUE(f.world().log().contains("the total text Bare has no text control"));
}

TEST(ModePanel, ComesBackOverTheGarageAtEveryPlayFromTheMainMenu) {
  FrontEndScene f;
  f.frames(1);
  f.modePanel->OnRaceMode();
  EXPECT_FALSE(f.active("ModePanel"));
  f.garage->OnBackButton();
  f.mainMenu->OnPlayButton();
  EXPECT_TRUE(f.shown(SCREEN_NAME::SELECTION_MENU));
  EXPECT_TRUE(f.active("ModePanel"));
  // Picks a different mode from the first visit, so the game state must follow the new choice and
  // not keep the earlier one.
  f.modePanel->OnFightMode();
  EXPECT_EQ(f.gm().gameMode, GAME_MODE::FightMode);
  EXPECT_FALSE(f.active("ModePanel"));

  // Back from level selection is not a way in from the main menu: the mode stays chosen.
  f.ui().Show(SCREEN_NAME::LEVEL_SELECTION);
  f.levels->OnBackButton();
  EXPECT_TRUE(f.shown(SCREEN_NAME::SELECTION_MENU));
  EXPECT_FALSE(f.active("ModePanel"));
}

TEST(ModePanel, EachButtonSetsTheModeAndOpensTheGarage) {
  struct Case {
    void (ModeSelection::*button)();
    GAME_MODE mode;
  };
  const Case cases[] = {
      {&ModeSelection::OnFightMode, GAME_MODE::FightMode},
      {&ModeSelection::OnRaceMode, GAME_MODE::RaceMode},
      {&ModeSelection::OnFreeMode, GAME_MODE::FreePlay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(nameOf(c.mode));
    FrontEndScene f;
    f.frames(1);
    // Starts from a mode that differs from the expected one, since (n + 1) % 3 never equals n. A
    // button that set nothing would otherwise pass whenever its mode was already in force.
    f.gm().gameMode = static_cast<GAME_MODE>((static_cast<int>(c.mode) + 1) % 3);
    (f.modePanel->*c.button)();
    EXPECT_EQ(f.clicks(), 1);
    EXPECT_EQ(f.gm().gameMode, c.mode);
    EXPECT_EQ(f.ui().CurrentScreen(), SCREEN_NAME::SELECTION_MENU);
    EXPECT_TRUE(f.shown(SCREEN_NAME::SELECTION_MENU));
    EXPECT_FALSE(f.active("ModePanel"));
  }
}

// Active star images under a level button, counted from the first.
int starsShown(FrontEndScene& f, int level) {
  int n = 0;
  for (int s = 1; s <= FrontEndScene::kStarImages; ++s) {
    // A bool adds 0 or 1, so the sum tells how many images are up but not which ones.
    n += f.active("LevelStar" + std::to_string(level) + "_" + std::to_string(s));
  }
  return n;
}

// Level selection on show with four levels unlocked and stars stored, including some for levels 11
// and 12, which have buttons but add nothing to the total.
struct LevelScreen : FrontEndScene {
  LevelScreen() {
    store().setInt(AppConstants::LEVEL, 4);
    // Entry 0 belongs to level 1, hence the n - 1 below. The first ten entries add up to 6.
    const int stars[kLevelButtons] = {3, 1, 0, 2, 0, 0, 0, 0, 0, 0, 3, 1};
    for (int n = 1; n <= kLevelButtons; ++n) store().setInt(AppConstants::levelStarsKey(n), stars[n - 1]);
    frames(1);
    ui().Show(SCREEN_NAME::LEVEL_SELECTION);
    frames(1);
  }
  // The list needs one entry per level button, level 1 first, because the index is not checked
  // against its size. With unlocked at 4, the locks of levels 5 to 12 must be up, and that of
  // level 1 as well.
  void expectLocksAndStars(int unlocked, const std::vector<int>& stars) {
    for (int n = 1; n <= kLevelButtons; ++n) {
      SCOPED_TRACE(testing::Message() << "level " << n);
      // The scene gives level 1 no lock of its own; the screen never touches that button's.
      const bool lockUp = n == 1 || n > unlocked;
      EXPECT_EQ(active("LevelLock" + std::to_string(n)), lockUp);
      EXPECT_EQ(starsShown(*this, n), stars[static_cast<std::size_t>(n - 1)]);
    }
  }
};

TEST(LevelSelection, LocksAndStarsForTheStoredProgress) {
  LevelScreen f;
  f.expectLocksAndStars(4, {3, 1, 0, 2, 0, 0, 0, 0, 0, 0, 3, 1});
  EXPECT_EQ(f.text("LevelSelectStars"), "6") << "level 11 and 12 stars show but do not count";
}

TEST(LevelSelection, ASecondShowingGivesTheSameAndFollowsNewProgress) {
  LevelScreen f;
  f.levels->OnBackButton();
  EXPECT_TRUE(f.shown(SCREEN_NAME::SELECTION_MENU));
  EXPECT_FALSE(f.shown(SCREEN_NAME::LEVEL_SELECTION));
  f.ui().Show(SCREEN_NAME::LEVEL_SELECTION);
  // The same list as after the first showing: stars must not pile up when the screen is shown
  // twice.
  f.expectLocksAndStars(4, {3, 1, 0, 2, 0, 0, 0, 0, 0, 0, 3, 1});

  f.store().setInt(AppConstants::LEVEL, 6);
  f.store().setInt(AppConstants::levelStarsKey(4), 3);
  f.store().setInt(AppConstants::levelStarsKey(5), 1);
  // Level 2 drops from 1 star to 0 in the store, yet the list below still expects 1, while levels
  // 4 and 5 gain theirs.
  f.store().setInt(AppConstants::levelStarsKey(2), 0);
  f.ui().Show(SCREEN_NAME::SELECTION_MENU);
  f.ui().Show(SCREEN_NAME::LEVEL_SELECTION);
  f.expectLocksAndStars(6, {3, 1, 0, 3, 1, 0, 0, 0, 0, 0, 3, 1}); // stars are only ever added
}

// A stored LEVEL beyond "every level done" (11) is read as 11: the ten levels open, nothing past them.
TEST(LevelSelection, AStoredLevelBeyondTheLastOpensTheTenLevelsOnly) {
  FrontEndScene f;
  f.store().setInt(AppConstants::LEVEL, 30);
  f.ui().Show(SCREEN_NAME::LEVEL_SELECTION);
  // Read as 11, the stored level lowers the locks of 2 to 11 and leaves only that of 12 up. Level
  // 1 is skipped because the screen does not rule its lock.
  for (int n = 2; n <= FrontEndScene::kLevelButtons; ++n)
    EXPECT_EQ(f.active("LevelLock" + std::to_string(n)), n > 11) << n;
  EXPECT_FALSE(f.world().log().contains("level button"));
  // Counted rather than just looked for, so that one showing reports the bad value a single time.
  EXPECT_EQ(f.world().log().countContaining("stored LEVEL is 30, outside 1 to 11; 11 is used instead"), 1u);
}

TEST(LevelSelection, TooManyStoredStarsAreReadAsThreeAndReported) {
  FrontEndScene f;
  f.store().setInt(AppConstants::levelStarsKey(2), 4);
  f.ui().Show(SCREEN_NAME::LEVEL_SELECTION);
  // The check reads the images, so the limit of 3 has to hold for what is drawn and not only for
  // the log.
  EXPECT_EQ(starsShown(f, 2), 3);
  EXPECT_TRUE(f.world().log().contains("stored LEVEL_STARS2 is 4, outside 0 to 3; 3 is used instead"));
}

TEST(LevelSelection, ALevelButtonStartsOnlyAnUnlockedLevel) {
  struct Case {
    int stored;
    int pressed;
    bool starts;
  };
  const Case cases[] = {{4, 5, false}, {4, 4, true},    {4, 1, true},   {1, 1, true},
                        {0, 1, true},  {10, 12, false}, {99, 12, false}};
  // A stored 0 (below the range) is read as 1, and 99 as 11: level 1 is always open, 12 never.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "LEVEL " << c.stored << ", button " << c.pressed);
    FrontEndScene f;
    f.store().setInt(AppConstants::LEVEL, c.stored);
    f.frames(1);
    f.ui().Show(SCREEN_NAME::LEVEL_SELECTION);
    f.frames(1);
    f.levels->OnLevelButton(c.pressed);
    // A locked button clicks as well, so the click says nothing about whether the level starts.
    EXPECT_EQ(f.clicks(), 1);
    // The current level is 1 from the start, so for button 1 this proves nothing by itself; the
    // status and the load count below settle those rows.
    EXPECT_EQ(f.gm().currentLevel, c.starts ? c.pressed : 1);
    EXPECT_EQ(f.gm().gameStatus, c.starts ? GAME_STATUS::GAME_PLAY : GAME_STATUS::BEGIN);
    f.frames(1);
    EXPECT_EQ(f.loads, c.starts ? 2 : 1);
  }
}

TEST(LoadingScreen, FillsInTwoSecondsOfGameTimeThenShowsTheGame) {
  struct Case {
    double timeScale;
    double notYet, done; // real seconds after the screen is shown
  };
  // Both rows bracket two seconds of game time. At a scale of 0.2, 9.5 real seconds are 1.9 of
  // game time and 10.1 are 2.02.
  const Case cases[] = {{1.0, 1.9, 2.1}, {0.2, 9.5, 10.1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeScale);
    FrontEndScene f;
    f.frames(1);
    f.world().setTimeScale(c.timeScale);
    // As level setup leaves it.
    f.ui().Show(SCREEN_NAME::GAME_PLAY);
    f.ui().Show(SCREEN_NAME::LOADING);
    EXPECT_EQ(f.loading->loadingBar->fillAmount(), 0) << "each showing starts from an empty bar";
    f.realSeconds(c.notYet);
    EXPECT_TRUE(f.shown(SCREEN_NAME::LOADING));
    EXPECT_FALSE(f.shown(SCREEN_NAME::GAME_PLAY));
    EXPECT_LT(f.loading->loadingBar->fillAmount(), 1);
    // Waits only for the remainder, because the first wait already counts: 0.2 real seconds in the
    // first row and 0.6 in the second.
    f.realSeconds(c.done - c.notYet);
    EXPECT_TRUE(f.shown(SCREEN_NAME::GAME_PLAY));
    EXPECT_FALSE(f.shown(SCREEN_NAME::LOADING));
    EXPECT_EQ(f.ui().CurrentScreen(), SCREEN_NAME::GAME_PLAY);
    EXPECT_EQ(f.ui().LastScreen(), SCREEN_NAME::LOADING);
  }
}

TEST(LoadingScreen, AFullBarShowsTheGameOnlyOnce) {
  FrontEndScene f;
  // Added before the first frame, so that no activation of the game screen can slip by uncounted.
  auto& hud = f.screen(SCREEN_NAME::GAME_PLAY).object().addComponent<ActivationCounter>();
  f.frames(1);
  // Up beside the garage rather than in its place, so showing the game does not hide it.
  f.screen(SCREEN_NAME::LOADING).object().setActive(true);
  // The bar is full after two seconds and the loading screen stays up here, so it goes on running
  // full for about three more. A count of 1 means the game screen was not raised again in that
  // time.
  f.realSeconds(5);
  EXPECT_TRUE(f.shown(SCREEN_NAME::LOADING));
  EXPECT_EQ(f.loading->loadingBar->fillAmount(), 1);
  EXPECT_EQ(hud.activations, 1);
}

} // namespace
} // namespace rb::test
