/*
 * Checks how a level ends: how the time left turns into stars and score, which collider wins or
 * loses at a finish, and what the winning and losing screens show, store and request. Small scene
 * builders add the objects under test to a world, and fixtures wrap them in a GameFixture that
 * steps frames. A test sets mode, level and status in the game manager and the seconds in
 * GameManager::TIMER, then shows a screen or delivers a trigger. Stored values and seconds must be
 * in place before the level-complete screen's first frame, because the win is rated and stored
 * there.
 */
#include "flow_scene.h"
#include "game_base/app_constants.h"
#include "game_base/preferences.h"
#include "game_flow/game_over.h"
#include "game_flow/level_complete_screen.h"
#include "game_flow/level_complete_trigger.h"
#include "game_flow/level_rating.h"
#include "game_flow/race_level_complete.h"
#include "platform/physics/collider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace rb::test {
namespace {

TEST(LevelRating, StarsAndScoreFromTheTimeLeft) {
  struct Case {
    float t;
    LevelRating rating;
  };
  // Both limits are inclusive: exactly 50 still earns three stars and exactly 30 still earns two,
  // while 49.9 and 29.99 fall into the band below. Under 30 the stars drop straight from two to
  // none, yet 150 points remain, even for zero or negative time.
  const Case cases[] = {
      {55, {3, 500}},     {50, {3, 500}}, {49.9f, {2, 250}}, {30, {2, 250}},
      {29.99f, {0, 150}}, {29, {0, 150}}, {0, {0, 150}},     {-1, {0, 150}},
  };
  for (const Case& c : cases) {
    const LevelRating r = rateRemainingTime(c.t);
    EXPECT_EQ(r.stars, c.rating.stars) << c.t;
    EXPECT_EQ(r.score, c.rating.score) << c.t;
  }
}

// ---------------------------------------------------------------- the finish triggers

// A finish trigger, a race finish, and one collider for each tag that matters.
struct FinishScene {
  engine::SceneObject* finish = nullptr;
  engine::SceneObject* raceFinish = nullptr;
  // Keyed by tag, so that a test can name the body that arrives. These are plain pointers to
  // components held by the world, valid only while that load of the scene lives.
  std::map<std::string, engine::Collider*> colliders;

