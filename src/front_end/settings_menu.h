#pragma once

#include "game_flow/ui_screen.h"
#include "platform/ui/graphic.h"

#include <array>
#include <string_view>

namespace rb {

// Sound, music, control scheme and difficulty, kept only while the application runs.
class SettingsMenu : public UIScreen {
public:
  engine::Ref<engine::Text> musicText;
  engine::Ref<engine::Text> soundText;
  engine::Ref<engine::Text> controllerText;
  engine::Ref<engine::Text> modeText;

  // Indexed by value - 1.
  static constexpr std::array<std::string_view, 3> kControlLabels = {"Accelerometer", "Steering", "Arrows"};
  static constexpr std::array<std::string_view, 3> kDifficultyLabels = {"Easy", "Normal", "Hard"};

  // Sound and music toggle from the value in force, not from the label.
  void OnSoundButton();
  void OnMusicButton();
  // The scheme and the difficulty step from this screen's own counters, not from the game state.
  void OnControlsButton();
  void OnModeButton();
  // Back to the main menu without a reload and without touching the game status.
  void OnMenuButton() override;

protected:
  // Fixed labels: after a reload they may differ from the values in force until a button is pressed.
  void onFirstFrame() override;

private:
  int modeNumber = 1;
  int controllerNumber = 1;
};

} // namespace rb
