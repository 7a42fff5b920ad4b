#pragma once

#include "platform/engine/component.h"

#include <memory>

namespace rb {

// Test keys for the game scene: M shows the main menu, S the garage. Only debug runs carry it.
class GameTest : public engine::Component {
public:
  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }

protected:
  void onFirstFrame() override;
  void onFrame() override;
};

} // namespace rb