  // The two finishes are separate objects, so a test can enter one without touching the other.
  void build(engine::World& w) {
    finish = &w.createObject("Finish");
    finish->addComponent<engine::BoxCollider>().isTrigger = true;
    finish->addComponent<levelComplete>();
    raceFinish = &w.createObject("RaceFinish");
    raceFinish->addComponent<engine::BoxCollider>().isTrigger = true;
    raceFinish->addComponent<RaceLevelComplete>();
    for (const char* tag : {"Player", "Damage", "RaceCar", "Enemy1", "Untagged"}) {
      auto& o = w.createObject(std::string("Body") + tag);
      o.setTag(tag);
      colliders[tag] = &o.addComponent<engine::BoxCollider>();
    }
  }
};

struct FinishFixture {
  FinishScene scene;
  // The builder runs inside GameFixture's constructor and writes into scene, so scene has to be
  // declared first: members are initialised in declaration order.
  GameFixture f{[this](engine::World& w) { scene.build(w); }};
  explicit FinishFixture(GAME_STATUS status) {
    f.frames(1); // the triggers have started
    // Set after the first frame, so the status under test is the one in force when a collider
    // enters.
    f.gm().gameStatus = status;
  }
  // The event is delivered directly, so no body has to be moved and no physics step is needed. The
  // lookup uses at(), which throws for a tag that build() did not create instead of inserting a
  // null pointer.
  void enterFinish(const char* tag) { f.world().deliverTriggerEnter(*scene.finish, *scene.colliders.at(tag)); }
  void enterRaceFinish(const char* tag) { f.world().deliverTriggerEnter(*scene.raceFinish, *scene.colliders.at(tag)); }
  GAME_STATUS status() { return f.gm().gameStatus; }
};

TEST(FinishTrigger, OnlyThePlayerWhilePlayingWins) {
  struct Case {
    const char* tag;
    GAME_STATUS before;
    bool wins;
  };
  // The first four rows vary the tag during play; the last three keep the winning tag and vary the
  // status. Together they show that both conditions are needed.
  const Case cases[] = {
      {"Player", GAME_STATUS::GAME_PLAY, true},   {"Damage", GAME_STATUS::GAME_PLAY, false},
      {"RaceCar", GAME_STATUS::GAME_PLAY, false}, {"Untagged", GAME_STATUS::GAME_PLAY, false},
      {"Player", GAME_STATUS::PAUSE, false},      {"Player", GAME_STATUS::GAME_OVER, false},
      {"Player", GAME_STATUS::BEGIN, false},
  };
  for (const Case& c : cases) {
    // A new fixture for every row, since a win changes the status and the shown screen and would
    // spill into the next row.
    FinishFixture x(c.before);
    x.enterFinish(c.tag);
    SCOPED_TRACE(testing::Message() << c.tag << " " << nameOf(c.before));
    EXPECT_EQ(x.status(), c.wins ? GAME_STATUS::SUCCESS : c.before);
    EXPECT_EQ(x.f.shown(SCREEN_NAME::LEVEL_COMPLETE), c.wins);
  }
}

TEST(RaceFinish, ThePlayersDamageColliderWinsAndTheRivalLoses) {
  struct Case {
    const char* tag;
    GAME_STATUS before;
    GAME_STATUS after;
  };
  // The roles differ from the plain finish: here "Damage" wins and "RaceCar" loses, while "Player"
  // does nothing. The PAUSE rows repeat both deciding tags to show that they count only during
  // play.
  const Case cases[] = {
      {"Damage", GAME_STATUS::GAME_PLAY, GAME_STATUS::SUCCESS},
      {"RaceCar", GAME_STATUS::GAME_PLAY, GAME_STATUS::GAME_OVER},
      {"Player", GAME_STATUS::GAME_PLAY, GAME_STATUS::GAME_PLAY}, // the car body itself is not the finish's tag
      {"Enemy1", GAME_STATUS::GAME_PLAY, GAME_STATUS::GAME_PLAY},
      {"Damage", GAME_STATUS::PAUSE, GAME_STATUS::PAUSE},
      {"RaceCar", GAME_STATUS::PAUSE, GAME_STATUS::PAUSE},
  };
  for (const Case& c : cases) {
    FinishFixture x(c.before);
    x.enterRaceFinish(c.tag);
    SCOPED_TRACE(testing::Message() << c.tag << " " << nameOf(c.before));
    EXPECT_EQ(x.status(), c.after);
    // A screen is expected only where the status really changed. A row that goes from PAUSE to
    // PAUSE expects neither this screen nor the game-over one.
    EXPECT_EQ(x.f.shown(SCREEN_NAME::LEVEL_COMPLETE), c.after == GAME_STATUS::SUCCESS && c.before != c.after);
    EXPECT_EQ(x.f.shown(SCREEN_NAME::GAME_OVER), c.after == GAME_STATUS::GAME_OVER && c.before != c.after);
  }
}

TEST(RaceFinish, TheFirstToArriveDecides) {
  {
    // The first arrival moves the status away from GAME_PLAY, and that is what makes the trigger
    // ignore the second one. The braces end this fixture before the next one is built.
    FinishFixture x(GAME_STATUS::GAME_PLAY);
    x.enterRaceFinish("Damage");
    x.enterRaceFinish("RaceCar");
    EXPECT_EQ(x.status(), GAME_STATUS::SUCCESS) << "the rival after the player changes nothing";
    EXPECT_TRUE(x.f.shown(SCREEN_NAME::LEVEL_COMPLETE));
    EXPECT_FALSE(x.f.shown(SCREEN_NAME::GAME_OVER));
  }
  {
    FinishFixture x(GAME_STATUS::GAME_PLAY);
    x.enterRaceFinish("RaceCar");
    x.enterRaceFinish("Damage");
    // The plain finish is tried as well: its own winning tag must not turn a lost race into a win.
    x.enterFinish("Player");
    EXPECT_EQ(x.status(), GAME_STATUS::GAME_OVER) << "the player after the rival changes nothing";
    EXPECT_TRUE(x.f.shown(SCREEN_NAME::GAME_OVER));
    EXPECT_FALSE(x.f.shown(SCREEN_NAME::LEVEL_COMPLETE));
  }
}

// ---------------------------------------------------------------- the level-complete screen

// A level-complete screen with its three stars, the level timer and the advertising manager.
struct CompleteScene {
  LevelComplete* screen = nullptr;
  std::vector<engine::SceneObject*> stars;
  AdsManager* ads = nullptr;
  engine::Text *timeLeft = nullptr, *scoreAdded = nullptr, *levelName = nullptr;

