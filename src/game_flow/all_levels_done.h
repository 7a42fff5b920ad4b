#pragma once

#include "game_flow/level.h"
#include "game_flow/ui_screen.h"
#include "platform/ui/graphic.h"

#include <vector>

namespace rb {

// The screen ALL_LEVELS_DONE: shown by level setup instead of the main menu after Next on the last
// level. Its Levels button goes to level selection; its Menu button is UIScreen's. It names the
// level just finished.
class AllLevelsDone : public UIScreen {
public:
  engine::Ref<engine::Text> levelNameText;
  std::vector<engine::Ref<Level>> levels; // index = level number - 1, for the name

  void OnLevelsButton();

protected:
  void onActivate() override;
};

} // namespace rb
