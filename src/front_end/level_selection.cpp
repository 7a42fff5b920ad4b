/*
 * Shows the player's progress on the level buttons and starts the level pressed. Each activation
 * reads the store afresh, switching off the locks of reached levels and switching on the earned
 * stars. A press checks the store again rather than the overlay, then records the level and status
 * in the game manager before reloading the scene.
 */
#include "front_end/level_selection.h"

#include "game_base/preferences.h"
#include "game_flow/game_manager.h"
#include "game_flow/ui_manager.h"
#include "platform/engine/world.h"

#include <string>

namespace rb {

void LevelSelection::onActivate() {
  const StoredValues stored(world());
  // Level 1's button is never touched: level 1 is always playable.
  const int unlocked = stored.unlockedLevel();
  // Button k belongs to level k + 1, so with 3 unlocked, k runs over 1 and 2 and opens levels 2
  // and 3. The size test stops a stored level beyond the last button.
  for (int k = 1; k < unlocked && static_cast<std::size_t>(k) < locks.size(); ++k) unlock(static_cast<std::size_t>(k));
  for (std::size_t i = 0; i < locks.size(); ++i) {
    showStars(i, stored.levelStars(static_cast<int>(i) + 1));
  }
}

void LevelSelection::unlock(std::size_t button) {
  engine::SceneObject* b = locks[button].get();
  engine::SceneObject* lock = b ? b->childAt(kLockChild) : nullptr;
  if (!lock) {
    world().log().warning("level button " + std::to_string(button + 1) + " has no lock overlay");
    return;
  }
  lock->setActive(false);
}

void LevelSelection::showStars(std::size_t button, int stars) {
  engine::SceneObject* b = locks[button].get();
  engine::SceneObject* row = b ? b->findChild(kStarsChild) : nullptr;
  if (!row) {
    world().log().warning("level button " + std::to_string(button + 1) + " has no Stars child");
    return;
  }
  // Guards the child lookups below; a count too large for the row lights no further star rather
  // than as many as fit.
  if (stars > static_cast<int>(row->childCount())) {
    world().log().warning("level " + std::to_string(button + 1) + " has " + std::to_string(stars) +
                          " stars stored but only " + std::to_string(row->childCount()) + " star images");
    return;
  }
  for (int s = 0; s < stars; ++s) row->child(static_cast<std::size_t>(s)).setActive(true);
}

void LevelSelection::OnLevelButton(int level) {
  GameManager* gm = GameManager::Instance(world());
  if (!gm) return;
  gm->playButtonSound();
  // The click has already sounded by now, so a locked level is heard but changes no state.
  if (StoredValues(world()).unlockedLevel() < level) return;
  gm->currentLevel = level;
  gm->gameStatus = GAME_STATUS::GAME_PLAY;
  world().reloadScene();
}

void LevelSelection::OnBackButton() {
  GameManager::playButtonSound(world());
  if (UIManager* ui = GameManager::UI.get()) ui->Show(SCREEN_NAME::SELECTION_MENU);
}

} // namespace rb
