#include "content/game_sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace rb::content {
namespace {

using engine::SoundClip;

// The largest value of a signed 16-bit sample; the level limits below are fractions of it.
constexpr double kFullScale = 32767;

// What is expected of one clip. Both ends of the length range are allowed values.
struct ClipCase {
  std::string_view name;
  bool loops;
  double minSeconds;
  double maxSeconds;
};

// Every clip name the game's AudioSources use (car builder, game state, motor).
constexpr ClipCase kGameClips[] = {
    {"engine_loop", true, 0.5, 3},    {"hover_loop", true, 0.5, 3},   {"boost_loop", true, 0.5, 4},
    {"boost_start", false, 0.3, 1.5}, {"boost_end", false, 0.3, 1.5}, {"click", false, 0.005, 0.1},
    {"menu_music", true, 8, 16.5},    {"hit_light", false, 0.1, 0.6}, {"hit_heavy", false, 0.3, 1.5},
    {"scrape_loop", true, 0.5, 4},    {"skid_loop", true, 0.5, 3},    {"wreck", false, 1, 3},
};

// The clip the game's recipe of that name makes; nothing when the game has no sound of that name.
std::optional<SoundClip> makeClip(std::string_view name) {
  // Makes the clip anew on each call, which is what lets the repeatability test compare two
  // separate results.
  for (const engine::SoundRecipe& r : gameSounds()) {
    if (r.name == name) return r.make();
  }
  return std::nullopt;
}

// GoogleTest finds this by argument lookup and prints the clip's name for a parameter instead of
// its raw bytes.
void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name; }

// Root mean square, the average loudness, of the samples from `from` up to but not including `to`.
// An empty stretch gives 0 instead of dividing by zero.
double rms(const SoundClip& c, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += double(c.samples[i]) * c.samples[i];
  return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

// The sample index at a time, cut off at the clip's end so that it can always serve as a bound. At
// 44100 samples a second, 0.05 s is index 2205.
std::size_t at(const SoundClip& c, double seconds) {
  return std::min(c.samples.size(), static_cast<std::size_t>(seconds * c.sampleRate));
}

// Sign changes per sample over a stretch: a rough measure of how bright noise sounds.
double crossingRate(const SoundClip& c, double fromPart, double toPart) {
  const auto from = static_cast<std::size_t>(fromPart * double(c.samples.size()));
  const auto to = static_cast<std::size_t>(toPart * double(c.samples.size()));
  int crossings = 0;
  // Zero counts as positive. The rate is per sample, not per second, so two clips compare fairly
  // only at the same sample rate. A 100 Hz tone at 44100 crosses about 200 times a second, a rate
  // near 0.0045.
  for (std::size_t i = from + 1; i < to; ++i) crossings += (c.samples[i - 1] < 0) != (c.samples[i] < 0);
  return double(crossings) / double(to - from);
}

// Likeness of two equally long stretches: 1 for the same shape at any loudness, near 0 for
// unrelated ones, -1 for an inverted copy. Both stretches must lie inside the clip and neither may
// be silent, or the division has no meaning.
double correlation(const SoundClip& c, std::size_t a, std::size_t b, std::size_t length) {
  double ab = 0, aa = 0, bb = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const double x = c.samples[a + i], y = c.samples[b + i];
    ab += x * y;
    aa += x * x;
    bb += y * y;
  }
  return ab / std::sqrt(aa * bb);
}

class GameClipTest : public ::testing::TestWithParam<ClipCase> {
protected:
  void SetUp() override {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can rely on a
    // clip that has samples.
    auto made = makeClip(GetParam().name);
    ASSERT_TRUE(made) << GetParam().name;
    clip = std::move(*made);
    ASSERT_FALSE(clip.samples.empty());
  }
  SoundClip clip;
};

TEST_P(GameClipTest, HasTheFormatAndLengthOfItsKind) {
  EXPECT_TRUE(clip.sampleRate == 44100 || clip.sampleRate == 22050) << clip.sampleRate;
  EXPECT_EQ(clip.loops, GetParam().loops);
  EXPECT_GE(clip.seconds(), GetParam().minSeconds);
  EXPECT_LE(clip.seconds(), GetParam().maxSeconds);
}

