/*
 * Plays the world's AudioSources through OpenAL. The work is done by Device, which owns the AL
 * device, context, buffers and voices; OpenAlAudio forwards to it and gives neutral answers when
 * no device could be opened. Clips are synthesised on a separate thread and uploaded from sync()
 * or when first needed. Each sync() brings the voices in line with the sources: first each
 * source's own voice, then the overlapping one-shots, the listener and last the pauses. Released
 * voices are pooled for reuse.
 */
#include "platform/backends/openal/openal_audio.h"

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/log.h"
#include "platform/engine/tracked.h"
#include "platform/engine/world.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <future>
#include <map>
#include <optional>
#include <set>
#include <unordered_set>
#include <vector>

namespace rb::engine {

namespace {

// Our world frame has +z forward and is left-handed; OpenAL's is right-handed with -z forward.
Vec3 toAl(Vec3 v) { return {v.x, v.y, -v.z}; }
// The same flip as toAl, since it undoes itself: (1, 2, 3) becomes (1, 2, -3) and back.
Vec3 fromAl(Vec3 v) { return {v.x, v.y, -v.z}; }

// std::clamp would let a NaN through, so a gain that is not finite becomes silence.
float clampGain(float gain) { return std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 0.0f; }

ALint sourceState(ALuint voice) {
  ALint state = AL_INITIAL;
  alGetSourcei(voice, AL_SOURCE_STATE, &state);
  return state;
}

// A paused voice counts as taken; otherwise a held one-shot would be handed to the next sound and
// lost.
bool sounding(ALuint voice) {
  const ALint state = sourceState(voice);
  return state == AL_PLAYING || state == AL_PAUSED;
}

// A voice that waits where it is: every one while the audio is paused, a source's own and its
// one-shots while the source is held.
bool waits(const AudioSystem* audio, const AudioSource* owner) {
  return audio && (audio->paused() || (owner && audio->holds(*owner)));
}

struct DeviceCloser {
  void operator()(ALCdevice* device) const { alcCloseDevice(device); }
};
struct ContextDestroyer {
  void operator()(ALCcontext* context) const {
    // OpenAL refuses to destroy a context that is current, so it is let go first.
    if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
  }
};

} // namespace

// One open device with all that lives on it. AL calls act on whichever context is current, so
// entry points that make AL calls begin with makeCurrent().
class OpenAlAudio::Device {
public:
  // Null, with the reason in `why`, when no device or context can be had.
  static std::unique_ptr<Device> open(const std::string& name, const OpenAlAudioSettings& settings, std::string& why);
  static std::unique_ptr<Device> openLoopback(int rate, const OpenAlAudioSettings& settings, std::string& why);

  Device(std::unique_ptr<ALCdevice, DeviceCloser> device, std::unique_ptr<ALCcontext, ContextDestroyer> context,
         const OpenAlAudioSettings& settings)
      : settings_(settings), device_(std::move(device)), context_(std::move(context)) {}
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // Starts making the clips of `sounds` on a thread of its own: the synthesis takes a good share
  // of the game's start, which need not wait for it.
  void startMakingClips(std::vector<SoundRecipe> sounds);
  // Uploads the clips once they are made; `wait` blocks until they are. Failures are logged.
  void uploadClips(bool wait, Log& log);
  void sync(World& world);

  // What is remembered about one AudioSource between syncs. The entry stays while the source
  // exists, even when it has no voice, so that seenCalls keeps its place.
  struct SourceVoice {
    Ref<const AudioSource> source;
    int seenCalls = 0;    // the source's playCount at the last sync
    ALuint voice = 0;     // its own voice, 0 while it has none
    std::string clip;     // the clip its voice was started with
    bool started = false; // its voice was started since the source began playing
  };
  // A slot for a sound that overlaps its source's own voice. A finished slot stays in the list
  // with its voice and is taken again by startOneShot().
  struct OneShot {
    ALuint voice = 0;
    Ref<const AudioSource> owner;
    std::uint64_t serial = 0; // order of starting, for taking the oldest
  };

