#pragma once

#include "game_flow/level.h"
#include "game_flow/ui_screen.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/graphic.h"

#include <cstdint>
#include <vector>

namespace rb {

class GameManager;

// The screen LEVEL_COMPLETE. When first shown in a load of the game scene it rates the time left on
// the level timer, stores the result, names the level, shows the time left and the score added,
// draws the earned stars in one by one and, 1 s later, asks for an interstitial advert.
class LevelComplete : public UIScreen {
public:
  std::vector<engine::Ref<engine::SceneObject>> stars; // the three star images, first star first
  engine::Ref<engine::Text> timeText;
  engine::Ref<engine::Text> scoreText;
  engine::Ref<engine::Text> levelNameText;
  std::vector<engine::Ref<Level>> levels; // index = level number - 1, for the name

  static constexpr double kAdvertDelay = 1.0;   // (s) game time after the rating
  static constexpr double kStarInterval = 0.35; // (s) game time before each earned star appears

  // Next level: time scale 1, click, currentLevel + 1, status GAME_PLAY, reload. The stored LEVEL is
  // not consulted; the win has already unlocked the next level, or it was an earlier one. After the
  // last level, level setup finds no such level and shows that every level is done.
  void OnNextButton();

protected:
  // Rating and storing, in this order: defeat flags cleared; levelStars and levelScore from the
  // remaining time; LEVEL raised by one when currentLevel >= LEVEL; TOTAL_SCORE + levelScore;
  // TOTAL_STARS rewritten with totalStars (always 0); the level's best stars raised if beaten; the
  // texts filled in; the star and advert routines started.
  void onFirstFrame() override;

private:
  engine::Routine advertAfterDelay();
  // The first levelStars stars, one every kStarInterval.
  engine::Routine revealStars(std::size_t count);
  void describe(const GameManager& gm, float remainingSeconds);

  std::int32_t totalStars = 0; // never assigned, so TOTAL_STARS is always rewritten 0
};

} // namespace rb
