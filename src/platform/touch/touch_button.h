#pragma once

#include "platform/touch/touch_control.h"

#include <memory>
#include <string>

namespace rb::engine {

// An on-screen button: the named touch-control button is held while a finger holds it. It is no
// UI Button, so it takes no pointer clicks and scenario taps never find it.
class TouchButton : public TouchControl {
public:
  std::string button;

  std::unique_ptr<Component> clone() const override { return cloneAs(*this); }
  void publish(ControlMix& mix) const override;
};

} // namespace rb::engine
