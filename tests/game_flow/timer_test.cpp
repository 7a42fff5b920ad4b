/*
 * Checks the level countdown: how a time is written, when it ticks, and what reaching zero does in
 * each game status. RaceTimer sets up a race level whose timer is started by the first frame; the
 * tests then advance game time and compare the remaining time, the label, the status and the
 * screens. The last two tests cover a routine started by hand and a timer destroyed while its
 * routine waits.
 */
#include "flow_scene.h"

#include <gtest/gtest.h>

#include <limits>

namespace rb::test {
namespace {

TEST(TimerDisplay, MinutesAndSecondsOfTheTimeWithoutHoursOrFractions) {
  struct Case {
    float seconds;
    const char* shown;
  };
  // Minutes wrap at the hour: 3599 gives 59:59 and 3600 gives 00:00. Fractions are cut, not
  // rounded, and negative values and NaN read as zero.
  const Case cases[] = {
      {89, "01:29"},                    // 90 s after one tick
      {90, "01:30"},   {3725, "02:05"}, // one hour, two minutes and five seconds
      {0, "00:00"},    {59.9f, "00:59"}, {0.5f, "00:00"}, {3600, "00:00"},
      {3599, "59:59"}, {-0.5f, "00:00"}, {-30, "00:00"},  {std::numeric_limits<float>::quiet_NaN(), "00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatTimer(c.seconds), c.shown) << c.seconds;
  // Whatever the value, five characters.
  EXPECT_EQ(formatTimer(1e30f).size(), 5u);
  EXPECT_EQ(formatTimer(std::numeric_limits<float>::infinity()).size(), 5u);
}

// The timer of a race level with the given time limit, set up by the GameController.
struct RaceTimer {
  LevelScene scene;
  GameFixture f;

  explicit RaceTimer(float levelTime)
      : scene([levelTime] {
          // The time limit has to be in the scene before f is constructed, because f's builder
          // uses it; scene is therefore declared first and filled here.
          LevelScene s;
          s.levelTimes = {levelTime};
          return s;
        }()),
        f([this](engine::World& w) { scene.build(w); }) {
    f.gm().gameMode = GAME_MODE::RaceMode;
    f.gm().gameStatus = GAME_STATUS::GAME_PLAY;
    f.frames(1); // setup: the timer is set and its routine started
  }
  Timer& timer() { return *GameManager::TIMER; }
  GAME_STATUS status() { return f.gm().gameStatus; }
  // The text on the label; f.shown() instead asks whether a screen is up.
  const std::string& shown() { return scene.timerText->text; }
};

TEST(Timer, RegistersItselfAndTakesTheTextOnItsObject) {
  RaceTimer r(60);
  ASSERT_TRUE(GameManager::TIMER);
  EXPECT_EQ(r.timer().GUITimer.get(), r.scene.timerText);
  EXPECT_EQ(&r.timer().object(), &r.scene.timerText->object());
}

TEST(Timer, TicksOncePerSecondOfGameTime) {
  RaceTimer r(90);
  r.f.frames(59);
  EXPECT_EQ(r.timer().RemainingTime, 90.0f);
  EXPECT_EQ(r.shown(), LevelScene::kTimerSceneText) << "the scene's text until the first tick";
  r.f.frames(1);
  EXPECT_EQ(r.timer().RemainingTime, 89.0f);
  EXPECT_EQ(r.shown(), "01:29");
  r.f.frames(60);
  EXPECT_EQ(r.shown(), "01:28");
}

TEST(Timer, AtTimeScaleTwoTenthsATickTakesFiveSecondsOfRealTime) {
  RaceTimer r(90);
  r.f.world().setTimeScale(0.2);
  // A game second takes 60 / 0.2 = 300 frames at this scale, so the tick is due on the frame after
  // these.
  r.f.frames(299);
  EXPECT_EQ(r.timer().RemainingTime, 90.0f);
  r.f.frames(1);
  EXPECT_EQ(r.timer().RemainingTime, 89.0f);
  r.f.world().setTimeScale(0);
  r.f.frames(600);
  EXPECT_EQ(r.timer().RemainingTime, 89.0f) << "a stopped game time stops the count";
}

TEST(Timer, ReachingZeroWhilePlayingWinsTheLevel) {
  RaceTimer r(90);
  runGameTime(r.f.world(), 89);
  EXPECT_EQ(r.shown(), "00:01");
  EXPECT_EQ(r.status(), GAME_STATUS::GAME_PLAY);
  EXPECT_FALSE(r.f.shown(SCREEN_NAME::LEVEL_COMPLETE));
  runGameTime(r.f.world(), 1); // the 90th tick
  EXPECT_EQ(r.shown(), "00:00");
  EXPECT_EQ(r.timer().RemainingTime, 0.0f);
  EXPECT_EQ(r.status(), GAME_STATUS::SUCCESS);
  EXPECT_TRUE(r.f.shown(SCREEN_NAME::LEVEL_COMPLETE));
  runGameTime(r.f.world(), 3);
  EXPECT_EQ(r.timer().RemainingTime, 0.0f) << "the count stops at zero";
}

// The frame of a tap on Pause still runs its game time, so the last tick can come in it, after the
// status has changed: only the status is set here, as then.
TEST(Timer, ZeroReachedWhileTheStatusIsPauseWinsNothing) {
  RaceTimer r(5);
  runGameTime(r.f.world(), 4);
  r.f.gm().gameStatus = GAME_STATUS::PAUSE;
  r.f.ui().Show(SCREEN_NAME::PAUSE);
  // One second was left, so this is the last tick. The time scale was not touched, hence the count
  // still runs under PAUSE.
  runGameTime(r.f.world(), 1);
  EXPECT_EQ(r.shown(), "00:00");
  EXPECT_EQ(r.status(), GAME_STATUS::PAUSE);
  EXPECT_TRUE(r.f.shown(SCREEN_NAME::PAUSE));
  r.f.screen(SCREEN_NAME::PAUSE).OnResumeButton();
  runGameTime(r.f.world(), 5);
  EXPECT_EQ(r.status(), GAME_STATUS::GAME_PLAY) << "after Resume the timer can no longer win the level";
  EXPECT_EQ(r.timer().RemainingTime, 0.0f);
}

TEST(Timer, AfterTheLevelHasEndedTheCountGoesOnWithoutChangingTheStatus) {
  for (GAME_STATUS end : {GAME_STATUS::SUCCESS, GAME_STATUS::GAME_OVER}) {
    RaceTimer r(4);
    runGameTime(r.f.world(), 1);
    r.f.gm().gameStatus = end; // won at the finish or lost in a fight
    // Three more ticks bring the 4 s limit to zero, where only a level still in GAME_PLAY would be
    // won.
    runGameTime(r.f.world(), 3);
    EXPECT_EQ(r.shown(), "00:00") << nameOf(end);
    EXPECT_EQ(r.status(), end);
    EXPECT_FALSE(r.f.shown(SCREEN_NAME::LEVEL_COMPLETE)) << "the timer shows no screen";
  }
}

TEST(Timer, AFractionalTimeEndsBelowZeroWithoutWinning) {
  RaceTimer r(2.5f);
  // The ticks go 2.5, 1.5, 0.5, -0.5: zero itself is never hit, so there is no win, yet the count
  // stops.
  runGameTime(r.f.world(), 3);
  EXPECT_EQ(r.timer().RemainingTime, -0.5f);
  EXPECT_EQ(r.shown(), "00:00");
  EXPECT_EQ(r.status(), GAME_STATUS::GAME_PLAY);
  runGameTime(r.f.world(), 2);
  EXPECT_EQ(r.timer().RemainingTime, -0.5f) << "ended at the first value below zero";
}

TEST(Timer, NoTimeLeftAtTheStartEndsAtOnce) {
  GameFixture f([](engine::World& w) {
    auto& o = w.createObject("TimerText");
    o.addComponent<engine::Text>("--:--");
    o.addComponent<Timer>();
    w.createObject("Host").addComponent<engine::Component>();
  });
  f.gm().gameStatus = GAME_STATUS::GAME_PLAY;
  auto* host = f.world().findByName("Host")->getComponent<engine::Component>();
  // No level gives this timer a time, so the routine is started by hand, on another object as its
  // host. The label still reading "--:--" afterwards shows that not one tick was made.
  host->startRoutine(GameManager::TIMER->StartTime());
  runGameTime(f.world(), 3);
  EXPECT_EQ(GameManager::TIMER->GUITimer->text, "--:--");
  EXPECT_EQ(f.gm().gameStatus, GAME_STATUS::GAME_PLAY);
  EXPECT_FALSE(f.shown(SCREEN_NAME::LEVEL_COMPLETE));
}

TEST(Timer, ATimerThatGoesAwayEndsItsRoutineOnTheHost) {
  RaceTimer r(30);
  runGameTime(r.f.world(), 1);
  // The routine belongs to the host and outlives the timer, so it has to notice on waking that the
  // timer is gone and end without touching it or the status.
  r.f.world().destroy(r.timer().object());
  runGameTime(r.f.world(), 3); // the host's routine wakes to a timer that is gone
  EXPECT_FALSE(GameManager::TIMER);
  EXPECT_EQ(r.status(), GAME_STATUS::GAME_PLAY);
}

} // namespace
} // namespace rb::test
