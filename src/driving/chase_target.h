#pragma once

#include "platform/engine/component.h"

#include <memory>

namespace rb {

// Points the chase camera beside it at the car in play, the one tagged "Player", which only
// exists once level setup has chosen it.
class ChaseTarget : public engine::Component {
public:
  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }

protected:
  void onFirstFrame() override;
};

} // namespace rb