  void makeCurrent() const { alcMakeContextCurrent(context_.get()); }
  const SourceVoice* find(const AudioSource& s) const;
  const std::vector<SourceVoice>& sources() const { return sources_; }
  const std::vector<OneShot>& oneShots() const { return oneShots_; }
  std::string clipOf(ALuint buffer) const;
  int voicesStarted() const { return voicesStarted_; }
  int loopbackRate() const { return render_ ? loopbackRate_ : 0; }
  std::vector<float> render(int frames);

private:
  static std::vector<ALCint> contextAttributes(ALCdevice* device, const OpenAlAudioSettings& settings,
                                               std::vector<ALCint> format);

  void refreshScene(World& world);
  void syncSource(SourceVoice& v, const AudioSystem* audio, Log& log);
  void startVoice(SourceVoice& v, const AudioSource& s, float gain, bool paused, Log& log);
  void startOneShot(const AudioSource& s, float gain, Log& log);
  void syncOneShots(const AudioSystem* audio);
  void syncListener();
  void applyPause(const AudioSystem* audio);
  void applySettings(ALuint voice, const AudioSource& s, float gain, bool loop) const;
  void play(ALuint voice, bool paused);

  ALuint bufferFor(const std::string& clip, Log& log);
  ALuint acquireVoice(Log& log);
  void releaseVoice(SourceVoice& v);

  OpenAlAudioSettings settings_;
  // Declared before context_ so that it is destroyed after it: a device cannot be closed while it
  // still has a context.
  std::unique_ptr<ALCdevice, DeviceCloser> device_;
  std::unique_ptr<ALCcontext, ContextDestroyer> context_;
  using MadeClips = std::vector<std::pair<std::string, std::optional<SoundClip>>>;
  // Valid from startMakingClips() until uploadClips() takes the result. Since it comes from
  // std::async, destroying it waits for the thread to end.
  std::future<MadeClips> made_;
  std::map<std::string, ALuint, std::less<>> buffers_;
  std::set<std::string, std::less<>> unknownClips_; // logged already
  bool voiceShortageLogged_ = false;

  const World* sceneWorld_ = nullptr; // the world last walked, and its structure version then
  std::uint64_t sceneVersion_ = 0;
  std::vector<SourceVoice> sources_;
  std::vector<Ref<const AudioListener>> listeners_; // scene order
  std::vector<OneShot> oneShots_;
  // Voices generated but not in use; acquireVoice() takes from here before asking the device for a
  // new one.
  std::vector<ALuint> idleVoices_;
  std::uint64_t oneShotSerial_ = 0;
  int voicesStarted_ = 0;
  LPALCRENDERSAMPLESSOFT render_ = nullptr; // a loopback device's
  int loopbackRate_ = 0;
};

// Builds the key and value list for alcCreateContext, starting from the caller's own pairs and
// ending with the 0 that closes it. The limiter pair is added only where the device knows the
// extension, as the key means nothing to others.
std::vector<ALCint> OpenAlAudio::Device::contextAttributes(ALCdevice* device, const OpenAlAudioSettings& settings,
                                                           std::vector<ALCint> format) {
  std::vector<ALCint> attributes = std::move(format);
  if (alcIsExtensionPresent(device, "ALC_SOFT_output_limiter")) {
    attributes.insert(attributes.end(), {ALC_OUTPUT_LIMITER_SOFT, settings.limiter ? ALC_TRUE : ALC_FALSE});
  }
  attributes.push_back(0);
  return attributes;
}

std::unique_ptr<OpenAlAudio::Device> OpenAlAudio::Device::openLoopback(int rate, const OpenAlAudioSettings& settings,
                                                                       std::string& why) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    why = "OpenAL has no loopback device";
    return nullptr;
  }
  // Extension functions are not linked in but looked up by name. The null device is right here, as
  // there is no device yet to ask.
  auto openDevice =
      reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!openDevice || !render) {
    why = "OpenAL's loopback functions are missing";
    return nullptr;
  }
  std::unique_ptr<ALCdevice, DeviceCloser> device(openDevice(nullptr));
  if (!device) {
    why = "the loopback device could not be opened";
    return nullptr;
  }
  const std::vector<ALCint> attributes = contextAttributes(
      device.get(), settings,
      {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_FREQUENCY, rate});
  std::unique_ptr<ALCcontext, ContextDestroyer> context(alcCreateContext(device.get(), attributes.data()));
  // On failure the two owners clean up as they leave scope, the context before the device.
  if (!context || !alcMakeContextCurrent(context.get())) {
    why = "no context on the loopback device at " + std::to_string(rate) + " Hz";
    return nullptr;
  }
  // The distance model belongs to the current context, so it is set only after the context has
  // been made current.
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  auto made = std::make_unique<Device>(std::move(device), std::move(context), settings);
  made->render_ = render;
  made->loopbackRate_ = rate;
  return made;
}

