/*
 * Checks that the OpenAL backend keeps its voices in step with the AudioSource components of a
 * scene. The fixture holds a world with an AudioSystem and a backend on the null device; its
 * frames() runs a world frame and then sync(), which carries changes to sources, one-shot calls,
 * pause, hold, mute and the listener over to the device. A test therefore changes the scene, calls
 * frames() and then asks the backend what sounds. A source that plays has a voice of its own,
 * while its one-shots take voices from a bounded pool. Without a device the fixture skips its
 * tests, and a separate test covers that silent mode.
 */
#include "platform/backends/openal/openal_audio.h"

#include "content/game_sounds.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace rb::engine {
namespace {

void expectNear(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// A scene with the audio system on OpenAL Soft's null device, which mixes in real time to nowhere.
// Every clip used for a one-shot lasts long enough (boost_start, 0.8 s) to be still sounding when
// the test looks.
class OpenAlAudioTest : public ::testing::Test {
protected:
  void SetUp() override { openDevice({}); }

  // SetUp opens the game's sounds with default settings; a test that needs other settings or
  // sounds calls this again at its start, before it adds sources.
  void openDevice(OpenAlAudioSettings settings, std::vector<SoundRecipe> sounds = content::gameSounds()) {
    // Read by OpenAL Soft when it first starts, so before any device is opened in this process.
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    // Closes the old backend first. With the assignment alone, the new one would be opened while
    // the old one still existed.
    audio.reset();
    audio = OpenAlAudio::open(tw.world.log(), std::move(sounds), settings);
    // GTEST_SKIP returns from this function only. The test body is left out because the skip is
    // raised during SetUp, so a later call from a test can count on a device having been found
    // once.
    if (!audio->hasDevice()) GTEST_SKIP() << "no OpenAL device, not even OpenAL Soft's null driver";
  }

  // With playOnActivate false the source is set up but not started, which is what the one-shot
  // tests need: it then has no voice of its own to be counted. The object is already active when
  // the flag is set, so play() is called by hand.
  AudioSource& addSource(const std::string& name, const std::string& clip, bool loop = true, bool playOnActivate = true,
                         SceneObject* parent = nullptr) {
    SceneObject& o = tw.world.createObject(name, parent);
    auto& s = o.addComponent<AudioSource>();
    s.clip = clip;
    s.loop = loop;
    s.playOnActivate = playOnActivate;
    if (playOnActivate) s.play();
    return s;
  }

  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      // The frame comes first, so that sync sees the scene as that frame left it. There is one
      // sync for each frame.
      tw.frames(1);
      audio->sync(tw.world);
    }
  }

  // The order of these members matters: system refers into the world, and audio, declared last, is
  // destroyed before the world whose log it was given.
  test::TestWorld tw;
  AudioSystem& system = tw.world.addSystem(std::make_unique<AudioSystem>());
  std::unique_ptr<OpenAlAudio> audio;
};

TEST_F(OpenAlAudioTest, PlayingSourceHasAVoiceWithItsSettings) {
  AudioSource& s = addSource("Engine", "engine_loop");
  s.volume = 0.5f;
  s.pitch = 1.5f;
  s.object().transform().setPosition({3, 1, 4});
  frames();
  EXPECT_TRUE(audio->isVoicePlaying(s));
  EXPECT_EQ(audio->voiceCount(), 1);
  EXPECT_EQ(audio->voiceClip(s), "engine_loop");
  // A source without a voice gives an empty optional. The fallback of -1 turns that into a failed
  // comparison, since no test expects a gain or pitch of -1.
  EXPECT_FLOAT_EQ(audio->voiceGain(s).value_or(-1), 0.5f);
  EXPECT_FLOAT_EQ(audio->voicePitch(s).value_or(-1), 1.5f);
  expectNear(audio->voicePosition(s).value_or(Vec3{}), {3, 1, 4});

  // Changes on the source reach the voice at the next sync.
  s.volume = 0.25f;
  s.pitch = 0.8f;
  s.object().transform().setPosition({-2, 0, 7});
  frames();
  EXPECT_FLOAT_EQ(audio->voiceGain(s).value_or(-1), 0.25f);
  EXPECT_FLOAT_EQ(audio->voicePitch(s).value_or(-1), 0.8f);
  expectNear(audio->voicePosition(s).value_or(Vec3{}), {-2, 0, 7});
}

