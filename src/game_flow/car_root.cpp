#include "game_flow/car_root.h"

#include "game_flow/game_manager.h"
#include "game_flow/ui_manager.h"
#include "platform/vehicle/vehicle_engine.h"

namespace rb {

void CarRoot::afterVehicleStep() {
  engine::VehicleEngine* e = engine();
  if (!e) return;
  GameManager* gm = GameManager::Instance(world());
  if (!gm || gm->gameStatus != GAME_STATUS::GAME_PLAY || gm->gameMode != GAME_MODE::FightMode) return;
  burnout *= e->health;
  if (auto* bar = HealthSlider.get()) bar->setFillAmount(e->health);
  // A level being left (Restart or Next were tapped this frame; the reload comes at its end) has
  // had its say: its wrecks must not end the level just started again.
  if (e->health > 0 || !gm->levelLive()) return;
  const std::string& tag = object().tag();
  if (tag == "Enemy1") {
    gm->Enemy1 = true;
  } else if (tag == "Enemy2") {
    gm->Enemy2 = true;
  } else if (tag == "Enemy3") {
    gm->Enemy3 = true;
  } else if (tag == "Enemy4") {
    gm->Enemy4 = true;
  } else {
    gm->gameStatus = GAME_STATUS::GAME_OVER;
    if (auto* ui = GameManager::UI.get()) ui->Show(SCREEN_NAME::GAME_OVER);
  }
}

} // namespace rb