  void build(engine::World& w) {
    screen = &replaceScreen<LevelComplete>(w, SCREEN_NAME::LEVEL_COMPLETE, "LevelComplete");
    auto text = [&](const char* objectName) {
      return &w.createObject(objectName, &screen->object()).addComponent<engine::Text>();
    };
    screen->timeText = timeLeft = text("Time");
    screen->scoreText = scoreAdded = text("Score");
    screen->levelNameText = levelName = text("Name");
    // Three entries stand for levels 1 to 3, so level 4 in the naming test lies past the end of
    // the list.
    for (const char* shownName : {"First Yard", "", "Third Pier"}) {
      auto& level = w.createObject("Level", &screen->object()).addComponent<Level>();
      level.displayName = shownName;
      screen->levels.emplace_back(&level);
    }
    // build() runs again when the scene is reloaded. Without the clear, the vector would keep
    // pointers to the stars of the previous load in front of the new ones.
    stars.clear();
    for (int i = 1; i <= 3; ++i) {
      auto& star = w.createObject("Star" + std::to_string(i), &screen->object());
      // Hidden from the start, so a count of active stars tells how many the screen itself has
      // switched on.
      star.setActive(false);
      screen->stars.emplace_back(&star);
      stars.push_back(&star);
    }
    // The timer sits on an object of its own, outside every screen, so it exists without the HUD
    // being shown and win() can write through GameManager::TIMER.
    auto& t = w.createObject("TimerText");
    t.addComponent<engine::Text>();
    t.addComponent<Timer>();
    ads = &addAdsManager(w);
  }
  int shownStars() const { return LevelScene::countActive(stars); }
};

struct CompleteFixture {
  CompleteScene scene;
  GameFixture f{[this](engine::World& w) { scene.build(w); }};
  engine::MemoryStore& store() { return f.t.store; }