// Mixes the next `frames` sample frames of a loopback device, whose time moves on only through
// these calls. The result is interleaved stereo, so 480 frames give 960 floats. It is empty on an
// ordinary device or for a count that is not positive.
std::vector<float> OpenAlAudio::Device::render(int frames) {
  if (!render_ || frames <= 0) return {};
  makeCurrent();
  std::vector<float> mix(static_cast<std::size_t>(frames) * 2);
  render_(device_.get(), mix.data(), frames);
  return mix;
}

std::unique_ptr<OpenAlAudio::Device> OpenAlAudio::Device::open(const std::string& name,
                                                               const OpenAlAudioSettings& settings, std::string& why) {
  // A null name asks OpenAL for its default device.
  std::unique_ptr<ALCdevice, DeviceCloser> device(alcOpenDevice(name.empty() ? nullptr : name.c_str()));
  if (!device) {
    why = name.empty() ? "the default device could not be opened" : "device '" + name + "' could not be opened";
    return nullptr;
  }
  const std::vector<ALCint> attributes = contextAttributes(device.get(), settings, {});
  std::unique_ptr<ALCcontext, ContextDestroyer> context(alcCreateContext(device.get(), attributes.data()));
  if (!context || !alcMakeContextCurrent(context.get())) {
    const char* deviceName = alcGetString(device.get(), ALC_DEVICE_SPECIFIER);
    why = std::string("no context on '") + (deviceName ? deviceName : "?") + "'";
    return nullptr;
  }
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  return std::make_unique<Device>(std::move(device), std::move(context), settings);
}

// Voices go before buffers, because OpenAL refuses to delete a buffer that a source still holds.
// The source voices and one-shot voices are first gathered in the idle pool, so a single loop
// deletes them together. The context is still alive here, as members are destroyed after this
// body.
OpenAlAudio::Device::~Device() {
  makeCurrent();
  for (SourceVoice& v : sources_) releaseVoice(v);
  for (const OneShot& o : oneShots_) idleVoices_.push_back(o.voice);
  for (ALuint voice : idleVoices_) {
    alSourceStop(voice);
    alDeleteSources(1, &voice);
  }
  for (const auto& [name, buffer] : buffers_) alDeleteBuffers(1, &buffer);
}

void OpenAlAudio::Device::startMakingClips(std::vector<SoundRecipe> sounds) {
  // buffers_ holds one buffer per name, so a second recipe of the same name would have no place
  // there.
  assert(
      std::ranges::all_of(
          sounds, [&](const SoundRecipe& r) { return std::ranges::count(sounds, r.name, &SoundRecipe::name) == 1; }) &&
      "two sounds of one name");
  // The thread works only on the recipes moved into it and makes no AL calls. A recipe without a
  // maker yields an empty entry, which uploadClips() reports.
  made_ = std::async(std::launch::async, [sounds = std::move(sounds)] {
    MadeClips clips;
    for (const SoundRecipe& r : sounds) {
      clips.emplace_back(r.name, r.make ? std::optional<SoundClip>(r.make()) : std::nullopt);
    }
    return clips;
  });
}