TEST_F(OpenAlAudioTest, PitchIsKeptWithinTheSettings) {
  struct Case {
    float asked;
    float heard;
  };
  // The same defaults SetUp opened the device with, so these limits are the ones in force.
  const OpenAlAudioSettings settings;
  // 2.2 and 0.6 lie within the limits and pass unchanged; 10 comes down to maxPitch, and 0.1, 0
  // and -1 come up to minPitch.
  const Case cases[] = {
      {2.2f, 2.2f},           {0.6f, 0.6f},           {10, settings.maxPitch}, {0.1f, settings.minPitch},
      {0, settings.minPitch}, {-1, settings.minPitch}};
  AudioSource& s = addSource("Engine", "engine_loop");
  for (const Case& c : cases) {
    s.pitch = c.asked;
    frames();
    EXPECT_FLOAT_EQ(audio->voicePitch(s).value_or(-1), c.heard) << "asked " << c.asked;
    // One source runs through the whole table, so an extreme pitch must not end its voice either.
    EXPECT_TRUE(audio->isVoicePlaying(s)) << "asked " << c.asked;
  }
}

TEST_F(OpenAlAudioTest, StopReleasesTheVoiceAndPlayStartsItAgain) {
  AudioSource& s = addSource("Engine", "engine_loop");
  frames();
  ASSERT_TRUE(audio->isVoicePlaying(s));
  s.stop();
  frames();
  EXPECT_FALSE(audio->isVoicePlaying(s));
  // The voice is given back, not just silenced; during a pause it would still be counted.
  EXPECT_EQ(audio->voiceCount(), 0);
  s.play();
  frames();
  EXPECT_TRUE(audio->isVoicePlaying(s));
  EXPECT_EQ(audio->voiceCount(), 1);
}

TEST_F(OpenAlAudioTest, SourceThatCannotSoundGoesSilentUntilItCanAgain) {
  struct Case {
    const char* what;
    // True silences the source in this row's way, false undoes it.
    void (*silence)(AudioSource&, bool);
  };
  const Case cases[] = {
      {"its object deactivated", [](AudioSource& s, bool off) { s.object().setActive(!off); }},
      {"its parent deactivated", [](AudioSource& s, bool off) { s.object().parent()->setActive(!off); }},
      {"the component disabled", [](AudioSource& s, bool off) { s.setEnabled(!off); }},
  };
  SceneObject& car = tw.world.createObject("Car");
  AudioSource& s = addSource("Engine", "engine_loop", true, true, &car);
  for (const Case& c : cases) {
    // Starts each row from a sounding voice, so that the silence seen below is this row's doing.
    frames();
    ASSERT_TRUE(audio->isVoicePlaying(s)) << c.what;
    c.silence(s, true);
    frames();
    EXPECT_FALSE(audio->isVoicePlaying(s)) << c.what;
    EXPECT_EQ(audio->voiceCount(), 0) << c.what;
    c.silence(s, false); // the source plays again on activation
    frames();
    EXPECT_TRUE(audio->isVoicePlaying(s)) << c.what;
  }
}

TEST_F(OpenAlAudioTest, DestroyedObjectReleasesItsVoices) {
  AudioSource& engine = addSource("Engine", "engine_loop");
  AudioSource& boost = addSource("Boost", "boost_start", false, false);
  AudioSource& music = addSource("Music", "menu_music");
  boost.playOneShot();
  frames();
  // Two voices of their own for engine and music, and one from the pool for the boost.
  ASSERT_EQ(audio->voiceCount(), 3);
  tw.world.destroy(engine.object());
  tw.world.destroy(boost.object());
  frames();
  EXPECT_EQ(audio->voiceCount(), 1);
  EXPECT_TRUE(audio->isVoicePlaying(music));
}

