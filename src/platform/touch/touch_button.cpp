/*
 * Offers the named button, held or released, if a name is set.
 */
#include "platform/touch/touch_button.h"

#include "platform/touch/control_mix.h"

namespace rb::engine {

void TouchButton::publish(ControlMix& mix) const {
  if (!button.empty()) mix.offerButton(button, held());
}

} // namespace rb::engine
