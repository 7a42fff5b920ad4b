/*
 * Records the chosen mode, opens the garage and hides the panel, all through choose.
 */
#include "front_end/mode_selection.h"

#include "game_flow/game_manager.h"
#include "game_flow/ui_manager.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace rb {

void ModeSelection::OnFightMode() { choose(GAME_MODE::FightMode); }

void ModeSelection::OnRaceMode() { choose(GAME_MODE::RaceMode); }

void ModeSelection::OnFreeMode() { choose(GAME_MODE::FreePlay); }

void ModeSelection::choose(GAME_MODE mode) {
  if (GameManager* gm = GameManager::Instance(world())) {
    gm->playButtonSound();
    // Set before the garage is shown, because its activation reads the mode to decide which cars
    // are available. Without a game manager the garage still opens, with no mode recorded.
    gm->gameMode = mode;
  }
  if (UIManager* ui = GameManager::UI.get()) ui->Show(SCREEN_NAME::SELECTION_MENU);
  object().setActive(false);
}

} // namespace rb