void OpenAlAudio::Device::uploadClips(bool wait, Log& log) {
  // get() below leaves the future invalid, so the upload happens once and later calls return here
  // at once.
  if (!made_.valid()) return;
  // Waiting zero seconds only asks whether the result is ready, so a sync is not held up by the
  // synthesis.
  if (!wait && made_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  makeCurrent();
  for (const auto& [name, clip] : made_.get()) {
    // Drops any error left by earlier calls, so that the checks below speak of this clip alone.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (clip && alGetError() == AL_NO_ERROR) {
      // Mono, because OpenAL places only mono sounds in space. The size is in bytes: 1000 samples
      // are 2000 bytes.
      alBufferData(buffer, AL_FORMAT_MONO16, clip->samples.data(),
                   static_cast<ALsizei>(clip->samples.size() * sizeof(std::int16_t)), clip->sampleRate);
      if (alGetError() == AL_NO_ERROR) {
        buffers_.emplace(name, buffer);
        continue;
      }
      alDeleteBuffers(1, &buffer);
    }
    log.warning("Audio: the sound '" + name + "' could not be loaded into the device; it stays silent");
  }
}

std::string OpenAlAudio::Device::clipOf(ALuint buffer) const {
  for (const auto& [name, b] : buffers_) {
    if (b == buffer) return name;
  }
  return {};
}

// The pointer is into sources_, so it holds only until the next sync, which may grow or shrink the
// list.
const OpenAlAudio::Device::SourceVoice* OpenAlAudio::Device::find(const AudioSource& s) const {
  for (const SourceVoice& v : sources_) {
    if (v.source.get() == &s) return &v;
  }
  return nullptr;
}

// The order matters. The scene is refreshed first so that new sources are heard in the same sync,
// and voices of vanished sources are released before their entries are erased, or they would be
// lost to the pool. The pause comes last so that it also covers voices started just now.
void OpenAlAudio::Device::sync(World& world) {
  uploadClips(false, world.log());
  makeCurrent();
  refreshScene(world);
  const AudioSystem* audio = world.system<AudioSystem>();
  for (SourceVoice& v : sources_) {
    if (v.source) syncSource(v, audio, world.log());
    else releaseVoice(v);
  }
  std::erase_if(sources_, [](const SourceVoice& v) { return !v.source; });
  syncOneShots(audio);
  syncListener();
  applyPause(audio);
}

// The scene is walked again only when objects or components came, went or changed their active
// state; between such changes the sources and listeners found last time are all there are.
void OpenAlAudio::Device::refreshScene(World& world) {
  // The world is compared as well as its version, since two worlds can have the same version
  // number.
  if (sceneWorld_ == &world && sceneVersion_ == world.structureVersion()) return;
  sceneWorld_ = &world;
  sceneVersion_ = world.structureVersion();
  // Sources already listed keep their entries, and with them their voice and count of seen calls.
  // Listeners carry no such state, so their list is simply rebuilt.
  std::unordered_set<const AudioSource*> known;
  for (const SourceVoice& v : sources_) {
    if (const AudioSource* s = v.source.get()) known.insert(s);
  }
  listeners_.clear();
  world.visitAll([&](SceneObject& o) {
    for (const auto& c : o.components()) {
      if (auto* s = dynamic_cast<AudioSource*>(c.get()); s && !known.contains(s)) {
        SourceVoice entry;
        entry.source = Ref<const AudioSource>(s);
        sources_.push_back(std::move(entry));
      } else if (auto* l = dynamic_cast<AudioListener*>(c.get())) {
        listeners_.emplace_back(l);
      }
    }
    return true;
  });
}

