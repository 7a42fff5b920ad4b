#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"

#include <memory>

namespace rb {

// Position setters for the per-update callbacks of value tweens: they place the component's own
// UI object at the tweened value.
class TweenTest : public engine::Component {
public:
  void UpdateScoreDisplay(engine::Vec2 newValue);
  void UpdateScoreDisplayY(float newValue);

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
};

} // namespace rb
