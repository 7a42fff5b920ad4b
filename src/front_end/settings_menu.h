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

  // A scheme or difficulty outside 1..3 is taken as 1, both for its label and for the next step,
  // so that what the label says and what a press does always agree.
  static constexpr int choiceInForce(int value) { return value >= 1 && value <= 3 ? value : 1; }
  static constexpr int nextChoice(int value) { return choiceInForce(value) % 3 + 1; }
  static constexpr std::string_view choiceLabel(const std::array<std::string_view, 3>& labels, int value) {
    return labels[static_cast<std::size_t>(choiceInForce(value) - 1)];
  }

  // Every button steps from the value in force, never from what a label says.
  void OnSoundButton();
  void OnMusicButton();
  void OnControlsButton();
  void OnModeButton();
  // Back to the main menu without a reload and without touching the game status.
  void OnMenuButton() override;

protected:
  // The labels are taken from the values in force at every showing: those outlive the screen, which
  // a reload builds anew.
  void onActivate() override;

private:
  void showValuesInForce();
};

} // namespace rb
