#pragma once

#include "platform/engine/component.h"

#include <memory>

namespace rb {

// A display that goes away by itself: each activation hides its object again after `seconds` of
// game time (the "GO!" of the race start).
class BriefDisplay : public engine::Component {
public:
  double seconds = 0.8; // (s) game time shown

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }

protected:
  void onActivate() override;

private:
  engine::Routine hideLater();
};

} // namespace rb
