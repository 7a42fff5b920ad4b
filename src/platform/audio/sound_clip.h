#pragma once

#include <cstdint>
#include <string>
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

// One sound the game makes at start, under the name its AudioSources give as their clip. The
// backend may run `make` on a thread of its own, so it reads nothing but its own constants.
struct SoundRecipe {
  std::string name;
  SoundClip (*make)() = nullptr;
};

} // namespace rb::engine
