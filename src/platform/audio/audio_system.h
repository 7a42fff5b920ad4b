#pragma once

#include "platform/audio/audio_source.h"
#include "platform/engine/world.h"

namespace rb::engine {

// Global audio state: the listener's pause, which silences every sound while set, and the mute of
// the sound effects, which leaves music playing.
class AudioSystem : public System {
public:
  bool paused() const { return paused_; }
  void setPaused(bool paused) { paused_ = paused; }
  bool effectsMuted() const { return effectsMuted_; }
  void setEffectsMuted(bool muted) { effectsMuted_ = muted; }

  // The volume a source is heard at now.
  float audibleVolume(const AudioSource& s) const {
    if (paused_ || (effectsMuted_ && !s.isMusic)) return 0;
    return s.volume;
  }

private:
  bool paused_ = false;
  bool effectsMuted_ = false;
};

} // namespace rb::engine
