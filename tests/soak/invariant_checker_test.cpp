#include "soak/invariant_checker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace rb::soak {
namespace {

using S = GAME_STATUS;

constexpr std::size_t kObjects = 900;    // in the game scene after a load
constexpr std::size_t kHeap = 40u << 20; // (bytes) in use at a load
constexpr MemoryLimits kLimits{2, 0.05, 1u << 20};
constexpr double kStep = 0.02; // (s) of a fixed step

// A made-up play, frame by frame: it starts as a fresh install does, with the splash and then
// (unless `toMenus` is false) the game scene in the menus with the first-run defaults stored. Each
// step copies the last frame and changes what the step says.
class Play {
public:
  explicit Play(bool toMenus = true) {
    Observation splash;
    splash.reloaded = true;
    splash.sceneKey = "splash";
    splash.sceneObjects = 4;
    frames_.push_back(splash);
    if (!toMenus) return;
    load(S::BEGIN);
    frames_.back().progress = StoredProgress::firstRunDefaults();
  }

  Play& frame(const std::function<void(Observation&)>& change = {}) {
    Observation next = frames_.back();
    next.reloaded = false;
    next.sceneKey.clear();
    next.sceneObjects = 0;
    next.heapInUse.reset();
    if (change) change(next);
    frames_.push_back(next);
    return *this;
  }
  // Changes the last frame instead of adding one.
  Play& amend(const std::function<void(Observation&)>& change) {
    change(frames_.back());
    return *this;
  }
  Play& status(S s) {
    return frame([s](Observation& o) { o.status = s; });
  }
  // The end of a frame that reloaded the game scene with `s`.
  Play& load(S s, std::size_t objects = kObjects, std::size_t heap = kHeap) {
    return frame([&](Observation& o) {
      o.gameScene = true;
      o.gameManagers = 1;
      o.status = s;
      o.hudStarted = false;
      o.reloaded = true;
      o.sceneKey = s == S::BEGIN ? "menus" : "level";
      o.sceneObjects = objects;
      o.heapInUse = heap;
    });
  }
  // From the menus into a running level: a level button, the load, the HUD's start.
  Play& startLevel() {
    load(S::GAME_PLAY);
    return frame([](Observation& o) { o.hudStarted = true; });
  }
  // The level won and, a frame later, rated: LEVEL up by one when it was the highest.
  Play& win(int stars, int score, int level) {
    status(S::SUCCESS);
    return frame([=](Observation& o) {
      o.progress.score += score;
      auto& best = o.progress.stars[static_cast<std::size_t>(level - 1)];
      best = std::max(best, stars);
      if (level >= o.progress.level) o.progress.level += 1;
    });
  }
  // A frame of one fixed step: each car goes along z as far as its speed takes it, the player's
  // car (the first) forward, the others back.
  Play& drive(const std::function<void(Observation&)>& change = {}) {
    return frame([&](Observation& o) {
      o.gameTime += 1.0 / 60;
      o.physicsTime += kStep;
      for (std::size_t i = 0; i < o.cars.size(); ++i) o.cars[i].z += (i == 0 ? 1 : -1) * o.cars[i].speed * kStep;
      if (change) change(o);
    });
  }
  Play& progress(const std::function<void(StoredProgress&)>& change) {
    return frame([&](Observation& o) { change(o.progress); });
  }
  Play& videoFinished(int reward = InvariantChecker::kRewardedVideoScore) {
    return frame([=](Observation& o) {
      ++o.rewardedVideosFinished;
      o.progress.score += reward;
    });
  }