TEST_F(OpenAlAudioTest, PauseHoldsEveryVoiceAndResumesThem) {
  AudioSource& engine = addSource("Engine", "engine_loop");
  AudioSource& boost = addSource("Boost", "boost_start", false, false);
  boost.playOneShot();
  frames();
  ASSERT_EQ(audio->oneShotsSounding(boost), 1);

  system.setPaused(true);
  frames();
  EXPECT_FALSE(audio->isVoicePlaying(engine));
  // Paused voices are kept at gain 0. The fallback tells such a voice from a missing one, which
  // would give -1.
  EXPECT_FLOAT_EQ(audio->voiceGain(engine).value_or(-1), 0);
  EXPECT_EQ(audio->oneShotsSounding(boost), 1) << "a paused one-shot waits";

  system.setPaused(false);
  frames();
  EXPECT_TRUE(audio->isVoicePlaying(engine));
  EXPECT_FLOAT_EQ(audio->voiceGain(engine).value_or(-1), 1);
  EXPECT_EQ(audio->oneShotsSounding(boost), 1);
}

TEST_F(OpenAlAudioTest, HeldSceneSoundsWaitWhereTheyAreWhileTheUisAndTheMusicPlayOn) {
  AudioSource& engine = addSource("Engine", "engine_loop");
  AudioSource& boost = addSource("Boost", "boost_start", false, false);
  AudioSource& click = addSource("Click", "boost_start", false, false); // a clip long enough to look at
  // Takes the click out of the hold: with spatial off it counts as a sound of the UI, as isMusic
  // does for the music below.
  click.spatial = false;
  AudioSource& music = addSource("Music", "menu_music");
  music.isMusic = true;
  boost.playOneShot();
  frames();
  ASSERT_EQ(audio->oneShotsSounding(boost), 1);

  system.setSceneSoundsHeld(true);
  boost.playOneShot(); // comes late once the hold ends: dropped
  click.playOneShot();
  frames();
  EXPECT_FALSE(audio->isVoicePlaying(engine));
  EXPECT_FLOAT_EQ(audio->voiceGain(engine).value_or(-1), 1) << "held, not muted";
  EXPECT_EQ(audio->oneShotsSounding(boost), 1) << "the one-shot under way waits";
  EXPECT_EQ(audio->oneShotsSounding(click), 1);
  EXPECT_TRUE(audio->isVoicePlaying(music));
  AudioSource& horn = addSource("Horn", "engine_loop"); // started while held: waits at its start
  frames();
  EXPECT_FALSE(audio->isVoicePlaying(horn));

  system.setSceneSoundsHeld(false);
  frames();
  EXPECT_TRUE(audio->isVoicePlaying(engine));
  EXPECT_TRUE(audio->isVoicePlaying(horn));
  // A count of 2 would mean that the call made during the hold had been saved up and played
  // afterwards.
  EXPECT_EQ(audio->oneShotsSounding(boost), 1) << "only the one from before the hold";
}

TEST_F(OpenAlAudioTest, SourceStartedDuringThePauseWaitsForItsEnd) {
  system.setPaused(true);
  AudioSource& engine = addSource("Engine", "engine_loop");
  frames();
  EXPECT_FALSE(audio->isVoicePlaying(engine));
  // The voice is already set up during the pause and only waits to be started.
  EXPECT_EQ(audio->voiceCount(), 1);
  system.setPaused(false);
  frames();
  EXPECT_TRUE(audio->isVoicePlaying(engine));
}

