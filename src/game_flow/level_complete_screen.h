#pragma once

#include "game_flow/ui_screen.h"
#include "platform/engine/scene_object.h"

#include <cstdint>
#include <vector>

namespace rb {

// The screen LEVEL_COMPLETE. When first shown in a load of the game scene it rates the time left on
// the level timer, stores the result and, 1 s later, asks for an interstitial advert.
class LevelComplete : public UIScreen {
public:
  std::vector<engine::Ref<engine::SceneObject>> stars; // the three star images, first star first

  static constexpr double kAdvertDelay = 1.0; // (s) game time after the rating

  // Next level: time scale 1, click, currentLevel + 1, status GAME_PLAY, reload. The stored LEVEL is
  // not consulted; the win has already unlocked the next level, or it was an earlier one.
  void OnNextButton();

protected:
  // Rating and storing, in this order: defeat flags cleared; levelStars and levelScore from the
  // remaining time; LEVEL raised by one when currentLevel >= LEVEL; the first levelStars stars shown;
  // TOTAL_SCORE + levelScore; TOTAL_STARS rewritten with totalStars (always 0); the level's best
  // stars raised if beaten; the advert routine started.
  void onFirstFrame() override;

private:
  engine::Routine advertAfterDelay();

  std::int32_t totalStars = 0; // never assigned, so TOTAL_STARS is always rewritten 0
};

} // namespace rb
