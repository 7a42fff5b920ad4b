#pragma once

#include <string>

#include "game_flow/ui_screen.h"
#include "platform/ui/graphic.h"

namespace rb {

// The first menu: the player's star and score totals, and the way on to the garage and settings.
class MainMenu : public UIScreen {
public:
  engine::Ref<engine::Text> totalStarsText;
  engine::Ref<engine::Text> totalScoreText;
  std::string rateUsAddress;    // this game's store page
  std::string moreGamesAddress; // the maker's page on the store

  void OnPlayButton();
  void OnSettingsButton();
  void OnExitButton();
  void OnRateUsButton();
  void OnMoreGamesButton();

protected:
  // The totals are taken once per load of the scene, so a purchase shows only after a reload.
  void onFirstFrame() override;

private:
  int totalStars = 0;
};

} // namespace rb
