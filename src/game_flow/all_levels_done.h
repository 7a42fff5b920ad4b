#pragma once

#include "game_flow/ui_screen.h"

namespace rb {

// The screen ALL_LEVELS_DONE: shown by level setup instead of the main menu after Next on the last
// level. Its Levels button goes to level selection; its Menu button is UIScreen's.
class AllLevelsDone : public UIScreen {
public:
  void OnLevelsButton();
};

} // namespace rb