TEST_F(OpenAlAudioTest, OneShotsDuringThePauseAreDropped) {
  AudioSource& boost = addSource("Boost", "boost_start", false, false);
  frames();
  system.setPaused(true);
  boost.playOneShot();
  frames();
  system.setPaused(false);
  frames();
  EXPECT_EQ(audio->oneShotsSounding(boost), 0);
  // The total of starts is checked as well: the call must not have started a voice at all, not
  // even a silent one.
  EXPECT_EQ(audio->voicesStarted(), 0);
}

TEST_F(OpenAlAudioTest, OneShotsPlayOnExtraVoices) {
  AudioSource& boost = addSource("Boost", "boost_start", false, false);
  boost.volume = 0.4f;
  frames();
  boost.playOneShot();
  boost.playOneShot();
  frames();
  EXPECT_EQ(audio->oneShotsSounding(boost), 2);
  // voicesStarted is a running total of starts, so it also shows a start whose voice has since
  // ended or been taken over.
  EXPECT_EQ(audio->voicesStarted(), 2);
  EXPECT_FALSE(audio->isVoicePlaying(boost)) << "a source only played as one-shots has no voice of its own";
  frames();
  EXPECT_EQ(audio->voicesStarted(), 2) << "each call is played once";
}

TEST_F(OpenAlAudioTest, OneShotsOfAPlayingSourceSoundBesideIt) {
  AudioSource& engine = addSource("Engine", "boost_loop");
  frames();
  engine.playOneShot();
  frames();
  EXPECT_TRUE(audio->isVoicePlaying(engine));
  EXPECT_EQ(audio->oneShotsSounding(engine), 1);
  // One start for the loop and one for the one-shot; a third would mean that the loop had been
  // restarted.
  EXPECT_EQ(audio->voicesStarted(), 2);
}

TEST_F(OpenAlAudioTest, OneShotsNeedAnActiveSourceAndEndWithIt) {
  AudioSource& boost = addSource("Boost", "boost_start", false, false);
  boost.playOneShot();
  frames();
  ASSERT_EQ(audio->oneShotsSounding(boost), 1);
  boost.object().setActive(false);
  frames();
  EXPECT_EQ(audio->oneShotsSounding(boost), 0);

  boost.playOneShot();
  frames();
  boost.object().setActive(true);
  frames();
  EXPECT_EQ(audio->oneShotsSounding(boost), 0) << "a call on an inactive source is not kept for later";
  // Only the first call counts. The second came while the object was inactive and had lapsed by
  // the time it was active again.
  EXPECT_EQ(audio->voicesStarted(), 1);
}

TEST_F(OpenAlAudioTest, OneShotPoolIsBounded) {
  OpenAlAudioSettings settings;
  settings.oneShotVoices = 3;
  openDevice(settings);
  AudioSource& boost = addSource("Boost", "boost_start", false, false);
  frames();
  // Five calls reach one sync with a pool of three. All five are started, the fourth and fifth on
  // the voices of the first and second, so three are left sounding.
  for (int i = 0; i < 5; ++i) boost.playOneShot();
  frames();
  EXPECT_EQ(audio->voicesStarted(), 5);
  EXPECT_EQ(audio->oneShotsSounding(boost), 3) << "the newest take the oldest's voices";
  EXPECT_EQ(audio->voiceCount(), 3);
}

TEST_F(OpenAlAudioTest, EveryPlayOfAShortSoundIsHeard) {
  // The buttons call play() on a source that stays "playing" after its click has ended.
  AudioSource& click = addSource("Click", "click", false, false);
  frames();
  for (int press = 1; press <= 3; ++press) {
    // There is no stop() between the presses. A backend that only watched for a change from silent
    // to playing would start the first click and miss the other two.
    click.play();
    frames();
    EXPECT_EQ(audio->voicesStarted(), press);
  }
}

