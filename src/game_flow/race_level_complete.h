#pragma once

#include "platform/engine/component.h"

namespace rb {

// The race finish, on a trigger collider. While the level is being played, the player's car (its
// collider tagged "Damage") entering it wins the race and the rival car (tag "RaceCar") loses it;
// whichever comes first changes the status and so silences the other.
class RaceLevelComplete : public engine::Component {
public:
  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }

protected:
  void onTriggerEnter(engine::Collider& other) override;
};

} // namespace rb
