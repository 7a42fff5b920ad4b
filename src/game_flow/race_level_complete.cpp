#include "game_flow/race_level_complete.h"

#include "game_flow/game_manager.h"
#include "game_flow/ui_manager.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"

namespace rb {

void RaceLevelComplete::onTriggerEnter(engine::Collider& other) {
  GameManager* gm = GameManager::Instance(world());
  if (!gm || gm->gameStatus != GAME_STATUS::GAME_PLAY) return;
  const engine::SceneObject& entering = other.object();
  UIManager* ui = GameManager::UI.get();
  if (entering.hasTag("Damage")) {
    gm->gameStatus = GAME_STATUS::SUCCESS;
    if (ui) ui->Show(SCREEN_NAME::LEVEL_COMPLETE);
  } else if (entering.hasTag("RaceCar")) {
    gm->gameStatus = GAME_STATUS::GAME_OVER;
    if (ui) ui->Show(SCREEN_NAME::GAME_OVER);
  }
}

} // namespace rb