  const std::vector<Observation>& frames() const { return frames_; }

private:
  std::vector<Observation> frames_;
};

// Level 1 won with 3 stars, Next into level 2, paused, resumed, lost, restarted.
Play throughTwoLevels() {
  Play p;
  p.startLevel().win(3, 500, 1).load(S::GAME_PLAY).frame([](Observation& o) { o.hudStarted = true; });
  p.status(S::PAUSE).status(S::GAME_PLAY).status(S::GAME_OVER).startLevel();
  return p;
}

// A fight under way, then paused: the frame of the tap still runs the level, the next ones under
// the pause screen stand still.
Play pausedInAFight() {
  Play p;
  p.startLevel().frame([](Observation& o) {
    o.gameTime = 12.5;
    o.timer = 86;
    o.cars = {{"Car1", 1, 0.7f, 2, 0.9f}, {"Enemy3", 4, 0.8f, 6, 0.7f}};
  });
  p.frame([](Observation& o) {
    o.status = S::PAUSE;
    o.pauseShown = true;
    o.gameTime += 1.0 / 60;
    o.cars[1].z -= 0.2f;
  });
  p.frame().frame();
  return p;
}

// A fight under way: the player's car at 10 m/s, the enemy coming at 8 m/s.
Play inAFight() {
  Play p;
  p.startLevel().frame([](Observation& o) {
    o.gameTime = 5;
    o.physicsTime = 5;
    o.cars = {{"Car1", 0, 0.7f, 0, 1, 10}, {"Enemy2", 0, 0.7f, 40, 1, 8}};
  });
  return p.drive().drive();
}

// Rich enough to buy car 2 (index 1, 10000): wins and rewarded videos.
Play withScore() {
  Play p = throughTwoLevels();
  for (int i = 0; i < 5; ++i) p.videoFinished();
  return p;
}

struct SequenceCase {
  const char* name;
  std::function<Play()> play;
  std::optional<Rule> breaks; // at the last frame, and at no frame before it; none: all hold
  const char* seen = "";      // a part of what the break reports
};

const SequenceCase kCases[] = {
    {"a long play holds",
     [] {
       Play p = withScore();
       p.progress([](StoredProgress& s) {
         s.owned[1] = true;
         s.score -= 10000;
       });
       // Won by the timer after a pause and a resume in one frame's chain; then Menu.
       p.status(S::PAUSE).frame([](Observation& o) { o.status = S::SUCCESS; }).load(S::BEGIN);
       // Next after the last level: level setup finds no level 11 and goes back to the menus.
       p.startLevel().win(0, 150, 2).load(S::GAME_PLAY).status(S::BEGIN);
       // The same loads again bring no more objects and no more heap than before.
       p.startLevel().status(S::PAUSE).load(S::BEGIN, kObjects - 3, kHeap + 100);
       return p;
     },
     std::nullopt},
    {"two game states", [] { return Play().frame([](Observation& o) { o.gameManagers = 2; }); }, Rule::GameStateCount,
     "2 objects with a game state in the game scene"},
    {"none in the game scene", [] { return Play().frame([](Observation& o) { o.gameManagers = 0; }); },
     Rule::GameStateCount, "0 objects"},
    {"Restart in the frame a wrecked car ends the level again",
     [] {
       Play p;
       p.startLevel().status(S::GAME_OVER).load(S::GAME_OVER);
       return p;
     },
     Rule::StatusAfterReload, "loaded with status GAME_OVER"},
    {"a win in the menus", [] { return Play().status(S::SUCCESS); }, Rule::StatusTransition,
     "BEGIN -> SUCCESS without a reload"},
    {"back to the menus without a reload",
     [] {
       Play p;
       p.startLevel().status(S::PAUSE).status(S::BEGIN);
       return p;
     },
     Rule::StatusTransition, "PAUSE -> BEGIN without a reload"},
    {"a level started without a reload", [] { return Play().status(S::GAME_PLAY); }, Rule::StatusTransition,
     "BEGIN -> GAME_PLAY without a reload"},
    {"the game state gone", [] { return Play().frame([](Observation& o) { o.status.reset(); }); },
     Rule::StatusTransition, "the game state went away (status was BEGIN)"},
    {"a new game state in a level", [] { return Play(false).load(S::GAME_PLAY); }, Rule::StatusTransition,
     "a new game state starts with status GAME_PLAY"},
    {"first run that unlocks level 2",
     [] {
       return Play(false).load(S::BEGIN).progress([](StoredProgress& s) {
         s = StoredProgress::firstRunDefaults();
         s.level = 2;
       });
     },
     Rule::FirstRunDefaults, "LEVEL 2"},
    {"IS_FIRST_TIME forgotten", [] { return Play().progress([](StoredProgress& s) { s.firstRunDone = false; }); },
     Rule::FirstRunDefaults, "no longer reads yes"},
    {"four stars", [] { return Play().startLevel().win(4, 500, 1); }, Rule::StarsRange, "LEVEL_STARS1 0 -> 4"},
    {"negative stars", [] { return Play().progress([](StoredProgress& s) { s.stars[4] = -1; }); }, Rule::StarsRange,
     "LEVEL_STARS5 0 -> -1"},
    {"stars fall",
     [] {
       Play p = throughTwoLevels();
       return p.progress([](StoredProgress& s) { s.stars[0] = 2; });
     },
     Rule::StarsShrink, "LEVEL_STARS1 3 -> 2"},
    {"stars while playing", [] { return Play().startLevel().progress([](StoredProgress& s) { s.stars[0] = 2; }); },
     Rule::StarsWithoutWin, "with no level won"},
    {"LEVEL falls",
     [] {
       Play p = throughTwoLevels();
       return p.progress([](StoredProgress& s) { s.level = 1; });
     },
     Rule::LevelShrink, "LEVEL 2 -> 1"},
    {"LEVEL up by two",
     [] {
       return Play().startLevel().status(S::SUCCESS).progress([](StoredProgress& s) {
         s.level = 3;
         s.score = 500;
       });
     },
     Rule::LevelStep, "LEVEL 1 -> 3"},
    {"LEVEL up twice for one win",
     [] { return Play().startLevel().win(3, 500, 1).progress([](StoredProgress& s) { s.level = 3; }); },
     Rule::LevelStep, "a second time for one win"},
    {"LEVEL up in the menus", [] { return Play().progress([](StoredProgress& s) { s.level = 2; }); },
     Rule::LevelWithoutWin, "LEVEL 1 -> 2 with no level won"},
    {"a purchase below 0",
     [] {
       return Play().progress([](StoredProgress& s) {
         s.owned[3] = true;
         s.score = -5000;
       });
     },
     Rule::ScoreNegative, "TOTAL_SCORE 0 -> -5000"},
    {"score lost for nothing",
     [] {
       Play p = withScore();
       return p.progress([](StoredProgress& s) { s.score -= 150; });
     },
     Rule::ScoreDrop, "with no car bought"},
    {"a car bought for the wrong price",
     [] {
       Play p = withScore();
       return p.progress([](StoredProgress& s) {
         s.owned[1] = true;
         s.score -= 5000;
       });
     },
     Rule::ScoreDrop, "car 2 was bought for 10000"},
    {"score in the menus", [] { return Play().progress([](StoredProgress& s) { s.score += 500; }); }, Rule::ScoreRise,
     "with no level won and no rewarded video"},
    {"a win scored twice",
     [] { return Play().startLevel().win(3, 500, 1).progress([](StoredProgress& s) { s.score += 500; }); },
     Rule::ScoreRise, "already added"},
    {"a win's score that no rating gives",
     [] { return Play().startLevel().status(S::SUCCESS).progress([](StoredProgress& s) { s.score += 300; }); },
     Rule::ScoreRise, "which is no win's score"},
    {"a rewarded video that pays 1000", [] { return Play().videoFinished(1000); }, Rule::AdvertReward,
     "TOTAL_SCORE 0 -> 1000 as 1 rewarded video(s) finished"},
    {"a rewarded video that pays nothing", [] { return Play().videoFinished(0); }, Rule::AdvertReward,
     "1 rewarded video(s) finished"},
    {"a car for free", [] { return Play().progress([](StoredProgress& s) { s.owned[7] = true; }); }, Rule::CarOwnership,
     "car 8 became owned without being paid for"},
    {"a car taken back", [] { return Play().progress([](StoredProgress& s) { s.owned[4] = false; }); },
     Rule::CarOwnership, "car 5 is no longer owned"},
    {"two cars for one price",
     [] {
       Play p = withScore();
       return p.progress([](StoredProgress& s) {
         s.owned[5] = true;
         s.owned[6] = true;
         s.score -= 5000;
       });
     },
     Rule::CarOwnership, "2 cars became owned in one frame"},
    {"an object more at the next load of the menus",
     [] { return Play().startLevel().status(S::PAUSE).load(S::BEGIN, kObjects + 1); }, Rule::SceneObjectGrowth,
     "901 objects after loading menus, more than the 900 of an earlier load of it"},
    {"a level standing still under the pause screen, then resumed",
     [] {
       Play p = pausedInAFight();
       p.frame([](Observation& o) {
         o.status = S::GAME_PLAY;
         o.pauseShown = false;
       });
       return p.frame([](Observation& o) {
         o.gameTime += 1.0 / 60;
         o.timer = 85;
         o.cars[0].x += 0.3f;
         o.cars[0].health = 0.8f;
       });
     },
     std::nullopt},
    {"game time under the pause screen",
     [] { return pausedInAFight().frame([](Observation& o) { o.gameTime += 1.0 / 60; }); }, Rule::StillUnderPause,
     "game time 12.51666667 -> 12.53333333 s under the pause screen"},
    {"the level timer under the pause screen",
     [] { return pausedInAFight().frame([](Observation& o) { o.timer = 85; }); }, Rule::StillUnderPause,
     "the level timer 86 s -> 85 s"},
    {"the enemy closing in under the pause screen",
     [] { return pausedInAFight().frame([](Observation& o) { o.cars[1].z -= 0.2f; }); }, Rule::StillUnderPause,
     "Enemy3 moved (4, 0.8000000119, 5.800000191) -> (4, 0.8000000119, 5.600000381)"},
    {"the player rammed under the pause screen",
     [] { return pausedInAFight().frame([](Observation& o) { o.cars[0].health = 0.85f; }); }, Rule::StillUnderPause,
     "the health of Car1 0.8999999762 -> 0.8500000238"},
    {"a car gone under the pause screen",
     [] { return pausedInAFight().frame([](Observation& o) { o.cars.pop_back(); }); }, Rule::StillUnderPause,
     "2 cars in play -> 1"},
    {"cars driven, put down, brought into play, carried and reloaded",
     [] {
       Play p = inAFight();
       // A reset: the enemy rolled over is put down elsewhere, at rest.
       p.drive([](Observation& o) { o.cars[1] = {"Enemy2", 30, 0.7f, -20, 1, 0, 1}; });
       // A frame whose physics caught up two steps at 30 m/s: farther than the frame's game time
       // allows.
       p.drive([](Observation& o) {
         o.physicsTime += kStep;
         o.cars[0].z += 1.0f;
         o.cars[0].speed = 30;
       });
       // The rival of a race comes into play where it stands, held by the countdown and carried
       // by the game, then lets go.
       p.drive([](Observation& o) { o.cars.push_back({"RaceCar", -50, 0.7f, 0, 1, 0, 0, true}); });
       p.drive([](Observation& o) { o.cars[2].x += 6; });
       p.drive([](Observation& o) {
         o.cars[2].kinematic = false;
         o.cars[2].speed = 2;
         o.cars[2].x += 0.04f;
       });
       // Restart: the new scene's cars stand at the level's start.
       return p.status(S::PAUSE).load(S::GAME_PLAY).amend([](Observation& o) {
         o.cars = {{"Car1", 0, 1, 0, 1}, {"Enemy2", 0, 1, 40, 1}};
       });
     },
     std::nullopt},
    {"a car through the floor", [] { return inAFight().drive([](Observation& o) { o.cars[1].y = -0.6f; }); },
     Rule::CarBelowFloor, "Enemy2 at (0, -0.6000000238, 39.52000046), more than 0.5 m below the floor"},
    {"the player's car jumping as the enemy is put down",
     [] {
       return inAFight().drive([](Observation& o) {
         o.cars[0].z += 3;
         o.cars[1].placements += 1;
       });
     },
     Rule::CarJump,
     "Car1 moved 3.199999809 m (0, 0.6999999881, 0.400000006) -> (0, 0.6999999881, 3.599999905) in 0.02 s at 10 -> "
     "10 m/s, more than the 0.6000000119 m allowed, not put down by a rule"},
    {"heap grown past the margin",
     [] { return Play().startLevel().status(S::PAUSE).load(S::BEGIN, kObjects, kHeap + (8u << 20)); },
     Rule::MemoryGrowth, "over the limit"},
};

void PrintTo(const SequenceCase& c, std::ostream* out) { *out << c.name; }

class Sequences : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(Sequences, TheFirstBrokenRuleIsNamedAtItsFrame) {
  const SequenceCase& c = GetParam();
  const std::vector<Observation> frames = c.play().frames();
  InvariantChecker checker(kLimits);
  checker.beginSession(false);
  for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
    const std::optional<Violation> v = checker.observe(frames[i]);
    ASSERT_FALSE(v) << "frame " << i << ": " << nameOf(v->rule) << ": " << v->seen;
  }
  const std::optional<Violation> last = checker.observe(frames.back());
  if (!c.breaks) {
    EXPECT_FALSE(last) << nameOf(last->rule) << ": " << last->seen;
    return;
  }
  ASSERT_TRUE(last) << "nothing broke; expected " << nameOf(*c.breaks);
  EXPECT_EQ(nameOf(last->rule), nameOf(*c.breaks)) << last->seen;
  EXPECT_NE(last->seen.find(c.seen), std::string::npos) << last->seen;
}

