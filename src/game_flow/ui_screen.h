#pragma once

#include "game_flow/screen_name.h"
#include "platform/engine/component.h"

namespace rb {

// Base of every screen of the screen manager; carries the in-level Menu, Restart and Resume buttons.
class UIScreen : public engine::Component {
public:
  SCREEN_NAME Name = SCREEN_NAME::MAIN_MENU;
  bool isTimeScaleSetZero = false;

  void HideScreen();
  virtual void OnMenuButton();
  virtual void OnRestartButton();
  virtual void OnResumeButton();
};

} // namespace rb