// Turns the play calls made since the last sync into sound. If a source starts with three calls at
// once, the first goes to its own voice and the other two become one-shots on top.
void OpenAlAudio::Device::syncSource(SourceVoice& v, const AudioSystem* audio, Log& log) {
  const AudioSource& s = *v.source;
  const bool paused = waits(audio, &s);
  // The floor keeps a play count that went backwards from giving a negative number of calls.
  int calls = std::max(s.playCount() - v.seenCalls, 0);
  v.seenCalls = s.playCount();
  const bool live = s.isActive() && !s.object().isDestroyed();
  // The voice goes back to the pool, but a live source that is not playing still has its new calls
  // sounded as one-shots below.
  if (!live || !s.isPlaying()) {
    releaseVoice(v);
    v.started = false;
  }
  // Calls on a source that cannot sound are dropped rather than kept for later.
  if (!live) return;

  const float gain = audio ? audio->audibleVolume(s) : s.volume;
  if (s.isPlaying()) {
    // The call that started the source, or started a finished one again, is its own voice's.
    const bool replay = calls > 0 && (!v.started || !v.voice || !sounding(v.voice));
    if (replay) --calls;
    // A changed clip restarts the voice even without a new call. A clip that had no buffer is not
    // tried again at each sync, since startVoice() has noted its name.
    if (!v.started || replay || v.clip != s.clip) startVoice(v, s, gain, paused, log);
    v.started = true;
    if (v.voice) applySettings(v.voice, s, gain, s.loop);
  }
  // seenCalls has already moved on, so calls made while the source waits are dropped and do not
  // burst out together when the pause ends.
  if (!paused) {
    for (; calls > 0; --calls) startOneShot(s, gain, log);
  }
}

void OpenAlAudio::Device::startVoice(SourceVoice& v, const AudioSource& s, float gain, bool paused, Log& log) {
  // Noted before anything can fail, so that syncSource() does not see a changed clip again at the
  // next sync.
  v.clip = s.clip;
  const ALuint buffer = bufferFor(s.clip, log);
  if (!buffer) {
    // Otherwise the voice would go on playing the clip the source had before.
    releaseVoice(v);
    return;
  }
  if (!v.voice) v.voice = acquireVoice(log);
  if (!v.voice) return;
  // OpenAL does not let the buffer of a playing or paused source be changed, so the voice is
  // stopped first.
  alSourceStop(v.voice);
  alSourcei(v.voice, AL_BUFFER, static_cast<ALint>(buffer));
  // Set before playing, so that the sound does not begin with the gain or place of the voice's
  // last user.
  applySettings(v.voice, s, gain, s.loop);
  play(v.voice, paused);
}

// Picks a slot in three steps: one whose sound has ended, then a new one while there are fewer
// than oneShotVoices, then the one started longest ago. With a limit of 2 and serials 5 and 6 both
// sounding, the new sound cuts off 5 and becomes 7.
void OpenAlAudio::Device::startOneShot(const AudioSource& s, float gain, Log& log) {
  const ALuint buffer = bufferFor(s.clip, log);
  if (!buffer) return;
  auto slot = std::find_if(oneShots_.begin(), oneShots_.end(), [](const OneShot& o) { return !sounding(o.voice); });
  if (slot == oneShots_.end()) {
    if (std::ssize(oneShots_) < settings_.oneShotVoices) {
      const ALuint voice = acquireVoice(log);
      // When the device gives no voice the sound is dropped; sounding slots are not taken over in
      // this case.
      if (!voice) return;
      OneShot fresh;
      fresh.voice = voice;
      // insert() may move the whole list, so the slot is taken from its result.
      slot = oneShots_.insert(oneShots_.end(), fresh);
    } else if (!oneShots_.empty()) {
      slot = std::min_element(oneShots_.begin(), oneShots_.end(),
                              [](const OneShot& a, const OneShot& b) { return a.serial < b.serial; });
    } else {
      // Reached when the limit is zero or less, which turns one-shots off.
      return;
    }
  }
  slot->owner = Ref<const AudioSource>(&s);
  slot->serial = ++oneShotSerial_;
  alSourceStop(slot->voice);
  alSourcei(slot->voice, AL_BUFFER, static_cast<ALint>(buffer));
  // Not looped even if the source is: a looping one-shot would not end and would keep its slot.
  applySettings(slot->voice, s, gain, false);
  play(slot->voice, false);
}