  // Wins level `level` with `secondsLeft` on the timer and brings the screen up to its first frame.
  void win(int level, float secondsLeft) {
    // This frame lets the scene start, so that GameManager::TIMER can be written below. Values a
    // test puts in the store have to be written before win() is called, because its second frame
    // already rates and stores the result.
    f.frames(1);
    f.gm().currentLevel = level;
    f.gm().gameStatus = GAME_STATUS::SUCCESS;
    GameManager::TIMER->RemainingTime = secondsLeft;
    f.ui().Show(SCREEN_NAME::LEVEL_COMPLETE);
    f.frames(1);
  }
};

TEST(LevelComplete, FiftyFiveSecondsOnLevelTwo) {
  CompleteFixture x;
  x.store().setInt(AppConstants::LEVEL, 2);
  x.store().setInt(AppConstants::levelStarsKey(2), 1);
  x.store().setInt(AppConstants::TOTAL_SCORE, 1000);
  x.store().setInt(AppConstants::TOTAL_STARS, 7);
  x.win(2, 55);
  // The stars follow the first frame at intervals, so the count is taken after 1.1 s of game time,
  // when the third is out. Score and level are stored earlier and need no wait.
  runGameTime(x.f.world(), 1.1);
  EXPECT_EQ(x.scene.shownStars(), 3);
  EXPECT_EQ(x.f.gm().levelStars, 3);
  EXPECT_EQ(x.f.gm().levelScore, 500);
  // 55 seconds are worth 500 points, added to the stored 1000. Level 2 was the highest one
  // unlocked, so winning it also moves LEVEL from 2 to 3.
  EXPECT_EQ(x.store().getInt(AppConstants::TOTAL_SCORE), 1500);
  EXPECT_EQ(x.store().getInt(AppConstants::levelStarsKey(2)), 3);
  EXPECT_EQ(x.store().getInt(AppConstants::LEVEL), 3);
  EXPECT_EQ(x.store().getInt(AppConstants::TOTAL_STARS), 0) << "rewritten with 0 at every win";
}

TEST(LevelComplete, ScoreNearTheLargestStoredValueStopsThereInsteadOfOverflowing) {
  CompleteFixture x;
  x.store().setInt(AppConstants::LEVEL, 2);
  // Only 247 below the largest 32-bit signed value. Adding 500 would give 2147483900, which does
  // not fit, and signed overflow is undefined in C++, so the sum has to be limited before it is
  // stored.
  x.store().setInt(AppConstants::TOTAL_SCORE, 2147483400);
  x.win(2, 55);
  EXPECT_EQ(x.f.gm().levelScore, 500);
  EXPECT_EQ(x.store().getInt(AppConstants::TOTAL_SCORE), 2147483647);
  EXPECT_EQ(x.store().getInt(AppConstants::LEVEL), 3) << "the rest of the win is stored as ever";
}

TEST(LevelComplete, ReplayingAnEarlierLevelWithNoStars) {
  CompleteFixture x;
  x.store().setInt(AppConstants::LEVEL, 5);
  x.store().setInt(AppConstants::levelStarsKey(1), 2);
  x.store().setInt(AppConstants::TOTAL_SCORE, 40);
  x.win(1, 0); // won by the timer, or in free play
  runGameTime(x.f.world(), 1.1);
  EXPECT_EQ(x.scene.shownStars(), 0);
  EXPECT_EQ(x.f.gm().levelStars, 0);
  // The 150 points for a win without stars are added to the stored 40. Replaying level 1 leaves
  // LEVEL at 5, as a win may raise the unlock but not pull it back.
  EXPECT_EQ(x.store().getInt(AppConstants::TOTAL_SCORE), 190);
  EXPECT_EQ(x.store().getInt(AppConstants::levelStarsKey(1)), 2) << "stars per level only grow";
  EXPECT_EQ(x.store().getInt(AppConstants::LEVEL), 5);
}

// LEVEL counts up to 11, "every level done"; a win past the last level, or a stored value beyond,
// leaves it there.
TEST(LevelComplete, TheUnlockStopsAtEveryLevelDone) {
  struct Case {
    int storedLevel, wonLevel, levelAfter;
  };
  // Winning 10 with 10 stored gives 11, the ceiling; the next three rows must not pass it. In the
  // last row a stored 0 does not hold the unlock back: winning level 1 still opens level 2.
  const Case cases[] = {{10, 10, 11}, {11, 11, 11}, {11, 12, 11}, {99, 12, 11}, {0, 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "LEVEL " << c.storedLevel << ", won " << c.wonLevel);
    CompleteFixture x;
    x.store().setInt(AppConstants::LEVEL, c.storedLevel);
    x.win(c.wonLevel, 55);
    EXPECT_EQ(StoredValues(x.store()).unlockedLevel(), c.levelAfter);
    // The raw value may stay as it was: with 99 stored the bound is max(99, 11) = 99, although
    // unlockedLevel() reads it as 11. In the other rows the bound is 11.
    EXPECT_LE(x.store().getInt(AppConstants::LEVEL), std::max(c.storedLevel, 11));
  }
}

TEST(LevelComplete, TwoStarsShowTheFirstTwoAndABetterStoredCountStays) {
  CompleteFixture x;
  x.store().setInt(AppConstants::LEVEL, 3);
  x.store().setInt(AppConstants::levelStarsKey(3), 3);
  // 30 is the lowest time that still earns two stars, worth 250 points. The stars are checked one
  // by one below, since a count of two would not show which ones are lit.
  x.win(3, 30);
  runGameTime(x.f.world(), 1.1);
  EXPECT_TRUE(x.scene.stars[0]->activeSelf());
  EXPECT_TRUE(x.scene.stars[1]->activeSelf());
  EXPECT_FALSE(x.scene.stars[2]->activeSelf());
  EXPECT_EQ(x.f.gm().levelScore, 250);
  EXPECT_EQ(x.store().getInt(AppConstants::levelStarsKey(3)), 3);
  EXPECT_EQ(x.store().getInt(AppConstants::LEVEL), 4);
}

TEST(LevelComplete, TheEarnedStarsAppearOneByOneInGameTime) {
  CompleteFixture x;
  x.win(1, 60);
  // Taken after win() has run the screen's first frame, so the times recorded below are measured
  // from that frame.
  const double start = x.f.world().gameTime();
  std::vector<std::pair<double, int>> seen; // game time since the first frame, stars shown
  for (int frame = 0; frame < 120; ++frame) {
    const int shown = x.scene.shownStars();
    // An entry is added only when the count changes. Three stars coming up singly therefore leave
    // exactly four entries, 0, 1, 2 and 3, whereas two appearing in the same frame would leave
    // fewer.
    if (seen.empty() || seen.back().second != shown) seen.emplace_back(x.f.world().gameTime() - start, shown);
    x.f.frames(1);
  }
  ASSERT_EQ(seen.size(), 4u) << "none at first, then one at a time";
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].second, static_cast<int>(i));
    // Entry i is due i intervals after the start. Stars can appear only on a frame, so the
    // tolerance is one and a half frames of 1/60 s, or 25 ms.
    EXPECT_NEAR(seen[i].first, LevelComplete::kStarInterval * static_cast<double>(i), 1.5 / 60) << "star " << i;
  }
  EXPECT_TRUE(x.scene.stars[0]->activeSelf() && x.scene.stars[1]->activeSelf() && x.scene.stars[2]->activeSelf());
}

