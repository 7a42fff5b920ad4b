#pragma once

#include "platform/touch/touch_control.h"

#include <memory>
#include <string>

namespace rb::engine {

// A pedal: the named axis reads `value` while a finger holds it, 0 otherwise.
class TouchAxis : public TouchControl {
public:
  std::string axis;
  float value = 1;

  std::unique_ptr<Component> clone() const override { return cloneAs(*this); }
  void publish(ControlMix& mix) const override;
};

} // namespace rb::engine