// One-shots follow their source's volume and place while they sound, and end with it.
void OpenAlAudio::Device::syncOneShots(const AudioSystem* audio) {
  for (OneShot& o : oneShots_) {
    const AudioSource* s = o.owner.get();
    // The owner may be gone, inactive or marked as destroyed. The voice stays in its slot for the
    // next one-shot, and clearing the owner stops it from being counted for that source.
    if (!s || !s->isActive() || s->object().isDestroyed()) {
      if (sounding(o.voice)) alSourceStop(o.voice);
      o.owner = nullptr;
    } else if (sounding(o.voice)) {
      applySettings(o.voice, *s, audio ? audio->audibleVolume(*s) : s->volume, false);
    }
  }
}

// Takes the first active listener in scene order. Without one, the ears are at the origin, facing
// forward.
void OpenAlAudio::Device::syncListener() {
  ListenerPose pose{Vec3::zero(), Vec3::forward(), Vec3::up()};
  for (const Ref<const AudioListener>& ref : listeners_) {
    if (const AudioListener* l = ref.get(); l && l->isActive() && !l->object().isDestroyed()) {
      const Transform& t = l->transform();
      pose = {t.position(), t.forward(), t.up()};
      break;
    }
  }
  const Vec3 p = toAl(pose.position);
  const Vec3 f = toAl(pose.forward);
  const Vec3 u = toAl(pose.up);
  // OpenAL wants the forward vector first, then up, in one array.
  const ALfloat orientation[6] = {f.x, f.y, f.z, u.x, u.y, u.z};
  alListener3f(AL_POSITION, p.x, p.y, p.z);
  alListenerfv(AL_ORIENTATION, orientation);
  alListenerf(AL_GAIN, clampGain(settings_.masterGain));
}

// Changes a voice only when its state disagrees with the wish. The check for AL_PAUSED matters:
// playing a paused voice resumes it where it was, while playing a stopped one would start its
// sound over.
void OpenAlAudio::Device::applyPause(const AudioSystem* audio) {
  auto apply = [](ALuint voice, bool paused) {
    const ALint state = sourceState(voice);
    if (paused && state == AL_PLAYING) alSourcePause(voice);
    if (!paused && state == AL_PAUSED) alSourcePlay(voice);
  };
  for (const SourceVoice& v : sources_) {
    if (v.voice) apply(v.voice, waits(audio, v.source.get()));
  }
  for (const OneShot& o : oneShots_) apply(o.voice, waits(audio, o.owner.get()));
}

