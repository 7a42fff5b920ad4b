#include "content/game_sounds.h"

#include "content/menu_music.h"
#include "platform/audio/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace rb::content {

namespace {

namespace synth = engine::synth;
using engine::kClipSampleRate;
using engine::SoundClip;

using synth::Signal;
constexpr double kTwoPi = 2 * std::numbers::pi;

// Loops last whole seconds and use whole-hertz frequencies only, so every tone ends on a whole
// period where the loop wraps.
constexpr double kShortLoop = 1.0; // (s)

void scaleToRms(Signal& s, float target) {
  double sum = 0;
  for (float v : s) sum += double(v) * v;
  const double rms = s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
  if (rms <= 0) return;
  const auto gain = static_cast<float>(target / rms);
  for (float& v : s) v *= gain;
}

void mixInto(Signal& into, const Signal& from, float gain) {
  for (std::size_t i = 0; i < into.size() && i < from.size(); ++i) into[i] += gain * from[i];
}

// Looped noise with its lows taken out: the looped low-pass subtracted from the noise.
Signal hissLooped(std::size_t n, std::uint64_t seed, float lowCutHz, float highCutHz) {
  Signal s = synth::whiteNoise(n, seed);
  synth::lowPassLooped(s, highCutHz);
  Signal lows = s;
  synth::lowPassLooped(lows, lowCutHz);
  for (std::size_t i = 0; i < n; ++i) s[i] -= lows[i];
  return s;
}

SoundClip pcm(const Signal& s, float peak, bool loops) { return {synth::toPcm(s, peak), kClipSampleRate, loops}; }

// A piston engine at pitch 1: harmonics of the firing frequency, an uneven half-order rumble, and
// intake noise that pulses with each firing. The motor raises the pitch with the revs.
SoundClip engineLoop() {
  constexpr double kFiring = 54; // (Hz)
  const std::size_t n = synth::sampleCount(kShortLoop);
  Signal s(n, 0.0f);
  constexpr std::array<float, 8> kHarmonics = {1.0f, 0.7f, 0.5f, 0.45f, 0.3f, 0.22f, 0.15f, 0.1f};
  for (std::size_t k = 0; k < kHarmonics.size(); ++k) {
    synth::addTone(s, kFiring * double(k + 1), kHarmonics[k], 0.7 * double(k));
  }
  synth::addTone(s, kFiring / 2, 0.4f);

  Signal intake = synth::whiteNoise(n, 11);
  synth::lowPassLooped(intake, 900);
  synth::lowPassLooped(intake, 900);
  scaleToRms(intake, 0.35f);
  for (std::size_t i = 0; i < n; ++i) {
    const double pulse = 0.5 + 0.5 * std::cos(kTwoPi * kFiring * synth::sampleTime(i));
    s[i] += intake[i] * static_cast<float>(0.3 + 0.9 * std::pow(pulse, 4));
  }
  // A little saturation roughens the tone as a real exhaust does; it bends the wave unevenly, so
  // the offset it leaves is taken out again.
  double sum = 0;
  for (float& v : s) {
    v = std::tanh(0.6f * v);
    sum += v;
  }
  const auto offset = static_cast<float>(sum / double(n));
  for (float& v : s) v -= offset;
  return pcm(s, 0.8f, true);
}

// An electric whine with a slow vibrato over a low hum and a breath of air.
SoundClip hoverLoop() {
  constexpr double kWhine = 330; // (Hz)
  constexpr double kVibrato = 5; // (Hz)
  constexpr double kDepth = 4;   // (Hz) swing of the whine
  const std::size_t n = synth::sampleCount(kShortLoop);
  Signal s(n, 0.0f);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = synth::sampleTime(i);
    const double phase = kTwoPi * kWhine * t + (kDepth / kVibrato) * std::sin(kTwoPi * kVibrato * t);
    s[i] = static_cast<float>(std::sin(phase) + 0.35 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase));
  }
  synth::addTone(s, 110, 0.45f);
  synth::addTone(s, 220, 0.15f, 1.0);
  Signal air = hissLooped(n, 23, 600, 2500);
  synth::lowPassLooped(air, 2500);
  scaleToRms(air, 0.08f);
  mixInto(s, air, 1.0f);
  return pcm(s, 0.7f, true);
}