TEST_F(OpenAlAudioTest, MutedEffectsLeaveTheMusic) {
  AudioSource& engine = addSource("Engine", "engine_loop");
  AudioSource& music = addSource("Music", "menu_music");
  music.isMusic = true;
  music.volume = 0.6f;
  system.setEffectsMuted(true);
  frames();
  // Muting works on the gain alone and leaves the music at its own volume of 0.6.
  EXPECT_FLOAT_EQ(audio->voiceGain(engine).value_or(-1), 0);
  EXPECT_FLOAT_EQ(audio->voiceGain(music).value_or(-1), 0.6f);
  EXPECT_TRUE(audio->isVoicePlaying(music));
  system.setEffectsMuted(false);
  frames();
  EXPECT_FLOAT_EQ(audio->voiceGain(engine).value_or(-1), 1);
}

TEST_F(OpenAlAudioTest, MusicIsHeardAtTheListener) {
  AudioSource& music = addSource("Music", "menu_music");
  music.isMusic = true;
  music.object().transform().setPosition({100, 0, 0});
  frames();
  // The voice sits at zero although the object is 100 units away. As zero is the expected value,
  // the fallback has to be something else, or a missing voice would pass.
  expectNear(audio->voicePosition(music).value_or(Vec3{1, 1, 1}), Vec3::zero());
}

TEST_F(OpenAlAudioTest, ListenerFollowsTheFirstActiveListener) {
  // With no listener in the scene, the ears are at the origin and face forward.
  frames();
  expectNear(audio->listener().position, Vec3::zero());
  expectNear(audio->listener().forward, Vec3::forward());

  SceneObject& hidden = tw.world.createObject("HiddenCamera");
  hidden.addComponent<AudioListener>();
  hidden.transform().setPosition({50, 0, 0});
  // This listener was created first but is inactive. If creation order alone decided, the position
  // below would be 50, 0, 0.
  hidden.setActive(false);
  SceneObject& cam = tw.world.createObject("Camera");
  cam.addComponent<AudioListener>();
  cam.transform().setPosition({1, 2, 3});
  // Turned away from the default direction, so that a listener whose rotation is ignored fails the
  // checks on forward and up.
  cam.transform().setEulerAngles({0, 90, 0});
  frames();
  expectNear(audio->listener().position, {1, 2, 3});
  expectNear(audio->listener().forward, cam.transform().forward());
  expectNear(audio->listener().up, cam.transform().up());

  cam.transform().setPosition({4, 0, -1});
  frames();
  expectNear(audio->listener().position, {4, 0, -1});

  // The only active listener goes, and the position falls back to the origin instead of staying at
  // the last one.
  cam.setActive(false);
  frames();
  expectNear(audio->listener().position, Vec3::zero());
}

TEST_F(OpenAlAudioTest, UnknownClipIsLoggedOnceAndStaysSilent) {
  AudioSource& a = addSource("A", "no_such_clip");
  addSource("B", "no_such_clip");
  frames(3);
  // Two sources ask for the name over three frames, and the log still has a single line about it.
  EXPECT_EQ(tw.world.log().countContaining("no_such_clip"), 1u);
  EXPECT_EQ(audio->voiceCount(), 0);
  // The source is still playing, so a valid name is enough to give it a voice at the next sync,
  // without another play().
  a.clip = "hover_loop";
  frames();
  EXPECT_EQ(audio->voiceClip(a), "hover_loop");
}

TEST_F(OpenAlAudioTest, ChangingTheClipRestartsTheVoiceWithTheNewOne) {
  AudioSource& s = addSource("Engine", "engine_loop");
  frames();
  s.clip = "boost_loop";
  frames();
  EXPECT_EQ(audio->voiceClip(s), "boost_loop");
  EXPECT_TRUE(audio->isVoicePlaying(s));
  // The first voice and the restart. The clip is changed without a call to play(), so the sync
  // itself has to notice it.
  EXPECT_EQ(audio->voicesStarted(), 2);
}

