#pragma once

#include "game_flow/ui_screen.h"

namespace rb {

// The screen PAUSE, shown over a running level (the time scale is left alone). It asks for an
// interstitial advert every time it is shown; its buttons are UIScreen's Resume, Restart and Menu.
class GamePause : public UIScreen {
protected:
  void onActivate() override;
};

} // namespace rb
