#pragma once

#include "platform/engine/math.h"

namespace rb::engine {

// Process-wide settings of the vehicle layer.
struct VehicleGlobals {
  // The world's up direction: self-righting, the roll-over test and air drag are measured against it.
  static inline Vec3 worldUpDir{0, 1, 0};
};

} // namespace rb::engine