TEST_P(GameClipTest, IsAudibleWithoutClippingOrOffset) {
  int peak = 0;
  double sum = 0;
  for (std::int16_t s : clip.samples) {
    peak = std::max(peak, std::abs(int(s)));
    sum += s;
  }
  EXPECT_GT(peak, 0.3 * kFullScale) << "too quiet";
  EXPECT_LT(peak, 0.97 * kFullScale) << "at full scale, which clips";
  EXPECT_GT(rms(clip, 0, clip.samples.size()), 0.03 * kFullScale) << "next to silent";
  // The mean of all samples; a wave centred on nought has a mean near 0.
  EXPECT_LT(std::abs(sum / double(clip.samples.size())), 0.02 * kFullScale) << "a DC offset";
}

TEST_P(GameClipTest, JoinsWithoutAClick) {
  const auto& s = clip.samples;
  if (clip.loops) {
    // Where the loop wraps, the step from the last sample to the first is one like any other.
    double stepSquares = 0;
    int largest = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
      const int step = std::abs(s[i] - s[i - 1]);
      largest = std::max(largest, step);
      stepSquares += double(step) * step;
    }
    // The root mean square of the steps between neighbours, which a few large steps pull up less
    // than they do the maximum.
    const double typical = std::sqrt(stepSquares / double(s.size() - 1));
    const int wrap = std::abs(s.front() - s.back());
    EXPECT_LE(wrap, largest);
    // A single big jump elsewhere would excuse a bad wrap in the check above, so the wrap is also
    // held near the usual step. The 2 leaves room for rounding in very smooth clips.
    EXPECT_LE(wrap, 4 * typical + 2) << "a step of " << wrap << " where steps are about " << typical;
    // No fade at either end: the level runs on across the wrap.
    const double head = rms(clip, 0, at(clip, 0.05));
    const double tail = rms(clip, s.size() - at(clip, 0.05), s.size());
    // The first and last 0.05 s may differ in loudness by a factor of 2.5 either way.
    EXPECT_GT(head, tail / 2.5);
    EXPECT_LT(head, tail * 2.5);
  } else {
    // A clip played once starts from and returns to silence, so its end samples must be within
    // about 327 of nought.
    EXPECT_LT(std::abs(s.front()), 0.01 * kFullScale) << "starts with a click";
    EXPECT_LT(std::abs(s.back()), 0.01 * kFullScale) << "ends with a click";
  }
}

TEST_P(GameClipTest, IsTheSameOnEveryCall) {
  const auto again = makeClip(GetParam().name);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->samples, clip.samples);
  EXPECT_EQ(again->sampleRate, clip.sampleRate);
}

// The clip's name becomes part of the test's name, so names in the table must be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Game, GameClipTest, ::testing::ValuesIn(kGameClips),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(ClipLibraryTest, NamesExactlyTheGamesClips) {
  const std::vector<engine::SoundRecipe> sounds = gameSounds();
  std::set<std::string_view> listed;
  for (const engine::SoundRecipe& r : sounds) {
    listed.insert(r.name);
    EXPECT_NE(r.make, nullptr) << r.name;
  }
  std::set<std::string_view> expected;
  for (const auto& c : kGameClips) expected.insert(c.name);
  // Sets compare without regard to order, and a difference either way fails: a recipe missing from
  // the table or an entry without a recipe.
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(listed.size(), sounds.size()) << "a name listed twice";
}

TEST(ClipLibraryTest, NamesTheGameDoesNotUseGiveNothing) {
  // Near misses: no name, another case, a trailing space, an unknown word and the mere beginning
  // of a real name. The match must be exact.
  for (std::string_view name : {"", "Engine_Loop", "engine_loop ", "crash", "menu"}) {
    EXPECT_FALSE(makeClip(name)) << "'" << name << "'";
  }
}

TEST(ClipLibraryTest, BoostStartRisesAndBoostEndFalls) {
  const auto start = makeClip("boost_start");
  const auto end = makeClip("boost_end");
  ASSERT_TRUE(start && end);
  // Compares a later quarter of the clip with an early one. More sign changes mean a higher sound,
  // so the rate must grow by half as the boost starts and shrink likewise as it ends.
  EXPECT_GT(crossingRate(*start, 0.5, 0.75), 1.5 * crossingRate(*start, 0.1, 0.35));
  EXPECT_LT(crossingRate(*end, 0.45, 0.7), crossingRate(*end, 0.02, 0.25) / 1.5);
}