TEST(LevelComplete, NamesTheLevelAndShowsTheTimeLeftAndTheScoreAdded) {
  struct Case {
    GAME_MODE mode;
    int level;
    float secondsLeft;
    const char *name, *time, *score;
  };
  // The seconds are cut, not rounded: 29.5 shows as 00:29, and it also rates below the 30-second
  // limit, hence +150. 75 seconds carry into minutes as 01:15. Free play replaces the clock with a
  // sentence but still adds its 150 points.
  const Case cases[] = {
      {GAME_MODE::FightMode, 1, 55, "First Yard", "Time left 00:55", "+500"},
      {GAME_MODE::RaceMode, 3, 30, "Third Pier", "Time left 00:30", "+250"},
      {GAME_MODE::FightMode, 2, 29.5f, "Level 2", "Time left 00:29", "+150"}, // a level without a name
      {GAME_MODE::RaceMode, 4, 75, "Level 4", "Time left 01:15", "+500"},     // one the list does not hold
      {GAME_MODE::FreePlay, 1, 0, "First Yard", "No time limit", "+150"},
  };
  for (const Case& c : cases) {
    CompleteFixture x;
    x.f.gm().gameMode = c.mode;
    x.win(c.level, c.secondsLeft);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(x.scene.levelName->text, c.name);
    EXPECT_EQ(x.scene.timeLeft->text, c.time);
    EXPECT_EQ(x.scene.scoreAdded->text, c.score);
  }
}

TEST(LevelComplete, ClearsTheDefeatFlags) {
  CompleteFixture x;
  // The manager's values carry over a scene reload, as the level number does in the Next tests, so
  // flags left set here would still be there in the following level.
  x.f.gm().Enemy1 = x.f.gm().Enemy2 = x.f.gm().Enemy3 = x.f.gm().Enemy4 = true;
  x.win(7, 10);
  EXPECT_FALSE(x.f.gm().Enemy1 || x.f.gm().Enemy2 || x.f.gm().Enemy3 || x.f.gm().Enemy4);
}

TEST(LevelComplete, RatesTheTimeLeftAtItsFirstFrameOncePerLoad) {
  CompleteFixture x;
  x.f.frames(1);
  x.f.gm().gameStatus = GAME_STATUS::SUCCESS;
  // win() is not used here because it leaves no gap between showing the screen and its first
  // frame. 51 would earn three stars and 49 earns two, so the result tells which moment was rated.
  GameManager::TIMER->RemainingTime = 51;
  x.f.ui().Show(SCREEN_NAME::LEVEL_COMPLETE);
  GameManager::TIMER->RemainingTime = 50 - 1; // a tick between the win and the first frame counts
  x.f.frames(1);
  EXPECT_EQ(x.f.gm().levelStars, 2);
  const int score = x.store().getInt(AppConstants::TOTAL_SCORE);
  // Hiding and showing the screen again gives it a second activation in the same load. The total
  // must not grow by another 250.
  x.f.ui().Show(SCREEN_NAME::GAME_PLAY);
  x.f.ui().Show(SCREEN_NAME::LEVEL_COMPLETE);
  x.f.frames(2);
  EXPECT_EQ(x.store().getInt(AppConstants::TOTAL_SCORE), score) << "stored once per load";
}

TEST(LevelComplete, AsksForAnAdvertOneSecondOfGameTimeAfterItsFirstFrame) {
  CompleteFixture x;
  x.win(1, 0);
  EXPECT_EQ(x.scene.ads->interstitialRequests(), 0);
  // win() has already run the screen's first frame. 59 more frames make 59/60 s, just short of the
  // second, and the next frame completes it.
  x.f.frames(59);
  EXPECT_EQ(x.scene.ads->interstitialRequests(), 0);
  x.f.frames(1); // 1 s after the first frame
  EXPECT_EQ(x.scene.ads->interstitialRequests(), 1);
  x.f.frames(300);
  EXPECT_EQ(x.scene.ads->interstitialRequests(), 1);
}

