#pragma once

#include "game_flow/level.h"
#include "game_flow/ui_screen.h"
#include "platform/ui/graphic.h"

#include <string_view>
#include <vector>

namespace rb {

// Why a level was lost, as the game-over screen says it: a fight is lost by being wrecked, a race
// by the rival reaching the finish first. Free play cannot be lost and has no cause.
std::string_view lossCauseFor(GAME_MODE mode);

// The screen GAME_OVER. Every time it is shown it clears the defeat flags, names the level and the
// cause of the loss and, 1.5 s of game time later, asks for an interstitial advert (hidden sooner,
// it asks for none).
class GameOver : public UIScreen {
public:
  engine::Ref<engine::Text> causeText;
  engine::Ref<engine::Text> levelNameText;
  std::vector<engine::Ref<Level>> levels; // index = level number - 1, for the name

  static constexpr double kAdvertDelay = 1.5; // (s) game time after the screen is shown

  // Sets time scale 1 and nothing else: a lost level has no next level.
  void OnNextButton();

protected:
  void onActivate() override;

private:
  engine::Routine advertAfterDelay();
};

} // namespace rb
