#pragma once

#include "game_flow/ui_screen.h"

namespace rb {

// The screen GAME_OVER. Every time it is shown it clears the defeat flags and, 1.5 s of game time
// later, asks for an interstitial advert (hidden sooner, it asks for none).
class GameOver : public UIScreen {
public:
  static constexpr double kAdvertDelay = 1.5; // (s) game time after the screen is shown

  // Sets time scale 1 and nothing else: a lost level has no next level.
  void OnNextButton();

protected:
  void onActivate() override;

private:
  engine::Routine advertAfterDelay();
};

} // namespace rb