TEST(LevelComplete, NextGoesOnToTheNextLevel) {
  CompleteFixture x;
  x.win(4, 0);
  x.f.world().setTimeScale(0.2);
  // The reference turns false once its target is destroyed, so it can tell a reload from a mere
  // change of values. The reload takes place in the next frame; the checks before that frame see
  // what the button did by itself.
  engine::Ref<UIManager> manager(&x.f.ui());
  x.scene.screen->OnNextButton();
  EXPECT_EQ(x.f.world().timeScale(), 1.0);
  EXPECT_EQ(x.f.clicks(), 1);
  EXPECT_EQ(x.f.gm().currentLevel, 5);
  EXPECT_EQ(x.f.gm().gameStatus, GAME_STATUS::GAME_PLAY);
  x.f.frames(1);
  EXPECT_FALSE(manager) << "the scene was reloaded";
}

TEST(LevelComplete, WinningTheHighestUnlockedLevelThenNextSetsTheNextOneUp) {
  // Both builders are captured by reference and run again at the reload, so they are declared
  // before the fixture and outlive it. Afterwards their pointers refer to the new load.
  LevelScene level;
  level.levelTimes = {60, 90, 120};
  level.withAds = false; // the screen's scene brings them
  // CompleteScene already creates a timer, so LevelScene is told not to add a second one.
  level.withTimer = false;
  CompleteScene complete;
  GameFixture f([&](engine::World& w) {
    level.build(w);
    complete.build(w);
  });
  // Level setup reads this state in the first frame, so it is filled in beforehand.
  f.t.store.setInt(AppConstants::LEVEL, 2);
  f.gm().gameMode = GAME_MODE::RaceMode;
  f.gm().currentLevel = 2;
  f.gm().gameStatus = GAME_STATUS::GAME_PLAY;
  f.frames(1);
  ASSERT_TRUE(level.levels[1]->activeSelf());
  f.gm().gameStatus = GAME_STATUS::SUCCESS;
  f.ui().Show(SCREEN_NAME::LEVEL_COMPLETE);
  f.frames(1);
  EXPECT_EQ(f.t.store.getInt(AppConstants::LEVEL), 3);
  complete.screen->OnNextButton();
  f.frames(2); // the reload, then the setup of the new load
  EXPECT_EQ(f.gm().currentLevel, 3);
  EXPECT_TRUE(level.levels[2]->activeSelf());
  // The third entry of levelTimes, which shows that the timer was set for level 3 and not left at
  // the time of level 2.
  EXPECT_EQ(GameManager::TIMER->RemainingTime, 120.0f);
  EXPECT_TRUE(f.shown(SCREEN_NAME::LOADING));
}

// ---------------------------------------------------------------- the game-over screen

struct OverFixture {
  GameOver* screen = nullptr;
  AdsManager* ads = nullptr;
  engine::Text *cause = nullptr, *name = nullptr;
  // The builder assigns the pointers above while f is being constructed. If they were declared
  // after f, their nullptr initialisers would run later and wipe them.
  GameFixture f{[this](engine::World& w) {
    screen = &replaceScreen<GameOver>(w, SCREEN_NAME::GAME_OVER, "GameOver");
    screen->causeText = cause = &w.createObject("Cause", &screen->object()).addComponent<engine::Text>();
    screen->levelNameText = name = &w.createObject("Name", &screen->object()).addComponent<engine::Text>();
    auto& level = w.createObject("Level", &screen->object()).addComponent<Level>();
    level.displayName = "First Yard";
    screen->levels.emplace_back(&level);
    ads = &addAdsManager(w);
  }};
  OverFixture() { f.frames(1); }
};

