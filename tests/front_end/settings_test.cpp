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
  bool audioPaused() { return world().ensureSystem<engine::AudioSystem>().paused(); }
};

TEST(Settings, FirstFrameShowsFixedLabelsWhateverIsInForce) {
  FrontEndScene f;
  f.frames(1);
  f.gm().isSound = false;
  f.gm().controlsType = 3;
  f.gm().mode = 2;
  f.world().ensureSystem<engine::AudioSystem>().setPaused(true);
  f.ui().Show(SCREEN_NAME::SETTINGS);
  f.frames(1);
  EXPECT_EQ(f.text("MusicText"), "ON");
  EXPECT_EQ(f.text("SoundText"), "ON");
  EXPECT_EQ(f.text("ControllerText"), "Accelerometer");
  EXPECT_EQ(f.text("ModeText"), "Easy");
}

TEST(Settings, SchemeAndDifficultyCycleFromTheScreensOwnCounters) {
  struct Case {
    void (SettingsMenu::*button)();
    const char* label;
    std::int32_t GameManager::*field;
    std::vector<std::pair<std::string, int>> presses; // label and value after each press
  };
  const Case cases[] = {
      {&SettingsMenu::OnControlsButton, "ControllerText", &GameManager::controlsType,
       {{"Steering", 2}, {"Arrows", 3}, {"Accelerometer", 1}, {"Steering", 2}}},
      {&SettingsMenu::OnModeButton, "ModeText", &GameManager::mode,
       {{"Normal", 2}, {"Hard", 3}, {"Easy", 1}, {"Normal", 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Settings f;
    f.gm().*c.field = 3; // from an earlier visit: not what the counter steps from
    int clicks = 0;
    for (const auto& [label, value] : c.presses) {
      SCOPED_TRACE(label);
      (f.settings->*c.button)();
      EXPECT_EQ(f.text(c.label), label);
      EXPECT_EQ(f.gm().*c.field, value);
      EXPECT_EQ(f.clicks(), ++clicks);
    }

    // A reload makes a new screen whose counter starts at 1 again.
    f.world().reloadScene();
    f.frames(1);
    f.ui().Show(SCREEN_NAME::SETTINGS);
    f.frames(1);
    (f.settings->*c.button)();
    EXPECT_EQ(f.gm().*c.field, 2);
  }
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
    f.world().ensureSystem<engine::AudioSystem>().setPaused(c.pausedBefore);
    bool paused = c.pausedBefore;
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
  f.gm().gameStatus = GAME_STATUS::PAUSE;
  f.settings->OnMenuButton();
  EXPECT_EQ(f.clicks(), 1);
  EXPECT_FALSE(f.shown(SCREEN_NAME::SETTINGS));
  EXPECT_TRUE(f.shown(SCREEN_NAME::MAIN_MENU));
  EXPECT_EQ(f.gm().gameStatus, GAME_STATUS::PAUSE);
  f.frames(1);
  EXPECT_EQ(f.loads, 1);
}

} // namespace
} // namespace rb::test
