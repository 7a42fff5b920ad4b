#pragma once

#include "game_flow/level.h"
#include "game_flow/ui_screen.h"
#include "platform/ui/graphic.h"

namespace rb {

// Covers the start of a level: its bar fills in 2 s of game time, then the gameplay screen shows.
// It names the level being loaded.
class LoadingScreen : public UIScreen {
public:
  engine::Ref<engine::Image> loadingBar;
  engine::Ref<engine::Text> levelNameText;
  std::vector<engine::Ref<Level>> levels; // index = level number - 1, for the name

  static constexpr float kFillPerSecond = 0.5f; // of the bar, per second of game time

protected:
  // Each showing starts from an empty bar, so every loading holds for the full 2 s.
  void onActivate() override;
  void onFrame() override;
};

} // namespace rb