TEST(GameOver, EachActivationClearsTheFlagsAndAsksForAnAdvertAfterOneAndAHalfSeconds) {
  OverFixture x;
  x.f.gm().Enemy2 = x.f.gm().Enemy4 = true;
  x.f.gm().gameStatus = GAME_STATUS::GAME_OVER;
  x.f.ui().Show(SCREEN_NAME::GAME_OVER);
  EXPECT_FALSE(x.f.gm().Enemy2 || x.f.gm().Enemy4) << "at once, in its activation step";
  // The wait is counted from the activation: 90 frames of 1/60 s make 1.5 s, and the first frame
  // after Show() is one of them. On the level-complete screen the wait starts only after the first
  // frame.
  x.f.frames(89);
  EXPECT_EQ(x.ads->interstitialRequests(), 0);
  x.f.frames(1);
  EXPECT_EQ(x.ads->interstitialRequests(), 1);

  x.f.ui().Show(SCREEN_NAME::MAIN_MENU);
  x.f.gm().Enemy1 = true;
  x.f.ui().Show(SCREEN_NAME::GAME_OVER);
  EXPECT_FALSE(x.f.gm().Enemy1);
  x.f.frames(90);
  EXPECT_EQ(x.ads->interstitialRequests(), 2) << "again at every activation";
}

TEST(GameOver, TheAdvertWaitsInGameTimeAndNotForAHiddenScreen) {
  OverFixture x;
  x.f.world().setTimeScale(0.5);
  x.f.ui().Show(SCREEN_NAME::GAME_OVER);
  // At half speed a frame adds 1/120 s of game time, so 1.5 s take 180 frames instead of 90.
  x.f.frames(179);
  EXPECT_EQ(x.ads->interstitialRequests(), 0);
  x.f.frames(1);
  EXPECT_EQ(x.ads->interstitialRequests(), 1);

  x.f.ui().Show(SCREEN_NAME::MAIN_MENU);
  x.f.ui().Show(SCREEN_NAME::GAME_OVER);
  // 60 frames at half speed are 0.5 s, so the request is still a second away when the screen is
  // hidden. The 600 frames that follow, 5 s of game time, would reveal a wait that had survived.
  x.f.frames(60);
  x.f.ui().Show(SCREEN_NAME::MAIN_MENU); // left before the advert was due
  x.f.frames(600);
  EXPECT_EQ(x.ads->interstitialRequests(), 1);
}

TEST(GameOver, NamesTheLevelAndTheCauseOfTheLoss) {
  struct Case {
    GAME_MODE mode;
    int level;
    const char *cause, *name;
  };
  const Case cases[] = {
      {GAME_MODE::FightMode, 1, "Wrecked", "First Yard"},
      {GAME_MODE::RaceMode, 1, "The rival finished first", "First Yard"},
      {GAME_MODE::RaceMode, 6, "The rival finished first", "Level 6"},
      {GAME_MODE::FreePlay, 1, "", "First Yard"}, // free play has no way to lose
  };
  for (const Case& c : cases) {
    OverFixture x;
    x.f.gm().gameMode = c.mode;
    x.f.gm().currentLevel = c.level;
    x.f.gm().gameStatus = GAME_STATUS::GAME_OVER;
    x.f.ui().Show(SCREEN_NAME::GAME_OVER);
    SCOPED_TRACE(c.cause);
    EXPECT_EQ(x.cause->text, c.cause);
    EXPECT_EQ(x.name->text, c.name);
  }
}

// The second showing has a different mode from the first, so a cause worked out once and kept
// would still name the rival.
TEST(GameOver, TheCauseFollowsTheModeOfEachShowing) {
  OverFixture x;
  x.f.gm().gameMode = GAME_MODE::RaceMode;
  x.f.ui().Show(SCREEN_NAME::GAME_OVER);
  x.f.ui().Show(SCREEN_NAME::MAIN_MENU);
  x.f.gm().gameMode = GAME_MODE::FightMode;
  x.f.ui().Show(SCREEN_NAME::GAME_OVER);
  EXPECT_EQ(x.cause->text, "Wrecked");
}

TEST(GameOver, NextOnlyRestoresTheTimeScale) {
  OverFixture x;
  x.f.gm().gameStatus = GAME_STATUS::GAME_OVER;
  x.f.ui().Show(SCREEN_NAME::GAME_OVER);
  x.f.world().setTimeScale(0.2);
  engine::Ref<UIManager> manager(&x.f.ui());
  x.screen->OnNextButton();
  // A reload would happen in this frame, so the reference is checked after it.
  x.f.frames(1);
  EXPECT_EQ(x.f.world().timeScale(), 1.0);
  EXPECT_EQ(x.f.clicks(), 0);
  EXPECT_EQ(x.f.gm().gameStatus, GAME_STATUS::GAME_OVER);
  EXPECT_TRUE(manager) << "no reload";
  EXPECT_TRUE(x.screen->object().activeSelf());
}

} // namespace
} // namespace rb::test
