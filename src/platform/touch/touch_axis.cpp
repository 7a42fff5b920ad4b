/*
 * Offers the pedal's value while held and 0 otherwise, if an axis is named.
 */
#include "platform/touch/touch_axis.h"

#include "platform/touch/control_mix.h"

namespace rb::engine {

void TouchAxis::publish(ControlMix& mix) const {
  if (!axis.empty()) mix.offerAxis(axis, held() ? value : 0.0f);
}

} // namespace rb::engine
