#pragma once

#include "platform/engine/component.h"

namespace rb {

// The finish trigger, on a trigger collider: the player's car (tag "Player") entering it while the
// level is being played wins the level.
class levelComplete : public engine::Component {
public:
  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }

protected:
  void onTriggerEnter(engine::Collider& other) override;
};

} // namespace rb
