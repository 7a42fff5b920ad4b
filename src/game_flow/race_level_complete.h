#pragma once

#include "platform/engine/component.h"

namespace rb {

// The race finish, on a trigger collider across the line where a lap starts and ends. While the
// level is being played, the player's car (its collider tagged "Damage") finishing wins the race
// and the rival car (tag "RaceCar") finishing loses it; whichever comes first changes the status
// and so silences the other. With a RaceTracker on the same object a car finishes only by crossing
// the line at the end of its last lap; without one, at its first entry.
class RaceLevelComplete : public engine::Component {
public:
  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }

protected:
  void onTriggerEnter(engine::Collider& other) override;
};

} // namespace rb
