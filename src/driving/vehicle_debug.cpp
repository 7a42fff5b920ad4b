#include "driving/vehicle_debug.h"

#include "game_flow/game_manager.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/vehicle/vehicle_damage.h"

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
void VehicleDebug::onActivate() {
  footing_.forget();
  root_ = object().getComponent<engine::VehicleRoot>();
}

void VehicleDebug::onFrame() {
  if (world().timeScale() <= 0) return;
  if (root_) footing_.note(object(), *root_);
  const engine::InputState& in = world().input();
  if (in.buttonPressed(kResetRotationButton)) startRoutine(ResetRotation());
  // One rescue of a fall at a time: it puts the car back on the ground at once.
  bool fallen = transform().position().y < fallLimit && !fallRescuePending_;
  if (in.buttonPressed(kResetPositionButton) || fallen) {
    if (fallen) fallRescuePending_ = true;
    startRoutine(ResetPosition());
  }
}

engine::Routine VehicleDebug::ResetRotation() {
  if (modeIs(world(), GAME_MODE::FreePlay) || modeIs(world(), GAME_MODE::RaceMode)) repair();
  co_await engine::waitFixedStep();
  rightInPlace();
}

engine::Routine VehicleDebug::ResetPosition() {
  repair();
  co_await engine::waitFixedStep();
  fallRescuePending_ = false;
  if (modeIs(world(), GAME_MODE::FreePlay)) {
    rescueCar(object(), spawnPos, spawnPos + engine::Vec3{0, 0.5f, 0}, Facing::along(spawnRot), spawnPos);
  } else {
    rightInPlace();
  }
}

void VehicleDebug::repair() {
  if (auto* damage = object().getComponent<engine::VehicleDamage>()) damage->repair();
}

void VehicleDebug::rightInPlace() {
  // Where it stands, unless that is on another car, a wall or below the floor: then the free
  // spot nearest to it.
  engine::Vec3 here = transform().position();
  engine::Vec3 aim = here.y < fallLimit && footing_.known() ? footing_.position() : here;
  rescueCar(object(), aim, aim + engine::Vec3{0, 0.5f, 0}, Facing::along(transform().forward()),
            here + engine::Vec3::up());
}

} // namespace rb
