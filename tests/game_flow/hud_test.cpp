/*
 * Plays the in-game HUD, its pause screen and the pause on lost focus through a small scene, and
 * checks time scale, game status, active objects, clicks, advert requests and held sounds. The
 * scene builder fills the HUD's references and keeps its own pointers to the same objects; the
 * fixture then starts a level by showing the HUD and stepping a frame. From there the tests call
 * the button handlers directly and count frames of 1/60 s, since much of what they check hangs on
 * the exact frame in which a delay ends.
 */
#include "flow_scene.h"
#include "game_flow/background_pause.h"
#include "game_flow/game_pause.h"
#include "game_flow/game_play_ui.h"

#include "platform/audio/audio_system.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace rb::test {
namespace {

// The HUD with its overlays, layouts, five cameras and two objects per mode; the pause screen; the
// garage's car display; and the advertising manager.
struct HudScene {
  GamePlayUI* hud = nullptr;
  GamePause* pause = nullptr;
  AdsManager* ads = nullptr;
  engine::SceneObject* selectionScene = nullptr;
  // Kept apart from the HUD's own lists, so a test can shrink or empty those and still look at all
  // the objects.
  std::vector<engine::SceneObject*> cams, fight, race, free;

  // Makes n inactive objects, adds them to the component's list and returns them in the same
  // order, so an index means the same object in both. As they start inactive, one found active was
  // switched on later.
  static std::vector<engine::SceneObject*> objects(engine::World& w, engine::SceneObject* parent,
                                                   const std::string& name, int n,
                                                   std::vector<engine::Ref<engine::SceneObject>>& into) {
    std::vector<engine::SceneObject*> out;
    for (int i = 0; i < n; ++i) {
      auto& o = w.createObject(name + std::to_string(i), parent);
      o.setActive(false);
      into.emplace_back(&o);
      out.push_back(&o);
    }
    return out;
  }

  void build(engine::World& w) {
    hud = &replaceScreen<GamePlayUI>(w, SCREEN_NAME::GAME_PLAY, "GamePlayUI");
    engine::SceneObject& o = hud->object();
    auto child = [&](const char* name, bool active) {
      auto& c = w.createObject(name, &o);
      c.setActive(active);
      return engine::Ref<engine::SceneObject>(&c);
    };
    hud->Ins = child("Ins", false);
    // Steer starts shown and Arrow hidden; the controls button test swaps them from this state.
    hud->Steer = child("Steer", true);
    hud->Arrow = child("Arrow", false);
    hud->dangerSheet = child("DangerSheet", false);
    hud->TurnMessage = child("TurnMessage", false);
    selectionScene = &w.createObject("SelectionScene");
    hud->SelectionScene = *selectionScene;
    cams = objects(w, nullptr, "Camera", 5, hud->Cams);
    fight = objects(w, nullptr, "FightObject", 2, hud->FightModeObjects);
    race = objects(w, nullptr, "RaceObject", 2, hud->RaceModeObjects);
    free = objects(w, nullptr, "FreeObject", 2, hud->FreeModeObjects);
    pause = &replaceScreen<GamePause>(w, SCREEN_NAME::PAUSE, "GamePause");
    hud->pauseScreen = pause;
    ads = &addAdsManager(w);
    // Sits on an object of its own, not under the HUD, so hiding the HUD does not switch it off.
    // The cases that lose the focus while loading need that.
    auto& background = w.createObject("BackgroundPause").addComponent<BackgroundPause>();
    background.hud = hud;
    background.pauseScreen = pause;
    // Both sounds loop so that they are still playing after many frames. They differ only in being
    // spatial or not: a pause is expected to hold the spatial one and leave the other sounding.
    auto sound = [&](const char* name, bool spatial) {
      auto& s = w.createObject(name).addComponent<engine::AudioSource>();
      s.loop = true;
      s.spatial = spatial;
      s.play();
      return &s;
    };
    engineSound = sound("EngineSound", true);
    uiSound = sound("UiSound", false);
  }

