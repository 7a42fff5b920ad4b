#pragma once

#include <cstdint>
#include <vector>

namespace rb::engine {

inline constexpr int kClipSampleRate = 44100; // (Hz)

// A sound as the audio device takes it: mono 16-bit PCM.
struct SoundClip {
  std::vector<std::int16_t> samples;
  int sampleRate = kClipSampleRate; // (Hz)
  // Made to repeat: its last sample runs on into its first without a seam.
  bool loops = false;

  double seconds() const { return static_cast<double>(samples.size()) / sampleRate; }
};

} // namespace rb::engine
