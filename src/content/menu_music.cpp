#include "content/menu_music.h"

#include "platform/audio/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <span>
#include <utility>

namespace rb::content {

namespace {

namespace synth = engine::synth;
using engine::kClipSampleRate;
using engine::SoundClip;

using synth::Signal;

constexpr double kBeat = 0.5; // (s) 120 beats a minute: a beat is a whole number of samples
constexpr int kBeatsPerBar = 4;
constexpr int kEighthsPerBar = 2 * kBeatsPerBar;

// C, G, Am, F, C, G, F, G: the last bar leads back to the first, where the ring closes.
constexpr std::array<int, 8> kRoots = {0, 7, 9, 5, 0, 7, 5, 7}; // semitones above C
constexpr std::array<bool, 8> kMinor = {false, false, true, false, false, false, false, false};

struct Envelope {
  double attack;  // (s)
  double decay;   // (s) time constant of the fall after the attack; 0 holds the level
  double release; // (s) fade to silence at the end of the note
};

struct Instrument {
  std::span<const float> partials; // amplitude by harmonic number, the fundamental first
  Envelope envelope;
  double seconds; // length of a note, its ringing included
  float gain;
};

constexpr std::array<float, 3> kBassPartials = {1.0f, 0.35f, 0.1f};
constexpr std::array<float, 5> kArpPartials = {1.0f, 0.2f, 0.11f, 0.05f, 0.04f};
constexpr std::array<float, 2> kPadPartials = {1.0f, 0.15f};
constexpr Envelope kBassPluck{0.005, 0.35, 0.03};
constexpr Instrument kBassLong{kBassPartials, kBassPluck, 1.4 * kBeat, 0.5f};
constexpr Instrument kBassShort{kBassPartials, kBassPluck, 0.5 * kBeat, 0.5f};
constexpr Instrument kBassMid{kBassPartials, kBassPluck, 0.9 * kBeat, 0.5f};
constexpr Instrument kArp{kArpPartials, {0.003, 0.18, 0.05}, 0.45, 0.28f};
// Overlaps the next chord's swell.
constexpr Instrument kPad{kPadPartials, {0.3, 0, 0.4}, (kBeatsPerBar * kBeat) + 0.3, 0.12f};
// Two slightly detuned copies of each pad note beat slowly against each other, which warms the sound.
constexpr double kPadDetune = 1.004;

// The three notes of a bar's chord, each placed in the octave from `lowest` up, sorted.
std::array<int, 3> voicing(std::size_t bar, int lowest) {
  const int third = kMinor[bar] ? 3 : 4;
  std::array<int, 3> notes{};
  const std::array<int, 3> steps = {0, third, 7};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const int pitchClass = (kRoots[bar] + steps[i]) % 12;
    notes[i] = lowest + (pitchClass - lowest % 12 + 12) % 12;
  }
  std::sort(notes.begin(), notes.end());
  return notes;
}

// One note of an instrument. The fundamental turns as a phasor and the partials follow by the
// multiple-angle recurrence, which keeps the tune quick to make at start.
Signal renderNote(const Instrument& instrument, double hz) {
  const Envelope& env = instrument.envelope;
  const double seconds = instrument.seconds;
  const std::size_t n = synth::sampleCount(seconds);
  Signal s(n);
  const double step = 2 * std::numbers::pi * hz / kClipSampleRate;
  const double turnCos = std::cos(step), turnSin = std::sin(step);
  const double fall = env.decay > 0 ? std::exp(-1.0 / (env.decay * kClipSampleRate)) : 1.0;
  double c = 1, sn = 0; // cos and sin of the fundamental's phase
  double decay = 1;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = synth::sampleTime(i);
    double v = 0;
    double below = 0, current = sn; // sin((k - 1) x), sin(k x)
    for (float amplitude : instrument.partials) {
      v += amplitude * current;
      const double above = 2 * c * current - below;
      below = current;
      current = above;
    }
    const double level = std::min(1.0, t / env.attack) * std::min(1.0, (seconds - t) / env.release) * decay;
    s[i] = static_cast<float>(v * level);
    const double nextC = c * turnCos - sn * turnSin;
    sn = sn * turnCos + c * turnSin;
    c = nextC;
    decay *= fall;
  }
  return s;
}