// The roar of the booster: dark rumbling noise, a hiss above it and a flutter.
SoundClip boostLoop() {
  constexpr double kLength = 2.0; // (s) longer than the engine's, so the noise repeats less plainly
  constexpr double kFlutter = 9;  // (Hz)
  const std::size_t n = synth::sampleCount(kLength);
  Signal roar = synth::whiteNoise(n, 31);
  synth::lowPassLooped(roar, 700);
  synth::lowPassLooped(roar, 700);
  scaleToRms(roar, 0.5f);
  Signal hiss = hissLooped(n, 37, 1500, 5000);
  synth::lowPassLooped(hiss, 6000);
  scaleToRms(hiss, 0.12f);
  Signal s(n, 0.0f);
  synth::addTone(s, 45, 0.25f);
  for (std::size_t i = 0; i < n; ++i) {
    const auto flutter = static_cast<float>(1 + 0.25 * std::sin(kTwoPi * kFlutter * synth::sampleTime(i)));
    s[i] += flutter * (roar[i] + hiss[i]);
  }
  return pcm(s, 0.75f, true);
}

// A whoosh whose band rises from 250 Hz to 4 kHz, swelling and then fading out.
SoundClip boostStart() {
  const std::size_t n = synth::sampleCount(0.8);
  Signal s = synth::sweptBandNoise(
      n, 41, [](float p) { return 250 * std::pow(16.0f, p); }, 0.5f);
  for (std::size_t i = 0; i < n; ++i) {
    const float p = float(i) / float(n - 1);
    const float env = p < 0.7f ? std::pow(p / 0.7f, 1.5f) : std::pow(std::cos((p - 0.7f) / 0.3f * 1.5707964f), 2.0f);
    s[i] *= env;
  }
  return pcm(s, 0.7f, false);
}

// The boost dying away: a band falling from 3 kHz to 200 Hz after a quick onset.
SoundClip boostEnd() {
  const std::size_t n = synth::sampleCount(0.7);
  Signal s = synth::sweptBandNoise(
      n, 43, [](float p) { return 3000 * std::pow(200.0f / 3000.0f, p); }, 0.5f);
  for (std::size_t i = 0; i < n; ++i) {
    const float p = float(i) / float(n - 1);
    const float onset = std::min(1.0f, p / 0.02f);
    s[i] *= onset * (1 - p) * (1 - p);
  }
  return pcm(s, 0.6f, false);
}

// A button's tick: a short high tone with a little noise, gone within a few milliseconds.
SoundClip click() {
  constexpr double kAttack = 0.0003; // (s)
  constexpr double kDecay = 0.004;   // (s) time constant
  const std::size_t n = synth::sampleCount(0.035);
  Signal noise = synth::whiteNoise(n, 53);
  Signal s(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = synth::sampleTime(i);
    const double env = std::min(1.0, t / kAttack) * std::exp(-t / kDecay);
    s[i] = static_cast<float>(env * (0.75 * std::sin(kTwoPi * 1900 * t) + 0.25 * noise[i]));
  }
  return pcm(s, 0.6f, false);
}

// Sparse clicks at seeded places, about `perSecond` of them, each a single sample of random size:
// the grit of metal dragged over concrete and of debris falling.
Signal crackle(std::size_t n, std::uint64_t seed, double perSecond) {
  Signal dice = synth::whiteNoise(n, seed);
  Signal sizes = synth::whiteNoise(n, seed + 1);
  Signal s(n, 0.0f);
  const double chance = perSecond / kClipSampleRate;
  for (std::size_t i = 0; i < n; ++i) {
    if (0.5 * (double(dice[i]) + 1) < chance) s[i] = sizes[i];
  }
  return s;
}

// Inharmonic partials of struck sheet metal, each dying away at its own rate.
void addRing(Signal& s, const std::vector<std::array<double, 3>>& partials) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = synth::sampleTime(i);
    double v = 0;
    for (const auto& [hz, amplitude, decay] : partials)
      v += amplitude * std::exp(-t / decay) * std::sin(kTwoPi * hz * t);
    s[i] += static_cast<float>(v);
  }
}

// A bump: a dull thud of the body panels with a short knock on top.
SoundClip hitLight() {
  const std::size_t n = synth::sampleCount(0.35);
  Signal knock = synth::whiteNoise(n, 61);
  synth::lowPass(knock, 2500);
  Signal s(n, 0.0f);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = synth::sampleTime(i);
    // The thud falls in pitch as the panel settles.
    const double thud = std::sin(kTwoPi * (95 * t - 60 * t * t)) * std::exp(-t / 0.06);
    const double onset = std::min(1.0, t / 0.0015);
    s[i] = static_cast<float>(onset * (0.9 * thud + 0.7 * knock[i] * std::exp(-t / 0.015)));
  }
  addRing(s, {{{310, 0.12, 0.05}, {740, 0.08, 0.04}}});
  return pcm(s, 0.55f, false);
}

