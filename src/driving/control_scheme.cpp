/*
 * Turns the controls choice held by the game state into enabled inputs on the car and a visible
 * layout on the HUD. Both read it through one helper, so they share its fallback. Pedal values are
 * copied to the setter without consulting the scheme.
 */
#include "driving/control_scheme.h"

#include "driving/basic_input.h"
#include "driving/mobile_input_get.h"
#include "game_flow/game_manager.h"
#include "platform/engine/world.h"
#include "platform/vehicle/mobile_input_setter.h"

namespace rb {

namespace {
constexpr std::int32_t kTilt = 1;
constexpr std::int32_t kArrows = 3;

std::int32_t chosenScheme(engine::World& world) {
  GameManager* gm = GameManager::Instance(world);
  // Without a game state tilt applies.
  return gm ? gm->controlsType : kTilt;
}
} // namespace

void ControlScheme::onActivate() {
  bool tilt = chosenScheme(world()) == kTilt;
  for (auto* c : object().getComponents<MobileInputGet>()) c->setEnabled(tilt);
  for (auto* c : object().getComponents<BasicInput>()) c->setEnabled(!tilt);
}

void ControlLayout::onCreate() {
  std::int32_t scheme = chosenScheme(world());
  // Any value but 1 and 3 shows the wheel, so an unknown scheme still gets a layout.
  if (auto* s = Steer.get()) s->setActive(scheme != kTilt && scheme != kArrows);
  if (auto* a = Arrow.get()) a->setActive(scheme == kArrows);
  if (auto* p = Pedals.get()) p->setActive(scheme == kTilt);
}

void TouchPedals::onFixedStep() {
  auto* setter = object().getComponent<engine::MobileInputSetter>();
  if (!setter) return;
  const engine::InputState& in = world().input();
  setter->setAccel(in.axis("Accelerate"));
  setter->setBrake(in.axis("Brake"));
  setter->setEbrake(in.axis("EBrake"));
  setter->setBoost(in.buttonHeld("Boost"));
}

} // namespace rb
