/*
 * Decides a race when a car enters the finish trigger. A tracker on the same object is told of
 * each racer's entry while the level is live, and any crossing other than a Finish ends the
 * handling there. Otherwise the status is set and the matching screen shown.
 */
#include "game_flow/race_level_complete.h"

#include "game_flow/game_manager.h"
#include "game_flow/race_tracker.h"
#include "game_flow/ui_manager.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"

namespace rb {

void RaceLevelComplete::onTriggerEnter(engine::Collider& other) {
  GameManager* gm = GameManager::Instance(world());
  // Checked before the lap is counted: a race being left keeps the laps it had.
  if (!gm || !gm->levelLive()) return;
  engine::SceneObject& entering = other.object();
  const bool player = entering.hasTag("Damage");
  if (!player && !entering.hasTag("RaceCar")) return;
  if (auto* tracker = object().getComponent<RaceTracker>()) {
    // The tagged collider may belong to a child object, while the tracker compares whole cars, so
    // the root is passed.
    if (tracker->lineCrossed(*entering.root()) != LapCounter::Crossing::Finish) return;
  }
  UIManager* ui = GameManager::UI.get();
  gm->gameStatus = player ? GAME_STATUS::SUCCESS : GAME_STATUS::GAME_OVER;
  if (ui) ui->Show(player ? SCREEN_NAME::LEVEL_COMPLETE : SCREEN_NAME::GAME_OVER);
}

} // namespace rb