// The tune repeats its notes often; each is rendered once.
class NoteCache {
public:
  const Signal& get(const Instrument& instrument, double hz) {
    auto key = std::make_pair(&instrument, hz);
    auto it = notes_.find(key);
    if (it == notes_.end()) it = notes_.emplace(key, renderNote(instrument, hz)).first;
    return it->second;
  }

private:
  std::map<std::pair<const Instrument*, double>, Signal> notes_;
};

// The tune as it is built: a ring of samples, so that what runs past the end comes round to the
// start, as it does when the tune repeats.
class Tune {
public:
  explicit Tune(double seconds) : ring_(synth::sampleCount(seconds), 0.0f) {}

  void add(double start, const Signal& s, float gain) {
    const std::size_t offset = synth::sampleCount(start);
    for (std::size_t i = 0; i < s.size(); ++i) ring_[(offset + i) % ring_.size()] += gain * s[i];
  }
  void play(const Instrument& instrument, double start, int midiNote, double detune = 1) {
    add(start, notes_.get(instrument, synth::noteHz(midiNote) * detune), instrument.gain);
  }
  Signal& samples() { return ring_; }

private:
  Signal ring_;
  NoteCache notes_;
};

void addBass(Tune& tune, std::size_t bar, double barStart) {
  const int root = 36 + kRoots[bar];
  // Root, root again on the off-beat, the fifth, then the octave leading on.
  tune.play(kBassLong, barStart, root);
  tune.play(kBassShort, barStart + 1.5 * kBeat, root);
  tune.play(kBassMid, barStart + 2 * kBeat, root + 7);
  tune.play(kBassMid, barStart + 3 * kBeat, root + 12);
}

void addArpeggio(Tune& tune, std::size_t bar, double barStart) {
  const std::array<int, 3> v = voicing(bar, 60);
  const std::array<int, kEighthsPerBar> pattern = {v[0], v[1], v[2], v[0] + 12, v[2], v[1], v[0], v[1]};
  for (std::size_t i = 0; i < pattern.size(); ++i) tune.play(kArp, barStart + double(i) * kBeat / 2, pattern[i]);
}

void addPad(Tune& tune, std::size_t bar, double barStart) {
  for (int n : voicing(bar, 52)) {
    tune.play(kPad, barStart, n);
    tune.play(kPad, barStart, n, kPadDetune);
  }
}

void addHats(Tune& tune, std::size_t bar, double barStart) {
  constexpr double kLength = 0.08; // (s)
  constexpr double kDecay = 0.012; // (s)
  for (int beat = 0; beat < kBeatsPerBar; ++beat) {
    Signal s = synth::whiteNoise(synth::sampleCount(kLength), 1000 + bar * kBeatsPerBar + std::size_t(beat));
    Signal lows = s;
    synth::lowPass(lows, 6000);
    for (std::size_t i = 0; i < s.size(); ++i) {
      const double t = synth::sampleTime(i);
      s[i] = static_cast<float>((s[i] - lows[i]) * std::exp(-t / kDecay) * std::min(1.0, (kLength - t) / 0.01));
    }
    tune.add(barStart + (beat + 0.5) * kBeat, s, 0.12f);
  }
}

} // namespace

SoundClip makeMenuMusic() {
  const double barLength = kBeatsPerBar * kBeat;
  Tune tune(barLength * kRoots.size());
  for (std::size_t bar = 0; bar < kRoots.size(); ++bar) {
    const double start = double(bar) * barLength;
    addBass(tune, bar, start);
    addArpeggio(tune, bar, start);
    addPad(tune, bar, start);
    addHats(tune, bar, start);
  }
  for (float& v : tune.samples()) v = std::tanh(v);
  return {synth::toPcm(tune.samples(), 0.7f), kClipSampleRate, true};
}

} // namespace rb::content
