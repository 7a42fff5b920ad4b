#pragma once

#include "game_flow/ui_screen.h"
#include "platform/ui/graphic.h"

namespace rb {

// The first menu: the player's star and score totals, and the way on to the garage and settings.
class MainMenu : public UIScreen {
public:
  engine::Ref<engine::Text> totalStarsText;
  engine::Ref<engine::Text> totalScoreText;

  void OnPlayButton();
  void OnSettingsButton();
  void OnExitButton();

protected:
  // The totals are taken once per load of the scene, so a purchase shows only after a reload.
  void onFirstFrame() override;

private:
  int totalStars = 0;
};

} // namespace rb
