#pragma once

#include "game_flow/game_status.h"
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

protected:
  // What each of the three buttons does, in the order they keep: the time scale first, then the
  // click, then the status and the screen, and the reload last.
  void leaveTo(double timeScale, GAME_STATUS status, SCREEN_NAME screen, bool reload);
};

} // namespace rb
