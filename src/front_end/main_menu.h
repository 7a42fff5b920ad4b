#pragma once

#include <string>

#include "game_flow/ui_screen.h"
#include "platform/engine/scene_object.h"

namespace rb {

// The first menu: the player's star and score totals, and the way on to the garage and settings.
class MainMenu : public UIScreen {
public:
  engine::Ref<engine::SceneObject> ModePanel; // brought up over the garage at every Play
  std::string rateUsAddress;                  // this game's store page
  std::string moreGamesAddress;               // the maker's page on the store

  void OnPlayButton();
  void OnSettingsButton();
  void OnExitButton();
  void OnRateUsButton();
  void OnMoreGamesButton();
};

} // namespace rb
