#pragma once

#include "game_flow/level.h"
#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rb {

class GameManager;

// Level setup: at every load of the game scene it turns the game state into the main menu or into a
// level ready to drive, and then hosts the level timer's routine for the rest of the load.
class GameController : public engine::Component {
public:
  std::vector<engine::Ref<Level>> levels;                      // index = level number - 1
  std::vector<engine::Ref<engine::SceneObject>> vehicles;      // garage order; index = car number - 1
  std::vector<engine::Ref<engine::SceneObject>> EnemyVehicles; // levels 1, 2, 3, and 4 onward

  // Index in EnemyVehicles of the enemy car of a fight-mode level (counted from 1).
  static std::size_t enemyIndexFor(std::int32_t level) {
    return level >= 4 ? 3 : static_cast<std::size_t>(level > 1 ? level - 1 : 0);
  }

protected:
  // The setup, in this order: the level's enemy car (fight mode), levelStars cleared, then for
  // BEGIN the main menu; for GAME_PLAY the HUD shown (which creates the timer and so registers it),
  // the chosen car, the chosen level, the timer set and started (not in free play), and the loading
  // screen shown last. A level or car number that the scene does not hold turns the setup into the
  // main menu with status BEGIN, with a warning naming it. A level number past the last (Next on the
  // last level) means every level is done: currentLevel goes back to the last level, the status to
  // BEGIN, and the screen ALL_LEVELS_DONE takes the main menu's place.
  void onFirstFrame() override;

private:
  // Whether currentLevel lies past the last level; if so it is put back and the status is BEGIN.
  bool pastTheLastLevel(GameManager& gm);
  // Whether currentLevel and selectedVehicle name a level and a car of this scene; warns if not.
  bool choiceIsInScene(const GameManager& gm);
  void activateEnemy(std::int32_t level);
  void startLevelTimer(float seconds, std::int32_t levelNumber);
};

} // namespace rb
