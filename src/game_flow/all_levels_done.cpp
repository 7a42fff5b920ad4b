#include "game_flow/all_levels_done.h"

#include "game_flow/game_manager.h"
#include "game_flow/ui_manager.h"

namespace rb {

void AllLevelsDone::OnLevelsButton() {
  GameManager::playButtonSound(world());
  if (UIManager* ui = GameManager::UI.get()) ui->Show(SCREEN_NAME::LEVEL_SELECTION);
}

} // namespace rb
