#pragma once

#include "platform/engine/world.h"

namespace rb::engine {

// Global audio state: the listener's pause, which silences every sound while set.
class AudioSystem : public System {
public:
  bool paused() const { return paused_; }
  void setPaused(bool paused) { paused_ = paused; }

private:
  bool paused_ = false;
};

} // namespace rb::engine