TEST(ClipLibraryTest, ClickDiesAwayWithinMilliseconds) {
  const auto click = makeClip("click");
  ASSERT_TRUE(click);
  // The first 5 ms set the reference; everything after 15 ms must stay below a twentieth of that.
  const double onset = rms(*click, 0, at(*click, 0.005));
  EXPECT_LT(rms(*click, at(*click, 0.015), click->samples.size()), 0.05 * onset);
}

TEST(ClipLibraryTest, MenuMusicFollowsItsChords) {
  const auto music = makeClip("menu_music");
  ASSERT_TRUE(music);
  // Relies on the piece being eight bars of equal length, so that bar 5 starts at 4 * bar.
  const std::size_t bar = music->samples.size() / 8;
  // Bars 1 and 5 are the same chord, bar 2 another one.
  EXPECT_GT(correlation(*music, 0, 4 * bar, bar), 0.8);
  EXPECT_LT(correlation(*music, 0, bar, bar), 0.5);
}

// Each of the car's sounds against the world is a sound of its own, not another one's copy.
TEST(ClipLibraryTest, EveryCarSoundIsItsOwn) {
  const char* const names[] = {"hit_light", "hit_heavy",   "scrape_loop", "skid_loop",
                               "wreck",     "boost_start", "boost_loop"};
  for (const char* a : names) {
    for (const char* b : names) {
      // Skips a name paired with itself and the second order of each pair, leaving 21 pairs of the
      // seven names.
      if (std::string_view(a) >= b) continue;
      const auto x = makeClip(a);
      const auto y = makeClip(b);
      ASSERT_TRUE(x && y);
      // Only the stretch both clips have is compared, 0.3 s at most, sample against sample.
      const std::size_t n = std::min({x->samples.size(), y->samples.size(), at(*x, 0.3)});
      double ab = 0, aa = 0, bb = 0;
      for (std::size_t i = 0; i < n; ++i) {
        ab += double(x->samples[i]) * y->samples[i];
        aa += double(x->samples[i]) * x->samples[i];
        bb += double(y->samples[i]) * y->samples[i];
      }
      // The absolute value matters because an inverted copy, with a correlation of -1, sounds the
      // same.
      EXPECT_LT(std::abs(ab / std::sqrt(aa * bb)), 0.5) << a << " and " << b << " sound alike";
    }
  }
}

// A hard hit is brighter, heavier and rings on longer than a bump; a wreck outlasts both.
TEST(ClipLibraryTest, HeavierHitsSoundHeavier) {
  const auto light = makeClip("hit_light");
  const auto heavy = makeClip("hit_heavy");
  const auto wreck = makeClip("wreck");
  ASSERT_TRUE(light && heavy && wreck);
  EXPECT_GT(crossingRate(*heavy, 0, 0.1), 1.5 * crossingRate(*light, 0, 0.1)) << "brighter";
  // The level after a given time relative to the clip's own overall level, so a clip that is
  // merely louder gains nothing. A clip that has ended by then gives 0.
  auto tailShare = [](const SoundClip& c, double after) {
    return rms(c, at(c, after), c.samples.size()) / rms(c, 0, c.samples.size());
  };
  EXPECT_GT(tailShare(*heavy, 0.25), 2 * tailShare(*light, 0.25)) << "rings on";
  EXPECT_GT(wreck->seconds(), heavy->seconds());
  EXPECT_GT(rms(*wreck, at(*wreck, 0.8), at(*wreck, 1.2)), 0.02 * kFullScale) << "debris still falls";
}

// The squeal of a skid sits in a band of its own, above the engine's rumble.
TEST(ClipLibraryTest, SkidSquealsAboveTheEngine) {
  const auto skid = makeClip("skid_loop");
  const auto engine = makeClip("engine_loop");
  ASSERT_TRUE(skid && engine);
  // Both clips are measured over their whole length, from part 0 to part 1.
  EXPECT_GT(crossingRate(*skid, 0, 1), 3 * crossingRate(*engine, 0, 1));
}

} // namespace
} // namespace rb::content
