#pragma once

#include "platform/engine/math.h"
#include "platform/engine/world_statics.h"

namespace rb::engine {

// Settings of the vehicle layer shared by every car; each world starts with the defaults.
struct VehicleGlobals {
  // The world's up direction: self-righting, the roll-over test and air drag are measured against it.
  static inline Vec3 worldUpDir{0, 1, 0};

  static void reset() { worldUpDir = {0, 1, 0}; }

private:
  static inline const bool registered_ = WorldStatics::add(&reset);
};

} // namespace rb::engine
