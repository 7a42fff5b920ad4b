/*
 * Checks the settings screen: its labels, the stepping of control scheme and difficulty, the sound
 * and music toggles, and the way back to the main menu. The values live outside the screen, in the
 * game state and in the audio system's pause flag, and the labels only reflect them. Tests
 * therefore change those values behind the screen's back and then show it or press a button, to
 * prove that it works from the value in force. A scene reload brings a new screen, which has to
 * pick up the same values.
 */
#include "front_end/front_end_scene.h"
#include "platform/audio/audio_system.h"

#include <gtest/gtest.h>

namespace rb::test {
namespace {

struct Settings : FrontEndScene {
  Settings() {
    frames(1);
    ui().Show(SCREEN_NAME::SETTINGS);
    frames(1);
  }
  bool audioPaused() { return world().require<engine::AudioSystem>().paused(); }
};

TEST(Settings, LabelsShowTheValuesInForceAtEveryShowingAndAfterAReload) {
  struct Case {
    bool sound;
    bool paused;
    int scheme;
    int difficulty;
    const char* soundLabel;
    const char* musicLabel;
    const char* schemeLabel;
    const char* difficultyLabel;
  };
  // The music label is the opposite of the pause flag: paused reads OFF. Sound and pause are mixed
  // differently across the rows, so a label wired to the wrong flag shows up.
  const Case cases[] = {
      {true, false, 1, 1, "ON", "ON", "Accelerometer", "Easy"},
      {false, true, 3, 2, "OFF", "OFF", "Arrows", "Normal"},
      {true, true, 2, 3, "ON", "OFF", "Steering", "Hard"},
      {false, false, 0, 7, "OFF", "ON", "Accelerometer", "Easy"}, // outside 1..3: taken as 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.schemeLabel);
    FrontEndScene f;
    f.frames(1);
    for (bool reloaded : {false, true}) {
      SCOPED_TRACE(reloaded ? "after a reload" : "first visit");
      f.gm().isSound = c.sound;
      f.gm().controlsType = c.scheme;
      f.gm().mode = c.difficulty;
      // Set while another screen is up, because the labels are read at the Show that follows.
      f.world().require<engine::AudioSystem>().setPaused(c.paused);
      f.ui().Show(SCREEN_NAME::SETTINGS);
      EXPECT_EQ(f.text("SoundText"), c.soundLabel);
      EXPECT_EQ(f.text("MusicText"), c.musicLabel);
      EXPECT_EQ(f.text("ControllerText"), c.schemeLabel);
      EXPECT_EQ(f.text("ModeText"), c.difficultyLabel);
      f.ui().Show(SCREEN_NAME::MAIN_MENU);
      f.world().reloadScene();
      f.frames(1);
    }
  }
}

TEST(Settings, SchemeAndDifficultyStepFromTheValuesInForce) {
  struct Case {
    void (SettingsMenu::*button)();
    const char* label;
    // Pointing at the field lets one test body drive both the control scheme and the difficulty.
    std::int32_t GameManager::*field;
    std::vector<std::pair<std::string, int>> presses; // label and value after each press
  };
  const Case cases[] = {
      {&SettingsMenu::OnControlsButton,
       "ControllerText",
       &GameManager::controlsType,
       {{"Accelerometer", 1}, {"Steering", 2}, {"Arrows", 3}, {"Accelerometer", 1}}},
      {&SettingsMenu::OnModeButton,
       "ModeText",
       &GameManager::mode,
       {{"Easy", 1}, {"Normal", 2}, {"Hard", 3}, {"Easy", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Settings f;
    // The first press must wrap from 3 to 1. A screen stepping from a value it remembered when it
    // was shown could land elsewhere.
    f.gm().*c.field = 3; // from an earlier visit, set behind the screen's back
    int clicks = 0;
    for (const auto& [label, value] : c.presses) {
      SCOPED_TRACE(label);
      (f.settings->*c.button)();
      EXPECT_EQ(f.text(c.label), label);
      EXPECT_EQ(f.gm().*c.field, value);
      EXPECT_EQ(f.clicks(), ++clicks);
    }

    // A reload makes a new screen, which steps on from what the game state holds.
    f.gm().*c.field = 3;
    // The 3 is stored before the reload, so the expected 1 also requires the game state to outlive
    // the scene.
    f.world().reloadScene();
    f.frames(1);
    f.ui().Show(SCREEN_NAME::SETTINGS);
    (f.settings->*c.button)();
    EXPECT_EQ(f.gm().*c.field, 1);
    EXPECT_EQ(f.text(c.label), c.presses.front().first);
  }
}

TEST(SettingsChoice, StepsOneTwoThreeAndTakesAnythingElseAsOne) {
  // A value outside 1 to 3 counts as 1 and then steps on, so 0, 4 and -1 all give 2, whereas 3
  // wraps to 1.
  const std::pair<int, int> steps[] = {{1, 2}, {2, 3}, {3, 1}, {0, 2}, {4, 2}, {-1, 2}};
  for (auto [from, to] : steps) {
    SCOPED_TRACE(from);
    EXPECT_EQ(SettingsMenu::nextChoice(from), to);
  }
  EXPECT_EQ(SettingsMenu::choiceLabel(SettingsMenu::kControlLabels, 2), "Steering");
  EXPECT_EQ(SettingsMenu::choiceLabel(SettingsMenu::kDifficultyLabels, 9), "Easy");
}

TEST(Settings, SoundTogglesFromTheGameState) {
  struct Case {
    bool before;
    const char* label;
    bool after;
  };
  const Case cases[] = {{true, "OFF", false}, {false, "ON", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    Settings f;
    // Changed after the screen was shown, so the toggle must start from this value and not from
    // what the label says.
    f.gm().isSound = c.before;
    f.settings->OnSoundButton();
    EXPECT_EQ(f.clicks(), 1);
    EXPECT_EQ(f.text("SoundText"), c.label);
    EXPECT_EQ(f.gm().isSound, c.after);
  }
}

TEST(Settings, MusicTogglesTheGlobalPause) {
  struct Case {
    bool pausedBefore;
    std::vector<std::string> labels;
  };
  const Case cases[] = {{false, {"OFF", "ON"}}, {true, {"ON", "OFF"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pausedBefore);
    Settings f;
    f.world().require<engine::AudioSystem>().setPaused(c.pausedBefore);
    bool paused = c.pausedBefore;
    // Two presses bring the pause back to where it began, and both the label and the audio system
    // are checked after each.
    for (const std::string& label : c.labels) {
      f.settings->OnMusicButton();
      paused = !paused;
      EXPECT_EQ(f.text("MusicText"), label);
      EXPECT_EQ(f.audioPaused(), paused);
    }
    EXPECT_EQ(f.clicks(), 2);
  }
}

TEST(Settings, MenuGoesBackWithoutReloadOrStatusChange) {
  Settings f;
  // A status set on purpose, so that a button writing one of its own would be noticed.
  f.gm().gameStatus = GAME_STATUS::PAUSE;
  f.settings->OnMenuButton();
  EXPECT_EQ(f.clicks(), 1);
  EXPECT_FALSE(f.shown(SCREEN_NAME::SETTINGS));
  EXPECT_TRUE(f.shown(SCREEN_NAME::MAIN_MENU));
  EXPECT_EQ(f.gm().gameStatus, GAME_STATUS::PAUSE);
  // A reload would be counted after this frame, so loads staying at 1 shows that none was asked
  // for.
  f.frames(1);
  EXPECT_EQ(f.loads, 1);
}

} // namespace
} // namespace rb::test
