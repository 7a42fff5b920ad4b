#pragma once

#include "platform/engine/world_statics.h"
#include "platform/vehicle/stunt.h"

#include <vector>

namespace rb::engine {

// The stunt settings of the running level, shared by every car's stunt detection; each world starts
// without any.
struct StuntRules {
  static inline float driftScoreRate = 0;
  static inline float driftConnectDelay = 0; // (fixed steps) a drift goes on this long after the slide ends
  static inline float driftBoostAdd = 0;     // boost per metre of sideways slide
  static inline float jumpScoreRate = 0;     // score per second in the air
  static inline float jumpBoostAdd = 0;      // boost per jump
  static inline std::vector<Stunt> stunts;

  static void reset() {
    driftScoreRate = 0;
    driftConnectDelay = 0;
    driftBoostAdd = 0;
    jumpScoreRate = 0;
    jumpBoostAdd = 0;
    stunts.clear();
  }

private:
  static inline const bool registered_ = WorldStatics::add(&reset);
};

} // namespace rb::engine