// A hard hit: a crunch of bright noise, a deep boom and metal ringing on after it.
SoundClip hitHeavy() {
  const std::size_t n = synth::sampleCount(0.9);
  Signal crunch = synth::whiteNoise(n, 67);
  synth::lowPass(crunch, 6000);
  Signal grit = crackle(n, 71, 900);
  synth::lowPass(grit, 4000);
  Signal s(n, 0.0f);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = synth::sampleTime(i);
    const double boom = std::sin(kTwoPi * (70 * t - 25 * t * t)) * std::exp(-t / 0.12);
    const double onset = std::min(1.0, t / 0.002);
    s[i] = static_cast<float>(
        onset * (1.0 * boom + 0.8 * crunch[i] * std::exp(-t / 0.05) + 2.5 * grit[i] * std::exp(-t / 0.18)));
  }
  addRing(s, {{{523, 0.18, 0.25}, {1187, 0.14, 0.18}, {1934, 0.1, 0.12}, {2871, 0.07, 0.09}}});
  return pcm(s, 0.8f, false);
}

// Metal dragged along a wall or another car: a band of hiss, grit and a faint squeal, made to loop.
SoundClip scrapeLoop() {
  const std::size_t n = synth::sampleCount(2.0);
  Signal s = hissLooped(n, 73, 700, 5000);
  scaleToRms(s, 0.3f);
  Signal grit = crackle(n, 79, 400);
  synth::lowPassLooped(grit, 5000);
  scaleToRms(grit, 0.2f);
  mixInto(s, grit, 1.0f);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = synth::sampleTime(i);
    // The drag catches and lets go a few times a second.
    const double judder = 0.75 + 0.25 * std::sin(kTwoPi * 7 * t) * std::sin(kTwoPi * 3 * t);
    s[i] = static_cast<float>(s[i] * judder + 0.06 * std::sin(kTwoPi * 2300 * t + 0.4 * std::sin(kTwoPi * 5 * t)));
  }
  return pcm(s, 0.6f, true);
}

// Tyres sliding on tarmac: a wavering squeal with its overtones over a rush of air.
SoundClip skidLoop() {
  constexpr double kSqueal = 820; // (Hz)
  constexpr double kWaver = 6;    // (Hz)
  constexpr double kSwing = 25;   // (Hz)
  const std::size_t n = synth::sampleCount(kShortLoop);
  Signal s(n, 0.0f);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = synth::sampleTime(i);
    const double phase = kTwoPi * kSqueal * t + (kSwing / kWaver) * std::sin(kTwoPi * kWaver * t);
    const double swell = 0.8 + 0.2 * std::sin(kTwoPi * 2 * t);
    s[i] = static_cast<float>(swell * (std::sin(phase) + 0.4 * std::sin(2 * phase + 0.3) + 0.15 * std::sin(3 * phase)));
  }
  Signal air = hissLooped(n, 83, 1200, 6000);
  scaleToRms(air, 0.25f);
  mixInto(s, air, 1.0f);
  return pcm(s, 0.5f, true);
}

// A car wrecked for good: a big crash, a boom, glass and metal falling after it.
SoundClip wreck() {
  const std::size_t n = synth::sampleCount(2.0);
  Signal crash = synth::whiteNoise(n, 89);
  synth::lowPass(crash, 5000);
  Signal debris = crackle(n, 97, 250);
  Signal tinkle = debris;
  synth::lowPass(debris, 3000);
  for (std::size_t i = 0; i < n; ++i) tinkle[i] -= debris[i]; // the highs of the same falling bits
  Signal s(n, 0.0f);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = synth::sampleTime(i);
    const double boom = std::sin(kTwoPi * (48 * t - 8 * t * t)) * std::exp(-t / 0.35);
    const double onset = std::min(1.0, t / 0.003);
    const double falling = std::exp(-t / 0.6) * std::min(1.0, t / 0.15);
    s[i] = static_cast<float>(onset * (1.0 * boom + 0.9 * crash[i] * std::exp(-t / 0.18)) +
                              falling * (3.0 * debris[i] + 4.0 * tinkle[i]));
  }
  addRing(s, {{{389, 0.2, 0.5}, {977, 0.14, 0.35}, {1663, 0.1, 0.25}, {3217, 0.08, 0.15}}});
  return pcm(s, 0.85f, false);
}

} // namespace

std::vector<engine::SoundRecipe> gameSounds() {
  return {
      {"engine_loop", engineLoop},   {"hover_loop", hoverLoop}, {"boost_loop", boostLoop},
      {"boost_start", boostStart},   {"boost_end", boostEnd},   {"click", click},
      {"menu_music", makeMenuMusic}, {"hit_light", hitLight},   {"hit_heavy", hitHeavy},
      {"scrape_loop", scrapeLoop},   {"skid_loop", skidLoop},   {"wreck", wreck},
  };
}

} // namespace rb::content
