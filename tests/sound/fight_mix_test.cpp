// A scripted fight heard through OpenAL Soft's loopback device, which mixes exactly the frames
// asked for, as fast as it can: the whole mix is checked for clipping and written out as a WAV
// beside the test for a listen.
#include "app/game_app.h"
#include "content/game_sounds.h"
#include "harness/scenario_runner.h"
#include "harness/scenario_script.h"
#include "harness/state_view.h"
#include "platform/audio/audio_source.h"
#include "platform/backends/openal/openal_audio.h"
#include "platform/store/memory_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace rb::test {
namespace {

constexpr int kRate = 44100;

// Renders the mix of each frame of the game, a frame's worth of samples at a time.
class MixRecorder final : public app::RunObserver {
public:
  MixRecorder(engine::World& world, engine::OpenAlAudio& audio) : world_(world), audio_(audio) {}
  void actionPerformed(const app::OutsideAction&) override {}
  void guiClicked(const std::string&) override {}
  void frameEnded() override {
    audio_.sync(world_);
    owed_ += (world_.realTime() - lastTime_) * kRate;
    lastTime_ = world_.realTime();
    const auto frames = static_cast<int>(owed_);
    owed_ -= frames;
    const std::vector<float> mix = audio_.render(frames);
    samples.insert(samples.end(), mix.begin(), mix.end());
  }
  std::vector<float> samples; // stereo, interleaved

private:
  engine::World& world_;
  engine::OpenAlAudio& audio_;
  double owed_ = 0;
  double lastTime_ = 0;
};

struct Loudness {
  float peak = 0;      // of full scale
  int atFullScale = 0; // samples that reach it, once rounded to 16 bits
  int longestRun = 0;  // of such samples one after another in a channel
};

Loudness measure(const std::vector<float>& stereo) {
  Loudness l;
  int run[2] = {0, 0};
  for (std::size_t i = 0; i < stereo.size(); ++i) {
    const float v = std::abs(stereo[i]);
    l.peak = std::max(l.peak, v);
    int& r = run[i % 2];
    if (std::lround(std::min(v, 1.0f) * 32767) >= 32767) {
      ++l.atFullScale;
      l.longestRun = std::max(l.longestRun, ++r);
    } else {
      r = 0;
    }
  }
  return l;
}

void writeWav(const std::string& file, const std::vector<float>& stereo) {
  std::ofstream out(file, std::ios::binary);
  auto put = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  const auto dataBytes = static_cast<std::uint32_t>(stereo.size() * 2);
  out << "RIFF";
  put(36 + dataBytes, 4);
  out << "WAVEfmt ";
  put(16, 4);
  put(1, 2); // PCM
  put(2, 2);
  put(kRate, 4);
  put(kRate * 4, 4);
  put(4, 2);
  put(16, 2);
  out << "data";
  put(dataBytes, 4);
  for (float v : stereo) {
    const auto s = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767));
    put(static_cast<std::uint16_t>(s), 2);
  }
}

// Fight level 1 in the fastest car: a boosted run-up, then the autopilot rams the enemy until it
// is wrecked.
const char* const kFight = R"(pref IS_FIRST_TIME 1
pref LEVEL 10
pref IS_LOCKED_CAR4 1
frames 2
tap "Play"
tap "Fight"
tap "Next"
tap "Next"
tap "Next"
tap "Select"
tap "1"
frames 1
wait-game 2.2
tap "Got it"
hold Boost
axis Accelerate 1
wait-game 2
release Boost
axis Accelerate 0
autopilot on
wait-game 80
expect enemy.health <= 0
)";

struct Heard {
  std::map<std::string, int> plays; // by clip, over every car
};

void countPlays(engine::World& world, Heard& heard) {
  world.visitAll([&](engine::SceneObject& o) {
    for (auto* s : o.getComponents<engine::AudioSource>()) heard.plays[s->clip] += s->playCount();
    return true;
  });
}

struct Fight {
  Loudness loudness;
  Heard heard;
  double seconds = 0;
};

Fight renderFight(bool limiter, const std::string& wav) {
  Fight f;
  // No sound card is wanted: the loopback device mixes on its own.
  ::setenv("ALSOFT_DRIVERS", "null", 1);
  app::GameApp app(std::make_unique<engine::MemoryStore>(), 1, 1280, 720);
  engine::OpenAlAudioSettings settings;
  settings.limiter = limiter;
  auto audio = engine::OpenAlAudio::openLoopback(app.world().log(), content::gameSounds(), settings, kRate);
  if (!audio) return f;
  MixRecorder recorder(app.world(), *audio);
  app.setObserver(&recorder);
  std::string error;
  EXPECT_TRUE(app.start("game", error)) << error;
  std::ostringstream out, err;
  harness::ScenarioRunner runner(app, out, err);
  auto parsed = harness::parseScript("fight_mix.scn", kFight);
  EXPECT_TRUE(std::holds_alternative<harness::Script>(parsed));
  EXPECT_EQ(runner.run(std::get<harness::Script>(parsed)), 0) << err.str();
  countPlays(app.world(), f.heard);
  if (std::getenv("ROADBRAWL_FIGHT_MIX_VERBOSE")) {
    std::cout << out.str() << err.str();
    for (const auto& [clip, n] : f.heard.plays) std::cout << clip << ": " << n << "\n";
  }
  app.setObserver(nullptr);
  f.loudness = measure(recorder.samples);
  f.seconds = static_cast<double>(recorder.samples.size()) / 2 / kRate;
  writeWav(wav, recorder.samples);
  return f;
}

TEST(FightMix, StaysBelowFullScaleThroughHitsAndAWreck) {
  if (std::getenv("ROADBRAWL_FIGHT_MIX_UNLIMITED")) {
    const Fight u = renderFight(false, "fight_mix_unlimited.wav");
    std::cout << "without the limiter: peak " << u.loudness.peak << " (" << 20 * std::log10(u.loudness.peak)
              << " dBFS), " << u.loudness.atFullScale << " samples at full scale, longest run " << u.loudness.longestRun
              << "\n";
  }
  const Fight f = renderFight(true, "fight_mix.wav");
  if (f.seconds == 0) GTEST_SKIP() << "OpenAL has no loopback device here";
  std::cout << "fight mix: " << f.seconds << " s, peak " << 20 * std::log10(std::max(f.loudness.peak, 1e-9f))
            << " dBFS, " << f.loudness.atFullScale << " samples at full scale, longest run " << f.loudness.longestRun
            << "\n";
  // The fight was a fight: the cars hit each other, tyres slid and one of them was wrecked.
  EXPECT_GT(f.heard.plays.at("hit_light") + f.heard.plays.at("hit_heavy"), 0);
  EXPECT_GT(f.heard.plays.at("wreck"), 0);
  EXPECT_GT(f.heard.plays.at("boost_loop"), 0);
  EXPECT_GT(f.loudness.peak, 0.05f) << "the mix is all but silent";
  EXPECT_LT(f.loudness.peak, 1.0f);
  EXPECT_EQ(f.loudness.atFullScale, 0);
  EXPECT_EQ(f.loudness.longestRun, 0);
}

} // namespace
} // namespace rb::test
