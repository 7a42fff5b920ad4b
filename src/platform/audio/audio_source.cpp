/*
 * Tracks whether a source plays and how often it was started; a one-shot only counts.
 */
#include "platform/audio/audio_source.h"

namespace rb::engine {

void AudioSource::play() {
  playing_ = true;
  ++playCount_;
}

void AudioSource::stop() { playing_ = false; }

void AudioSource::playOneShot() { ++playCount_; }

void AudioSource::onActivate() {
  if (playOnActivate) play();
}

} // namespace rb::engine