TEST_F(OpenAlAudioTest, EveryClipOfTheGameIsOnTheDevice) {
  // Clips that fail to load are logged when the device is opened, which SetUp has already done.
  EXPECT_FALSE(tw.world.log().contains("could not be loaded"));
  for (const SoundRecipe& sound : content::gameSounds()) {
    const std::string& name = sound.name;
    // The sources of earlier rounds go on looping, so by the end every sound of the game has a
    // voice at the same time.
    AudioSource& s = addSource(name, name);
    frames();
    EXPECT_EQ(audio->voiceClip(s), std::string(name));
  }
}

SoundClip quietTone() {
  SoundClip clip;
  // One second of a repeating ramp: every 100 samples it climbs from -1000 to 99 * 20 - 1000 =
  // 980, far inside the 16-bit range.
  for (int i = 0; i < kClipSampleRate; ++i) clip.samples.push_back(static_cast<std::int16_t>(i % 100 * 20 - 1000));
  clip.loops = true;
  return clip;
}

// The backend has no sounds of its own: it plays the recipes it is handed, under their names.
TEST_F(OpenAlAudioTest, PlaysTheSoundsItIsHandedAndNoOthers) {
  // The second recipe has no function to make its clip. It must be reported and passed over, and
  // the tone beside it must still play.
  openDevice({}, {{"quiet_tone", quietTone}, {"unmade", nullptr}});
  AudioSource& tone = addSource("Tone", "quiet_tone");
  AudioSource& engine = addSource("Engine", "engine_loop");
  frames();
  EXPECT_EQ(audio->voiceClip(tone), "quiet_tone");
  EXPECT_TRUE(audio->isVoicePlaying(tone));
  EXPECT_FALSE(audio->isVoicePlaying(engine));
  EXPECT_EQ(tw.world.log().countContaining("no sound named 'engine_loop'"), 1u);
  EXPECT_EQ(tw.world.log().countContaining("'unmade' could not be loaded"), 1u);
}

TEST_F(OpenAlAudioTest, WorldWithoutAnAudioSystemPlaysAtTheSourcesVolume) {
  test::TestWorld bare;
  SceneObject& o = bare.world.createObject("Engine");
  auto& s = o.addComponent<AudioSource>();
  s.clip = "engine_loop";
  s.volume = 0.3f;
  s.play();
  bare.frames(1);
  // The backend takes the world with each sync, so it can serve one other than the fixture's. With
  // no AudioSystem there to mute or pause, the source's volume is the gain.
  audio->sync(bare.world);
  EXPECT_TRUE(audio->isVoicePlaying(s));
  EXPECT_FLOAT_EQ(audio->voiceGain(s).value_or(-1), 0.3f);
}

// A plain test outside the fixture, whose SetUp would skip it on a machine without a device, the
// very state it is about.
TEST(OpenAlAudioSilentTest, WithoutADeviceTheGameRunsSilently) {
  ::setenv("ALSOFT_DRIVERS", "null", 1);
  test::TestWorld tw;
  auto audio = OpenAlAudio::open(tw.world.log(), content::gameSounds(), {}, "no such device");
  // open() returns a usable object even when it finds no device, so callers go on using it as
  // usual.
  EXPECT_FALSE(audio->hasDevice());
  EXPECT_EQ(tw.world.log().countContaining("Audio: no sound device"), 1u);
  EXPECT_TRUE(tw.world.log().contains("the game runs silently"));

  auto& s = tw.world.createObject("Engine").addComponent<AudioSource>();
  s.clip = "engine_loop";
  s.play();
  for (int i = 0; i < 3; ++i) {
    tw.frames(1);
    audio->sync(tw.world);
  }
  EXPECT_EQ(audio->voiceCount(), 0);
  EXPECT_FALSE(audio->isVoicePlaying(s));
  // An empty optional, not a gain of 0: there is no voice, as opposed to a silent one.
  EXPECT_FALSE(audio->voiceGain(s));
  EXPECT_EQ(tw.world.log().countContaining("Audio:"), 1u) << "said once";
}

} // namespace
} // namespace rb::engine
