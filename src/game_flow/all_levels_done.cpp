/*
 * Looks up the current level's name at each activation, leaving the label untouched without a
 * manager, and opens level selection from its button.
 */
#include "game_flow/all_levels_done.h"

#include "game_flow/game_manager.h"
#include "game_flow/ui_manager.h"

namespace rb {

void AllLevelsDone::onActivate() {
  const GameManager* gm = GameManager::Instance(world());
  if (engine::Text* name = levelNameText.get(); name && gm) name->text = levelNameOf(levels, gm->currentLevel);
}

void AllLevelsDone::OnLevelsButton() {
  GameManager::playButtonSound(world());
  if (UIManager* ui = GameManager::UI.get()) ui->Show(SCREEN_NAME::LEVEL_SELECTION);
}

} // namespace rb