// Writes all the settings a voice has here, so a pooled voice keeps nothing from its last user. It
// is called again at each sync while the sound lasts, so changes to the source are heard as it
// plays.
void OpenAlAudio::Device::applySettings(ALuint voice, const AudioSource& s, float gain, bool loop) const {
  // A pitch that is not finite would pass through std::clamp or jump to a limit, so normal speed
  // is used.
  const float pitch = std::isfinite(s.pitch) ? s.pitch : 1.0f;
  alSourcef(voice, AL_GAIN, clampGain(gain));
  alSourcef(voice, AL_PITCH, std::clamp(pitch, settings_.minPitch, settings_.maxPitch));
  alSourcei(voice, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  // The distance up to which a sound keeps its full gain. With a reference of 2 and OpenAL's
  // default rolloff of 1, a source 8 away is heard at 2 / (2 + 6) = 0.25.
  alSourcef(voice, AL_REFERENCE_DISTANCE, settings_.referenceDistance);
  // Music is heard at the listener wherever its object stands.
  const bool atListener = s.isMusic || !s.spatial;
  // Relative to the listener and at zero, the sound sits at the ears and does not fade with
  // distance.
  alSourcei(voice, AL_SOURCE_RELATIVE, atListener ? AL_TRUE : AL_FALSE);
  const Vec3 p = atListener ? Vec3::zero() : toAl(s.transform().position());
  alSource3f(voice, AL_POSITION, p.x, p.y, p.z);
}

// A voice started while the audio is paused waits at its start until the pause ends.
void OpenAlAudio::Device::play(ALuint voice, bool paused) {
  // Pausing has no effect on a voice that is not playing, so it must be started before it can
  // wait.
  alSourcePlay(voice);
  if (paused) alSourcePause(voice);
  ++voicesStarted_;
}

// Returns 0 for a clip that cannot be played, which callers treat as silence. An empty name is a
// source without a clip and is not logged.
ALuint OpenAlAudio::Device::bufferFor(const std::string& clip, Log& log) {
  if (clip.empty()) return 0;
  // The clip may still be in the making, so this blocks until the thread is done. Once the clips
  // are uploaded the call returns at once, and a miss is final.
  if (buffers_.find(clip) == buffers_.end()) uploadClips(true, log);
  if (auto it = buffers_.find(clip); it != buffers_.end()) return it->second;
  // The insertion succeeds only the first time, so each missing name is logged once, not at each
  // play.
  if (unknownClips_.insert(clip).second) {
    log.warning("Audio: there is no sound named '" + clip + "'; sources that name it stay silent");
  }
  return 0;
}

// Returns 0 when the device has run out of voices. A pooled voice still has its old settings, so
// callers apply their own before playing it.
ALuint OpenAlAudio::Device::acquireVoice(Log& log) {
  if (!idleVoices_.empty()) {
    const ALuint voice = idleVoices_.back();
    idleVoices_.pop_back();
    return voice;
  }
  // Clears older errors, so that the check below is about alGenSources alone.
  alGetError();
  ALuint voice = 0;
  alGenSources(1, &voice);
  if (alGetError() == AL_NO_ERROR) return voice;
  if (!voiceShortageLogged_) {
    voiceShortageLogged_ = true;
    log.warning("Audio: the sound device has no more voices; further sounds stay silent");
  }
  return 0;
}

void OpenAlAudio::Device::releaseVoice(SourceVoice& v) {
  if (!v.voice) return;
  // Stopped first, as the buffer can be detached only from a voice that is not playing or paused.
  // A voice left idle then holds no buffer.
  alSourceStop(v.voice);
  alSourcei(v.voice, AL_BUFFER, 0);
  idleVoices_.push_back(v.voice);
  v.voice = 0;
}

// ---------------------------------------------------------------- OpenAlAudio

OpenAlAudio::OpenAlAudio(Log& log, std::vector<SoundRecipe> sounds, OpenAlAudioSettings settings,
                         const std::string& deviceName) {
  std::string why;
  // A failure is not fatal: device_ stays null and the other methods check for that.
  device_ = Device::open(deviceName, settings, why);
  if (!device_) {
    log.warning("Audio: no sound device (" + why + "); the game runs silently");
    return;
  }
  device_->startMakingClips(std::move(sounds));
}

// Unlike the public constructor, gives null when there is no device, so the caller can tell at
// once.
std::unique_ptr<OpenAlAudio> OpenAlAudio::openLoopback(Log& log, std::vector<SoundRecipe> sounds,
                                                       OpenAlAudioSettings settings, int sampleRate) {
  std::string why;
  auto device = Device::openLoopback(sampleRate, settings, why);
  if (!device) {
    log.warning("Audio: no loopback device (" + why + ")");
    return nullptr;
  }
  device->startMakingClips(std::move(sounds));
  return std::make_unique<OpenAlAudio>(LoopbackKey(), std::move(device));
}

OpenAlAudio::OpenAlAudio(LoopbackKey, std::unique_ptr<Device> device) : device_(std::move(device)) {}

// Defaulted here because Device is complete only in this file, and the unique_ptr needs its full
// type to delete it.
OpenAlAudio::~OpenAlAudio() = default;

std::vector<float> OpenAlAudio::render(int frames) { return device_ ? device_->render(frames) : std::vector<float>{}; }

int OpenAlAudio::loopbackRate() const { return device_ ? device_->loopbackRate() : 0; }

void OpenAlAudio::sync(World& world) {
  if (device_) device_->sync(world);
}

// A source's own voice counts as long as it is held, even if its sound has ended; a one-shot
// counts only while it sounds or is paused.
int OpenAlAudio::voiceCount() const {
  if (!device_) return 0;
  device_->makeCurrent();
  int count = 0;
  for (const auto& v : device_->sources()) count += v.voice != 0;
  for (const auto& o : device_->oneShots()) count += sounding(o.voice);
  return count;
}

// False for a paused voice as well as for a finished one.
bool OpenAlAudio::isVoicePlaying(const AudioSource& s) const {
  if (!device_) return false;
  device_->makeCurrent();
  const auto* v = device_->find(s);
  return v && v->voice && sourceState(v->voice) == AL_PLAYING;
}

// Read back from OpenAL, so it is the gain after clamping: a volume of 1.5 is reported as 1. Empty
// while the source has no voice.
std::optional<float> OpenAlAudio::voiceGain(const AudioSource& s) const {
  if (!device_) return std::nullopt;
  device_->makeCurrent();
  const auto* v = device_->find(s);
  if (!v || !v->voice) return std::nullopt;
  ALfloat gain = 0;
  alGetSourcef(v->voice, AL_GAIN, &gain);
  return gain;
}

std::optional<float> OpenAlAudio::voicePitch(const AudioSource& s) const {
  if (!device_) return std::nullopt;
  device_->makeCurrent();
  const auto* v = device_->find(s);
  if (!v || !v->voice) return std::nullopt;
  ALfloat pitch = 0;
  alGetSourcef(v->voice, AL_PITCH, &pitch);
  return pitch;
}

// In world axes, but for music and sources that are not spatial it is zero, as their place is
// relative to the listener.
std::optional<Vec3> OpenAlAudio::voicePosition(const AudioSource& s) const {
  if (!device_) return std::nullopt;
  device_->makeCurrent();
  const auto* v = device_->find(s);
  if (!v || !v->voice) return std::nullopt;
  Vec3 p;
  alGetSource3f(v->voice, AL_POSITION, &p.x, &p.y, &p.z);
  return fromAl(p);
}

std::optional<std::string> OpenAlAudio::voiceClip(const AudioSource& s) const {
  if (!device_) return std::nullopt;
  device_->makeCurrent();
  const auto* v = device_->find(s);
  if (!v || !v->voice) return std::nullopt;
  ALint buffer = 0;
  alGetSourcei(v->voice, AL_BUFFER, &buffer);
  return device_->clipOf(static_cast<ALuint>(buffer));
}

// Paused one-shots are included, since sounding() counts them as taken.
int OpenAlAudio::oneShotsSounding(const AudioSource& s) const {
  if (!device_) return 0;
  device_->makeCurrent();
  int count = 0;
  for (const auto& o : device_->oneShots()) count += o.owner.get() == &s && sounding(o.voice);
  return count;
}

int OpenAlAudio::voicesStarted() const { return device_ ? device_->voicesStarted() : 0; }

// Reads the pose back from OpenAL as the last sync set it. Without a device it is the pose that
// syncListener() uses when there is no listener.
ListenerPose OpenAlAudio::listener() const {
  if (!device_) return {Vec3::zero(), Vec3::forward(), Vec3::up()};
  device_->makeCurrent();
  Vec3 p;
  alGetListener3f(AL_POSITION, &p.x, &p.y, &p.z);
  ALfloat o[6] = {};
  alGetListenerfv(AL_ORIENTATION, o);
  return {fromAl(p), fromAl({o[0], o[1], o[2]}), fromAl({o[3], o[4], o[5]})};
}

} // namespace rb::engine