  engine::AudioSource* engineSound = nullptr;
  engine::AudioSource* uiSound = nullptr;
};

struct HudFixture {
  HudScene scene;
  // Must stay below the scene: members are built in order of declaration, and the callback writes
  // into the scene.
  GameFixture f{[this](engine::World& w) { scene.build(w); }};

  // The level is set up and the loading screen gives way: the HUD is shown and starts at the next frame.
  void start(GAME_MODE mode, int level) {
    f.frames(1);
    f.gm().gameMode = mode;
    f.gm().currentLevel = level;
    f.gm().gameStatus = GAME_STATUS::BEGIN; // to see the start routine set it
    // A value other than the 300 the start routine sets, so that its change can be seen.
    f.world().setTargetFrameRate(60);
    f.ui().Show(SCREEN_NAME::GAME_PLAY);
    f.frames(1);
  }
  GamePlayUI& hud() { return *scene.hud; }
  GamePause& pause() { return *scene.pause; }
  engine::AudioSystem& audio() { return f.world().require<engine::AudioSystem>(); }
  // Everything that moves with game time stands still: the clock, the fixed steps, the sounds.
  void expectStandingStill(int frames) {
    // Both counters are read before the frames and compared exactly afterwards, since a held level
    // may not add even one small step.
    const double gameTime = f.world().gameTime();
    const auto fixedSteps = f.world().fixedStepCount();
    f.frames(frames);
    EXPECT_EQ(f.world().timeScale(), 0.0);
    EXPECT_EQ(f.world().gameTime(), gameTime);
    EXPECT_EQ(f.world().fixedStepCount(), fixedSteps);
    EXPECT_TRUE(audio().holds(*scene.engineSound));
    EXPECT_TRUE(audio().sounding(*scene.uiSound)) << "the UI's sounds play on";
  }
  // Reads the object's own flag, so an overlay counts as up even while the HUD above it is hidden.
  // The reference must not be empty.
  bool up(const engine::Ref<engine::SceneObject>& o) { return o->activeSelf(); }
  int activeCams() { return LevelScene::countActive(scene.cams); }
};

TEST(Hud, TheStartRoutinePutsTheLevelIntoPlay) {
  HudFixture x;
  x.start(GAME_MODE::RaceMode, 2);
  GameManager& g = x.f.gm();
  EXPECT_EQ(x.f.world().targetFrameRate(), 300);
  EXPECT_EQ(g.gameStatus, GAME_STATUS::GAME_PLAY);
  EXPECT_TRUE(g.showAdOnLevelSelection);
  EXPECT_FALSE(g.bg_sound->activeSelf()) << "the menu music is off";
  EXPECT_TRUE(x.scene.cams[0]->activeSelf());
  EXPECT_EQ(x.activeCams(), 1);
  EXPECT_FALSE(x.scene.selectionScene->activeSelf());
  EXPECT_EQ(x.hud().camIndex(), 0);
}

TEST(Hud, InstructionsAndModeObjectsComeAFewHundredthsLater) {
  struct Case {
    GAME_MODE mode;
    int level;
    // True only for fight mode at level 1: the other rows have another mode, another level or
    // both.
    bool instructions;
  };
  const Case cases[] = {
      {GAME_MODE::FightMode, 1, true}, {GAME_MODE::FightMode, 2, false}, {GAME_MODE::RaceMode, 1, false},
      {GAME_MODE::FreePlay, 1, false}, {GAME_MODE::RaceMode, 3, false},  {GAME_MODE::FreePlay, 5, false},
  };
  for (const Case& c : cases) {
    // A new fixture for each case, so the 0.2 time scale of the instructions does not reach the
    // next one.
    HudFixture x;
    x.start(c.mode, c.level);
    SCOPED_TRACE(testing::Message() << nameOf(c.mode) << " level " << c.level);
    x.f.frames(2); // 0.033 s after the start
    EXPECT_FALSE(x.up(x.hud().Ins));
    EXPECT_EQ(x.f.world().timeScale(), 1.0);
    EXPECT_EQ(LevelScene::countActive(x.scene.fight) + LevelScene::countActive(x.scene.race) +
                  LevelScene::countActive(x.scene.free),
              0);
    x.f.frames(1); // 0.05 s
    EXPECT_EQ(x.up(x.hud().Ins), c.instructions);
    EXPECT_EQ(x.f.world().timeScale(), c.instructions ? 0.2 : 1.0);
    // Each mode brings both of its own objects and none of the others', with or without
    // instructions.
    EXPECT_EQ(LevelScene::countActive(x.scene.fight), c.mode == GAME_MODE::FightMode ? 2 : 0);
    EXPECT_EQ(LevelScene::countActive(x.scene.race), c.mode == GAME_MODE::RaceMode ? 2 : 0);
    EXPECT_EQ(LevelScene::countActive(x.scene.free), c.mode == GAME_MODE::FreePlay ? 2 : 0);
  }
}

TEST(Hud, TheInstructionsButtonRestoresNormalSpeed) {
  HudFixture x;
  x.start(GAME_MODE::FightMode, 1);
  // 3 / 60 = 0.05 s, the frame in which the instructions come up and slow the game to 0.2.
  x.f.frames(3);
  ASSERT_TRUE(x.up(x.hud().Ins));
  x.hud().InsResume();
  EXPECT_EQ(x.f.world().timeScale(), 1.0);
  EXPECT_FALSE(x.up(x.hud().Ins));
  EXPECT_EQ(x.f.clicks(), 0);
}

TEST(Hud, TheCameraButtonCyclesOverTheFirstThreeOfFive) {
  HudFixture x;
  x.start(GAME_MODE::RaceMode, 1);
  // The start leaves camera 0 on, so the first press gives 1. Seven presses wrap round twice, and
  // cameras 3 and 4 have no turn.
  const int expected[] = {1, 2, 0, 1, 2, 0, 1};
  for (int cam : expected) {
    x.hud().OnCamButton();
    EXPECT_EQ(x.hud().camIndex(), cam);
    EXPECT_TRUE(x.scene.cams[static_cast<std::size_t>(cam)]->activeSelf());
    EXPECT_EQ(x.activeCams(), 1);
  }
  EXPECT_FALSE(x.scene.cams[3]->activeSelf() || x.scene.cams[4]->activeSelf());
  EXPECT_EQ(x.f.clicks(), 0) << "the camera button has no click";
}

TEST(Hud, TheCameraButtonWithFewerThanThreeCamerasCyclesOverThose) {
  HudFixture x;
  // Shortened before the start, so the start routine also runs with two cameras; from 0 the
  // presses give 1, 0, 1.
  x.hud().Cams.resize(2);
  x.start(GAME_MODE::RaceMode, 1);
  for (int cam : {1, 0, 1}) {
    x.hud().OnCamButton();
    EXPECT_EQ(x.hud().camIndex(), cam);
    EXPECT_TRUE(x.scene.cams[static_cast<std::size_t>(cam)]->activeSelf());
  }
  // With an empty list the press must return without indexing it; getting past this call is the
  // whole check.
  x.hud().Cams.clear();
  x.hud().OnCamButton(); // nothing to switch
}

TEST(Hud, TheControlsButtonSwapsTheSteeringLayouts) {
  HudFixture x;
  x.start(GAME_MODE::RaceMode, 1);
  x.hud().OnControlsButton();
  EXPECT_TRUE(x.up(x.hud().Arrow));
  EXPECT_FALSE(x.up(x.hud().Steer));
  x.hud().OnControlsButton();
  EXPECT_TRUE(x.up(x.hud().Steer));
  EXPECT_FALSE(x.up(x.hud().Arrow));
  EXPECT_EQ(x.f.clicks(), 2);

  // Two presses have brought Steer back, so hiding it leaves neither layout up to swap from.
  x.hud().Steer->setActive(false);
  x.hud().OnControlsButton();
  EXPECT_FALSE(x.up(x.hud().Steer)) << "with both hidden nothing changes";
  EXPECT_FALSE(x.up(x.hud().Arrow));
  EXPECT_EQ(x.f.clicks(), 3) << "but the click";
}

TEST(Hud, PauseHoldsTheLevelStillAndResumeGoesOnAtTheTimeScaleOfTheMoment) {
  struct Case {
    GAME_MODE mode;
    int level;
    double timeScale; // when paused
  };
  // The fight level is paused with its instructions up, at 0.2, and the race level at full speed,
  // so a resume that simply set 1 would fail the first case.
  const Case cases[] = {{GAME_MODE::FightMode, 1, 0.2}, {GAME_MODE::RaceMode, 1, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << nameOf(c.mode) << " at time scale " << c.timeScale);
    HudFixture x;
    x.start(c.mode, c.level);
    x.f.frames(3);
    ASSERT_EQ(x.f.world().timeScale(), c.timeScale);
    // Set back to 60 because the start routine would make it 300 again; the check after the resume
    // relies on this.
    x.f.world().setTargetFrameRate(60);
    x.hud().OnPauseButton();
    EXPECT_EQ(x.f.clicks(), 1);
    EXPECT_EQ(x.f.gm().gameStatus, GAME_STATUS::PAUSE);
    EXPECT_TRUE(x.scene.pause->object().activeSelf());
    EXPECT_FALSE(x.hud().object().activeSelf());
    x.expectStandingStill(30);

    x.pause().OnResumeButton();
    EXPECT_EQ(x.f.world().timeScale(), c.timeScale);
    EXPECT_EQ(x.f.gm().gameStatus, GAME_STATUS::GAME_PLAY);
    EXPECT_TRUE(x.hud().object().activeSelf());
    EXPECT_FALSE(x.scene.pause->object().activeSelf());
    EXPECT_FALSE(x.audio().holds(*x.scene.engineSound));
    EXPECT_EQ(x.up(x.hud().Ins), c.level == 1 && c.mode == GAME_MODE::FightMode) << "the overlay is as it was";
    x.f.frames(10);
    EXPECT_EQ(x.f.world().targetFrameRate(), 60) << "the start routine does not run a second time";
    EXPECT_EQ(x.f.world().timeScale(), c.timeScale);
  }
}

TEST(Hud, ASecondPauseWhilePausedChangesNothing) {
  HudFixture x;
  x.start(GAME_MODE::FightMode, 1);
  x.f.frames(3);
  x.hud().OnPauseButton();
  // Pausing again, by the pause screen or the HUD, must neither ask for another advert nor store
  // the time scale anew. It is 0 by now, and a resume to that would leave the level standing.
  x.pause().PauseLevel();
  x.hud().OnPauseButton();
  EXPECT_EQ(x.scene.ads->interstitialRequests(), 1);
  x.pause().OnResumeButton();
  EXPECT_EQ(x.f.world().timeScale(), 0.2) << "not the pause's own 0";
}

TEST(Hud, LeavingThePauseByAnyWayLetsGoOfWhatItHeld) {
  struct Case {
    const char* way;
    void (*leave)(HudFixture&);
    // Expected after leaving: Restart and Menu go to full speed, while merely showing another
    // screen gives back the 0.2 in force at the pause.
    double timeScale;
  };
  const Case cases[] = {
      {"Restart", [](HudFixture& x) { x.pause().OnRestartButton(); }, 1.0},
      {"Menu", [](HudFixture& x) { x.pause().OnMenuButton(); }, 1.0},
      {"another screen shown", [](HudFixture& x) { x.f.ui().Show(SCREEN_NAME::MAIN_MENU); }, 0.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    HudFixture x;
    x.start(GAME_MODE::FightMode, 1);
    x.f.frames(3);
    x.hud().OnPauseButton();
    c.leave(x);
    // Checked with no frame in between, so the release has to happen within the call that leaves.
    EXPECT_EQ(x.f.world().timeScale(), c.timeScale);
    EXPECT_FALSE(x.audio().sceneSoundsHeld());
    EXPECT_FALSE(x.pause().holdsLevel());
  }
}

TEST(Hud, APauseInTheFirstHundredthsStillBringsTheInstructionsAfterResume) {
  HudFixture x;
  x.start(GAME_MODE::FightMode, 1);
  // Uses up 1/60 s of the start delay. The 30 paused frames add nothing, as game time stands
  // still, and the two after the resume make it 3/60 = 0.05 s.
  x.f.frames(1);
  x.hud().OnPauseButton();
  x.f.frames(30);
  EXPECT_FALSE(x.up(x.hud().Ins));
  x.pause().OnResumeButton();
  EXPECT_EQ(x.f.world().timeScale(), 1.0);
  x.f.frames(2);
  EXPECT_TRUE(x.up(x.hud().Ins));
  EXPECT_EQ(x.f.world().timeScale(), 0.2);
  EXPECT_EQ(LevelScene::countActive(x.scene.fight), 2);
}

// Pauses the level in the per-frame steps of the first frame that reaches a game time, before the
// routines of that frame run.
class PauseAt : public engine::Component {
public:
  // The condition holds in every frame from the set time on, so the test empties this reference to
  // stop further pauses.
  engine::Ref<GamePause> pause;
  double at = 0;

protected:
  void onFrame() override {
    // The tolerance covers rounding in the summed game time. Without it the pause could slip to
    // the next frame, after the routine had already brought the instructions.
    if (pause && world().gameTime() + 1e-9 >= at) pause->PauseLevel();
  }
};

TEST(Hud, APauseInTheFrameTheStartDelayEndsHoldsTheInstructionsBackUntilResume) {
  HudFixture x;
  x.start(GAME_MODE::FightMode, 1);
  auto& pauser = x.f.world().createObject("Pauser").addComponent<PauseAt>();
  pauser.pause = x.scene.pause;
  // Counted from the frame in which the start routine began, so pause and end of delay meet in one
  // frame.
  pauser.at = x.f.world().gameTime() + GamePlayUI::kStartDelay;
  x.f.frames(4);
  ASSERT_TRUE(x.pause().holdsLevel());
  x.f.frames(30);
  EXPECT_EQ(x.f.world().timeScale(), 0.0);
  EXPECT_FALSE(x.up(x.hud().Ins));
  EXPECT_EQ(LevelScene::countActive(x.scene.fight), 0) << "nothing comes under the pause screen";
  // Has to come before the resume, or the next frame would pause the level again.
  pauser.pause = nullptr;
  x.pause().OnResumeButton();
  // One frame is enough, as the delay has already run out and only the pause held the rest back.
  x.f.frames(1);
  EXPECT_TRUE(x.up(x.hud().Ins));
  EXPECT_EQ(x.f.world().timeScale(), 0.2);
  EXPECT_EQ(LevelScene::countActive(x.scene.fight), 2);
}

// Frame by frame: whether the game has the focus, and the player's doing before that frame.
TEST(BackgroundPause, EachSpellInTheBackgroundPausesALevelInPlayOnce) {
  enum class Do { Nothing, Resume, ShowHud };
  struct Frame {
    bool focus;
    Do act;
    GAME_STATUS status; // after the frame
  };
  using S = GAME_STATUS;
  struct Case {
    const char* what;
    bool hudUp; // at the start; otherwise the level is loading
    std::vector<Frame> frames;
  };
  const Case cases[] = {
      {"lost while playing: paused, and it stays so when the focus comes back",
       true,
       {{true, Do::Nothing, S::GAME_PLAY},
        {false, Do::Nothing, S::PAUSE},
        {true, Do::Nothing, S::PAUSE},
        {true, Do::Nothing, S::PAUSE},
        {true, Do::Resume, S::GAME_PLAY}}},
      {"resumed in the background: plays on until the next spell",
       true,
       {{false, Do::Nothing, S::PAUSE},
        {false, Do::Resume, S::GAME_PLAY},
        {false, Do::Nothing, S::GAME_PLAY},
        {true, Do::Nothing, S::GAME_PLAY},
        {false, Do::Nothing, S::PAUSE}}},
      {"lost while loading: paused when the HUD comes up",
       false,
       {{false, Do::Nothing, S::GAME_PLAY}, {false, Do::ShowHud, S::PAUSE}, {true, Do::Nothing, S::PAUSE}}},
      {"lost and back while loading: nothing",
       false,
       {{false, Do::Nothing, S::GAME_PLAY}, {true, Do::ShowHud, S::GAME_PLAY}, {true, Do::Nothing, S::GAME_PLAY}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HudFixture x;
    if (c.hudUp) {
      x.start(GAME_MODE::RaceMode, 2);
      // Takes the level past its start delay before the first change of focus.
      x.f.frames(3);
    } else {
      x.f.frames(1);
      // The HUD has not been shown, so the status is set by hand. The first frame of these cases
      // then shows that this status alone, without the HUD up, brings no pause.
      x.f.gm().gameStatus = GAME_STATUS::GAME_PLAY;
      x.f.gm().gameMode = GAME_MODE::RaceMode;
    }
    int i = 0;
    for (const Frame& fr : c.frames) {
      SCOPED_TRACE(i++);
      // The focus changes first, then the player acts, then the frame runs. So a resume in the
      // background is followed by a frame still without focus, which must not pause again.
      x.f.world().input().setFocus(fr.focus);
      if (fr.act == Do::Resume) x.pause().OnResumeButton();
      if (fr.act == Do::ShowHud) x.f.ui().Show(SCREEN_NAME::GAME_PLAY);
      x.f.frames(1);
      EXPECT_EQ(x.f.gm().gameStatus, fr.status);
      // Ties the two together both ways: time stands at 0 exactly when the status is a pause.
      EXPECT_EQ(x.f.world().timeScale() == 0, fr.status == S::PAUSE);
    }
    // Only the resume button clicks. The second case pauses twice and resumes once, so it expects
    // 1.
    EXPECT_EQ(x.f.clicks(), static_cast<int>(std::count_if(c.frames.begin(), c.frames.end(),
                                                           [](const Frame& fr) { return fr.act == Do::Resume; })))
        << "a pause of its own makes no click";
  }
}

TEST(Hud, EveryPauseAsksForAnAdvert) {
  HudFixture x;
  x.start(GAME_MODE::RaceMode, 1);
  for (int i = 1; i <= 3; ++i) {
    x.hud().OnPauseButton();
    // Read before the next frame, so the request must be made within the press itself.
    EXPECT_EQ(x.scene.ads->interstitialRequests(), i);
    x.f.frames(5);
    x.pause().OnResumeButton();
    x.f.frames(5);
  }
  // Still three after the last resume and its frames, so resuming asks for none.
  EXPECT_EQ(x.scene.ads->interstitialRequests(), 3);
}

TEST(Hud, TheDangerSheetShowsForHalfASecondOnlyWhilePlaying) {
  HudFixture x;
  x.start(GAME_MODE::RaceMode, 1);
  // The sheet is up before a frame has passed, so the routine runs to its first wait as soon as it
  // is started.
  x.hud().startRoutine(x.hud().ShowDangerSheet());
  EXPECT_TRUE(x.up(x.hud().dangerSheet));
  // 29 / 60 = 0.483 s, just short of the half second; the next frame completes it.
  x.f.frames(29);
  EXPECT_TRUE(x.up(x.hud().dangerSheet));
  x.f.frames(1);
  EXPECT_FALSE(x.up(x.hud().dangerSheet));

  x.f.gm().gameStatus = GAME_STATUS::SUCCESS;
  x.hud().startRoutine(x.hud().ShowDangerSheet());
  EXPECT_FALSE(x.up(x.hud().dangerSheet));

  // The status is still a success here: hiding works outside play, though showing does not.
  x.hud().dangerSheet->setActive(true);
  x.hud().HideDangerSheet();
  EXPECT_FALSE(x.up(x.hud().dangerSheet));
}

TEST(Hud, TheMenuMusicStaysOffBackInTheMenus) {
  HudFixture x;
  x.start(GAME_MODE::RaceMode, 1);
  x.hud().OnMenuButton();
  x.f.frames(2);
  // Shows that the level has been left, so the music is not merely off because play goes on.
  EXPECT_EQ(x.f.gm().gameStatus, GAME_STATUS::BEGIN);
  EXPECT_FALSE(x.f.gm().bg_sound->activeSelf());
}

} // namespace
} // namespace rb::test
