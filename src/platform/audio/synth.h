#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Building blocks for the sounds the game makes at start: tones, seeded noise, filters and the step
// from floating-point samples to PCM. Samples run at kClipSampleRate.
namespace rb::engine::synth {

using Signal = std::vector<float>; // samples, about -1..1

std::size_t sampleCount(double seconds);
double sampleTime(std::size_t index); // (s)
float noteHz(int midiNote);           // 69 is A4, 440 Hz

// Uniform white noise in -1..1; the same seed gives the same noise on every machine.
Signal whiteNoise(std::size_t count, std::uint64_t seed);

// Adds amplitude * sin(2 pi hz t + phase) over the whole signal.
void addTone(Signal& s, double hz, float amplitude, double phase = 0);

// One-pole low-pass. The looped form filters the signal as if it repeated without end, so that
// filtered noise made for a loop keeps no seam where it wraps.
void lowPass(Signal& s, float cutoffHz);
void lowPassLooped(Signal& s, float cutoffHz);

// Noise through a state-variable band-pass whose centre frequency follows `centreHz(progress)`,
// progress running 0..1 over the signal; `damping` 0..2, lower rings more.
Signal sweptBandNoise(std::size_t count, std::uint64_t seed, const std::function<float(float)>& centreHz,
                      float damping);

// Scaled so that the loudest sample sits at `peak` (0..1) of full scale, then rounded to 16 bits.
std::vector<std::int16_t> toPcm(const Signal& s, float peak);

} // namespace rb::engine::synth
