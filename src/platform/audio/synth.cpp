/*
 * Makes and shapes sounds as buffers of float samples at the clip sample rate. Noise and tones
 * supply the raw signal, the filters rework it in place, and toPcm() turns the result into 16-bit
 * samples. Levels before that last step are relative, since it scales by the loudest sample.
 */
#include "platform/audio/synth.h"

#include "platform/audio/sound_clip.h"
#include "platform/engine/random.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rb::engine::synth {

namespace {

// The share of the gap to the input that the filter closes with each sample: about 0.13 at 1000
// Hz.
float onePoleCoefficient(float cutoffHz) {
  return 1.0f - static_cast<float>(std::exp(-2.0 * std::numbers::pi * cutoffHz / kClipSampleRate));
}

} // namespace

std::size_t sampleCount(double seconds) {
  // Negative lengths become 0 first, as a negative count would turn huge in the unsigned type.
  return static_cast<std::size_t>(std::lround(std::max(seconds, 0.0) * kClipSampleRate));
}

double sampleTime(std::size_t index) { return static_cast<double>(index) / kClipSampleRate; }

// Note 69 is 440 Hz and 12 notes double it, so 81 gives 880 Hz.
float noteHz(int midiNote) { return static_cast<float>(440.0 * std::exp2((midiNote - 69) / 12.0)); }

Signal whiteNoise(std::size_t count, std::uint64_t seed) {
  Random random(seed);
  Signal s(count);
  for (float& v : s) v = static_cast<float>(random.unit() * 2 - 1);
  return s;
}

void addTone(Signal& s, double hz, float amplitude, double phase) {
  const double step = 2 * std::numbers::pi * hz / kClipSampleRate;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Adds to what is there, so several tones can be layered in one signal.
    s[i] += amplitude * static_cast<float>(std::sin(step * static_cast<double>(i) + phase));
  }
}

void lowPass(Signal& s, float cutoffHz) {
  const float a = onePoleCoefficient(cutoffHz);
  float y = 0;
  for (float& v : s) v = y += a * (v - y);
}

void lowPassLooped(Signal& s, float cutoffHz) {
  const float a = onePoleCoefficient(cutoffHz);
  // A first pass settles the filter on the end of the signal, which is what precedes the start
  // when it repeats.
  float y = 0;
  for (float v : s) y += a * (v - y);
  for (float& v : s) v = y += a * (v - y);
}

Signal sweptBandNoise(std::size_t count, std::uint64_t seed, const std::function<float(float)>& centreHz,
                      float damping) {
  Signal s = whiteNoise(count, seed);
  float low = 0;
  float band = 0;
  // Makes the sweep position run from 0 to exactly 1; a single sample would otherwise divide by
  // zero.
  const float last = count > 1 ? static_cast<float>(count - 1) : 1.0f;
  for (std::size_t i = 0; i < count; ++i) {
    // Kept well below a sixth of the sample rate, where this filter form stays stable.
    const float hz = std::clamp(centreHz(static_cast<float>(i) / last), 20.0f, kClipSampleRate / 8.0f);
    const float f = 2 * static_cast<float>(std::sin(std::numbers::pi * hz / kClipSampleRate));
    // The order matters: high needs the low just updated, and band needs that high. Less damping
    // makes the band ring more.
    low += f * band;
    const float high = s[i] - low - damping * band;
    band += f * high;
    s[i] = band;
  }
  return s;
}

std::vector<std::int16_t> toPcm(const Signal& s, float peak) {
  float loudest = 0;
  for (float v : s) loudest = std::max(loudest, std::abs(v));
  // With peak 0.5 and a loudest sample of 2, the gain is 8191.75 and that sample becomes 16384.
  // Silence gets gain 0 instead of a division by zero.
  const float gain = loudest > 0 ? std::clamp(peak, 0.0f, 1.0f) * 32767.0f / loudest : 0.0f;
  std::vector<std::int16_t> pcm(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    pcm[i] = static_cast<std::int16_t>(std::clamp(std::lround(s[i] * gain), -32767L, 32767L));
  }
  return pcm;
}

} // namespace rb::engine::synth
