#pragma once

#include "platform/audio/audio_source.h"
#include "platform/engine/world.h"

namespace rb::engine {

// Global audio state: the listener's pause, which silences every sound while set; the mute of the
// sound effects, which leaves music playing; and the hold of the scene's sounds, which keeps each
// of them where it is while the game stands still, the UI's sounds and the music playing on.
class AudioSystem : public System {
public:
  bool paused() const { return paused_; }
  void setPaused(bool paused) { paused_ = paused; }
  bool effectsMuted() const { return effectsMuted_; }
  void setEffectsMuted(bool muted) { effectsMuted_ = muted; }
  bool sceneSoundsHeld() const { return sceneSoundsHeld_; }
  void setSceneSoundsHeld(bool held) { sceneSoundsHeld_ = held; }

  // Whether `s` waits where it is: a sound of the scene (heard from where its object is, not
  // music) while the scene's sounds are held.
  bool holds(const AudioSource& s) const { return sceneSoundsHeld_ && s.spatial && !s.isMusic; }
  // Whether `s` sounds now, should it have a clip to play: active and playing, neither held nor paused.
  bool sounding(const AudioSource& s) const { return s.isActive() && s.isPlaying() && !paused_ && !holds(s); }

  // The volume a source is heard at now.
  float audibleVolume(const AudioSource& s) const {
    if (paused_ || (effectsMuted_ && !s.isMusic)) return 0;
    return s.volume;
  }

private:
  bool paused_ = false;
  bool effectsMuted_ = false;
  bool sceneSoundsHeld_ = false;
};

} // namespace rb::engine
