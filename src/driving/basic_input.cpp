/*
 * Finds the vehicle root beside it on the first frame, then feeds it along two paths: gear presses
 * once per frame, axis values and held buttons once per fixed step.
 */
#include "driving/basic_input.h"

#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace rb {

void BasicInput::onFirstFrame() {
  vp = object().getComponent<engine::VehicleRoot>();
  if (!vp) world().log().warning("input on '" + object().name() + "' has no vehicle root beside it");
}

// No gear is asked for while game time stands still: it would change under a paused game.
void BasicInput::onFrame() {
  if (!vp || world().timeScale() <= 0) return;
  const engine::InputState& in = world().input();
  if (!upshiftButton.empty() && in.buttonPressed(upshiftButton)) vp->pressUpshift();
  if (!downshiftButton.empty() && in.buttonPressed(downshiftButton)) vp->pressDownshift();
}

void BasicInput::onFixedStep() {
  if (!vp) return;
  const engine::InputState& in = world().input();
  engine::VehicleRoot& v = *vp;
  // An unnamed input is skipped, not written as 0, so another writer's value stays. A named one is
  // written in every step, even at rest, and so overwrites what others set before it.
  if (!accelAxis.empty()) v.setAccel(in.axis(accelAxis));
  if (!brakeAxis.empty()) v.setBrake(in.axis(brakeAxis));
  if (!steerAxis.empty()) v.setSteer(in.axis(steerAxis));
  if (!ebrakeAxis.empty()) v.setEbrake(in.axis(ebrakeAxis));
  if (!boostButton.empty()) v.setBoost(in.buttonHeld(boostButton));
  if (!pitchAxis.empty()) v.setPitch(in.axis(pitchAxis));
  if (!yawAxis.empty()) v.setYaw(in.axis(yawAxis));
  if (!rollAxis.empty()) v.setRoll(in.axis(rollAxis));
  // The button's name is read as an axis here, apart from its press in onFrame.
  if (!upshiftButton.empty()) v.setUpshiftHold(in.axis(upshiftButton));
  if (!downshiftButton.empty()) v.setDownshiftHold(in.axis(downshiftButton));
}

} // namespace rb
