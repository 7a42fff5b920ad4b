#pragma once

#include "platform/audio/sound_clip.h"
#include "platform/engine/math.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rb::engine {

class AudioSource;
class Log;
class World;

struct OpenAlAudioSettings {
  // OpenAL Soft takes any pitch above 0 (the 0.5..2 of the old headers is no limit there); these
  // ends keep a voice from freezing or turning into a squeak.
  float minPitch = 0.25f;
  float maxPitch = 4.0f;
  float referenceDistance = 10; // (m) nearer sounds are heard at full volume, farther ones fall off
  int oneShotVoices = 8;        // one-shots sounding at once; a new one takes the oldest's voice
  // OpenAL Soft's output limiter: the mix bends below full scale instead of clipping when the
  // loudest sounds happen together.
  bool limiter = true;
  // The whole mix's gain: the headroom that keeps the loudest moments of a fight (two engines, the
  // boost, a crash and a skid at once) below full scale before the limiter has to act.
  float masterGain = 0.6f;
};

// The listener's pose as the device has it (world space).
struct ListenerPose {
  Vec3 position;
  Vec3 forward;
  Vec3 up;
};

// Plays the scene's AudioSources through OpenAL. The sounds it is handed are made from their recipes
// on a thread of their own from when it opens and uploaded when ready (a sound asked for sooner
// waits for them); it has none of its own. sync() then mirrors the scene into the device once per
// frame:
// - a source that is active, enabled and playing has a voice with its clip, loop, pitch (clamped to
//   the settings), the AudioSystem's audible volume and its object's world position; music sounds
//   at the listener, unattenuated. A source that stops, goes inactive or is destroyed loses it;
// - play() and playOneShot() calls since the last sync start the source's voice (again, for a
//   finished sound) and play the rest on a small pool of one-shot voices; calls made while the
//   audio is paused, or the source held, are dropped, as the sound would come late;
// - the listener follows the first active AudioListener, or sits at the origin without one;
// - the AudioSystem's pause holds every voice where it is and resumes them after; its hold of the
//   scene's sounds does the same for the voices of the sources it holds.
// Without a device every call does nothing and the game runs silently.
class OpenAlAudio {
public:
  // `deviceName` empty opens the default device.
  explicit OpenAlAudio(Log& log, std::vector<SoundRecipe> sounds, OpenAlAudioSettings settings = {},
                       const std::string& deviceName = {});
  ~OpenAlAudio();
  OpenAlAudio(const OpenAlAudio&) = delete;
  OpenAlAudio& operator=(const OpenAlAudio&) = delete;

  static std::unique_ptr<OpenAlAudio> open(Log& log, std::vector<SoundRecipe> sounds, OpenAlAudioSettings settings = {},
                                           const std::string& deviceName = {}) {
    return std::make_unique<OpenAlAudio>(log, std::move(sounds), settings, deviceName);
  }

  // A device that mixes into memory, not a sound card, as fast as it is asked to: render() hands
  // out the mix. Null, with the reason logged, where OpenAL has no loopback.
  static std::unique_ptr<OpenAlAudio> openLoopback(Log& log, std::vector<SoundRecipe> sounds,
                                                   OpenAlAudioSettings settings = {}, int sampleRate = 44100);

  bool hasDevice() const { return device_ != nullptr; }

  // A loopback device's next `frames` frames of its stereo mix, interleaved left and right, in
  // -1..1 where nothing clips (a clipping mix runs beyond). Empty for any other device.
  std::vector<float> render(int frames);
  int loopbackRate() const; // (Hz) 0 for a device that is not a loopback one

  // Once per frame, after World::runFrame. Unknown clip names are logged once each in world.log().
  void sync(World& world);

  // What the device holds now, read back from OpenAL; for tests and diagnostics.
  int voiceCount() const;                          // sources' own voices plus one-shots still sounding
  bool isVoicePlaying(const AudioSource& s) const; // its own voice is playing: not paused, not finished
  std::optional<float> voiceGain(const AudioSource& s) const;
  std::optional<float> voicePitch(const AudioSource& s) const;
  std::optional<Vec3> voicePosition(const AudioSource& s) const; // world space
  std::optional<std::string> voiceClip(const AudioSource& s) const;
  int oneShotsSounding(const AudioSource& s) const; // playing or paused
  int voicesStarted() const;                        // since the device opened
  ListenerPose listener() const;

private:
  class Device;
  struct LoopbackKey {
    explicit LoopbackKey() = default;
  };

public:
  // Only openLoopback() can name the key.
  OpenAlAudio(LoopbackKey, std::unique_ptr<Device> device);

private:
  std::unique_ptr<Device> device_;
};

} // namespace rb::engine