std::string caseName(const ::testing::TestParamInfo<SequenceCase>& c) {
  std::string name;
  for (char ch : std::string(c.param.name)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Rules, Sequences, ::testing::ValuesIn(kCases), caseName);

TEST(InvariantChecker, AKeptStoreIsFollowedAcrossSessionsAndAnEmptyOneStartsAgain) {
  InvariantChecker checker(kLimits);
  checker.beginSession(false);
  const Play before = throughTwoLevels();
  for (const Observation& o : before.frames()) ASSERT_FALSE(checker.observe(o));

  // The next session on the kept store: LEVEL 2 and 3 stars are what it already had.
  Observation kept = before.frames().back();
  kept.status.reset();
  kept.gameScene = false;
  kept.reloaded = true;
  kept.sceneKey = "splash";
  checker.beginSession(true);
  EXPECT_FALSE(checker.observe(kept));

  // On an empty store the first-run defaults come again, and with them LEVEL 1.
  checker.beginSession(false);
  const Play fresh;
  for (const Observation& o : fresh.frames()) EXPECT_FALSE(checker.observe(o));
}

TEST(InvariantChecker, AToleratedRuleIsCountedAndTheOthersStillHold) {
  InvariantChecker checker(kLimits);
  checker.tolerate(Rule::StatusAfterReload);
  checker.beginSession(false);
  Play p;
  p.startLevel().status(S::GAME_OVER).load(S::GAME_OVER).progress([](StoredProgress& s) { s.score = 150; });
  const std::vector<Observation>& frames = p.frames();
  for (std::size_t i = 0; i + 1 < frames.size(); ++i) ASSERT_FALSE(checker.observe(frames[i])) << i;
  EXPECT_EQ(checker.toleratedBreaks(Rule::StatusAfterReload), 1);
  const std::optional<Violation> v = checker.observe(frames.back());
  ASSERT_TRUE(v);
  EXPECT_EQ(v->rule, Rule::ScoreRise);
}

TEST(RuleNames, EachRuleHasItsOwnNameAndAnIdThatFindsIt) {
  std::set<std::string_view> names, ids;
  for (std::size_t i = 0; i < kRuleCount; ++i) {
    const auto rule = static_cast<Rule>(i);
    EXPECT_TRUE(names.insert(nameOf(rule)).second) << nameOf(rule);
    EXPECT_TRUE(ids.insert(idOf(rule)).second) << idOf(rule);
    EXPECT_EQ(ruleWithId(idOf(rule)), rule) << idOf(rule);
  }
  EXPECT_FALSE(ruleWithId("no-such-rule"));
}

} // namespace
} // namespace rb::soak
