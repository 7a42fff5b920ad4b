#include "driving/vehicle_debug.h"

#include "game_flow/game_manager.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/vehicle_damage.h"
#include "platform/vehicle/vehicle_globals.h"

namespace rb {

namespace {

// Without a game state (a bare scene) the car counts as in no mode that repairs on every reset.
bool modeIs(engine::World& world, GAME_MODE mode) {
  GameManager* gm = GameManager::Instance(world);
  return gm && gm->gameMode == mode;
}

} // namespace

// A car is not rescued while game time stands still (under the pause screen), where the keys
// still reach the rescue buttons: it would move or be mended under a paused game.
void VehicleDebug::onFrame() {
  if (world().timeScale() <= 0) return;
  const engine::InputState& in = world().input();
  if (in.buttonPressed(kResetRotationButton)) startRoutine(ResetRotation());
  if (in.buttonPressed(kResetPositionButton) || transform().position().y < fallLimit) startRoutine(ResetPosition());
}

engine::Routine VehicleDebug::ResetRotation() {
  if (modeIs(world(), GAME_MODE::FreePlay) || modeIs(world(), GAME_MODE::RaceMode)) repair();
  co_await engine::waitFixedStep();
  rightInPlace();
}

engine::Routine VehicleDebug::ResetPosition() {
  repair();
  if (modeIs(world(), GAME_MODE::FreePlay)) {
    transform().setPosition(spawnPos);
    co_await engine::waitFixedStep();
    transform().setRotation(engine::Quat::lookRotation(spawnRot, engine::VehicleGlobals::worldUpDir));
    stopMoving();
  } else {
    co_await engine::waitFixedStep();
    rightInPlace();
  }
}

void VehicleDebug::repair() {
  if (auto* damage = object().getComponent<engine::VehicleDamage>()) damage->repair();
}

void VehicleDebug::rightInPlace() {
  engine::Transform& t = transform();
  t.setRotation(engine::Quat::euler(0, t.eulerAngles().y, 0));
  t.setPosition(t.position() + engine::Vec3::up());
  stopMoving();
}

void VehicleDebug::stopMoving() {
  if (auto* body = object().getComponent<engine::RigidBody>()) {
    body->velocity = engine::Vec3::zero();
    body->angularVelocity = engine::Vec3::zero();
  }
}

} // namespace rb
