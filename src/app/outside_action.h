#pragma once

#include "platform/engine/math.h"

#include <cstdint>
#include <string>

namespace rb::app {

// Something done to the game between two frames from outside its input: by a scenario script (an
// advert placement's answers, a stored value, the autopilot) or by the window (its new size).
// GameApp carries them out, so that a recording hears of each one and a replay does it again
// before the same frame.
struct OutsideAction {
  enum class Kind { AdReady, AdResult, Pref, Autopilot, ScreenSize, Notice };
  Kind kind = Kind::Pref;
  std::string name;       // the placement (AdReady, AdResult), the key (Pref) or the message (Notice)
  std::int32_t value = 0; // ready (AdReady), an engine::ShowResult (AdResult), the value (Pref), on (Autopilot)
  engine::Vec2 size{};    // the UI's screen size (ScreenSize, pixels)

  friend bool operator==(const OutsideAction&, const OutsideAction&) = default;
};

} // namespace rb::app
