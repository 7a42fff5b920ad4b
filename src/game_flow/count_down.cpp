/*
 * Runs the start sequence as one routine begun at the first frame: it shows the child displays in
 * turn, then lets both cars go and hides its own object. No wait separates the two releases, so
 * neither car gets a head start. A missing display or race car is logged and passed over, and the
 * sequence still runs to its end.
 */
#include "game_flow/count_down.h"

#include "game_flow/game_manager.h"
#include "game_flow/player.h"
#include "platform/engine/world.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/vehicle_root.h"

#include <string>

namespace rb {

void CountDown::onFirstFrame() { startRoutine(StartTime()); }

engine::Routine CountDown::StartTime() {
  for (int i = 0; i < kDisplays; ++i) {
    if (engine::SceneObject* display = object().childAt(static_cast<std::size_t>(i))) {
      display->setActive(true);
    } else {
      // The wait below is kept even for a missing display, so the release still comes after three
      // steps.
      world().log().warning("count-down '" + object().name() + "' has no display " + std::to_string(i));
    }
    co_await engine::waitSeconds(kStepSeconds);
  }
  if (engine::SceneObject* view = RaceView.get()) view->setActive(false);
  releaseCar();
  // Level setup holds the player's car on the grid with the rival, so a jump start gains nothing.
  if (Player* player = GameManager::player.get()) {
    if (auto* root = player->object().getComponent<engine::VehicleRoot>()) root->held = false;
  }
  if (engine::SceneObject* go = GoView.get()) go->setActive(true);
  object().setActive(false);
}

void CountDown::releaseCar() {
  engine::SceneObject* car = RaceCar.get();
  engine::RigidBody* body = car ? car->getComponent<engine::RigidBody>() : nullptr;
  if (!body) {
    world().log().warning("count-down '" + object().name() + "' has no race car with a rigid body to release");
    return;
  }
  body->isKinematic = false;
}

} // namespace rb
