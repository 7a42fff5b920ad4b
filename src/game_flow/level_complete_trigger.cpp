/*
 * Turns the entry of an object tagged Player into a win: it sets the status, then shows the result
 * screen. Without a registered UIManager the status still changes.
 */
#include "game_flow/level_complete_trigger.h"

#include "game_flow/game_manager.h"
#include "game_flow/ui_manager.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"

namespace rb {

void levelComplete::onTriggerEnter(engine::Collider& other) {
  if (!other.object().hasTag("Player")) return;
  GameManager* gm = GameManager::Instance(world());
  if (!gm || !gm->levelLive()) return;
  gm->gameStatus = GAME_STATUS::SUCCESS;
  if (UIManager* ui = GameManager::UI.get()) ui->Show(SCREEN_NAME::LEVEL_COMPLETE);
}

} // namespace rb
