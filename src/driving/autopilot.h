#pragma once

#include "driving/boost_presser.h"
#include "driving/follow_ai.h"
#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"

#include <memory>
#include <utility>
#include <vector>

namespace rb {

// A driver for the player's car, for tests and demos; off until switched on. While on it drives
// the car through a FollowAI on the same car (added the first time it is needed), with the
// player's input components switched off; switched off, it gives the inputs back as they were and
// leaves the pedals and the wheel at rest. In a fight it hunts the active enemy car (tagged "Enemy1"
// to "Enemy4"); in a race and in free play it follows the level's waypoint chain from the active
// waypoint nearest ahead of the car. With nothing to drive to it holds the car on the e-brake.
class Autopilot : public engine::Component {
public:
  Autopilot() { setEnabled(false); }
  // A copy keeps only whether it is on; it finds or makes its own driver.
  Autopilot(const Autopilot& o) : engine::Component(o) {}

  void setOn(bool on) { setEnabled(on); }
  bool isOn() const { return enabled(); }

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }

protected:
  void onActivate() override;
  void onDeactivate() override;
  void onFixedStep() override;

private:
  FollowAI& driver(bool fight);
  bool inFight() const;
  engine::SceneObject* activeEnemy() const;
  engine::SceneObject* nearestWaypointAhead() const;
  void restInputs();
  // Boosts at a target far and straight ahead, as a player lines up a ram.
  void workBoost(const FollowAI& ai);

  engine::Ref<FollowAI> driver_;
  BoostPresser boost_;
  // The player's input components and whether each was enabled when the autopilot took over.
  std::vector<std::pair<engine::Ref<engine::Component>, bool>> heldInputs_;
};

} // namespace rb
