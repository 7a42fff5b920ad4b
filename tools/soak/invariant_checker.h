#pragma once

#include "observation.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace rb::soak {

// What must hold after every frame of any play.
enum class Rule {
  GameStateCount,    // the game scene holds exactly one game state, and no other scene more
  StatusAfterReload, // a load starts with BEGIN or GAME_PLAY
  StatusTransition,  // the status changes only as the game's rules allow
  FirstRunDefaults,  // the first-run mark is set once, together with the defaults
  StarsRange,        // a level's stored stars are 0 to 3
  StarsShrink,       // ... and never fall
  StarsWithoutWin,   // ... and rise only when a level is won
  LevelShrink,       // the unlocked level never falls
  LevelStep,         // ... rises by one at most per win
  LevelWithoutWin,   // ... and only when a level is won
  ScoreNegative,     // the score never goes below 0
  ScoreDrop,         // it falls only by the price of a car bought in the same frame
  ScoreRise,         // it rises only by a win's score or the advert reward
  AdvertReward,      // a finished rewarded video adds exactly its reward
  CarOwnership,      // a car becomes owned only by paying its price, and stays owned
  SceneObjectGrowth, // a load for the same purpose never brings more objects than an earlier one
  MemoryGrowth,      // the heap in use at loads stays within a margin of its level after warm-up
  StillUnderPause,   // under the pause screen game time, the level timer and every car stand still
  CarBelowFloor,     // no car in play is below the top of the level's floor
  CarJump,           // from frame to frame a car moves no farther than its speed carries it
};
inline constexpr std::size_t kRuleCount = 20;

// For the report: "status after a reload".
std::string_view nameOf(Rule rule);
// For the command line: "status-after-reload".
std::string_view idOf(Rule rule);
std::optional<Rule> ruleWithId(std::string_view id);

struct Violation {
  Rule rule;
  std::string seen; // what was observed, for the report
};

// Heap is sampled at each load of the game scene, right after it is built and before any level is
// set up, so samples differ only by what the run has kept: the allocator's own pools, the log of
// the session, a leak.
// How far a car may be from where the physics could have taken it.
struct CarLimits {
  float floorTolerance = 0.5f; // (m) below the floor's top, at y = 0 in every level
  float moveSlack = 0.3f;      // (m) beyond what its speed covers in the frame, ...
  float moveFactor = 1.5f;     // ... times this: the speed may have changed inside the frame
};

struct MemoryLimits {
  int warmupLoads = 20;               // game-scene loads whose highest heap sample is the baseline
  double marginFraction = 0.05;       // allowed above the baseline, as a fraction of it, ...
  std::size_t marginBytes = 2u << 20; // ... plus this (bytes)
};

// Follows the observed frames of a run of sessions and reports the first broken rule. It sees
// only plain observations, so it can be tested on made-up sequences.
class InvariantChecker {
public:
  static constexpr int kRewardedVideoScore = 2000;
  static constexpr int kWinScores[] = {150, 250, 500};

  explicit InvariantChecker(MemoryLimits limits = {}, CarLimits cars = {});

  // A rule known to break that the run is to look past: its breaks are counted instead of
  // reported, and the other rules go on being checked.
  void tolerate(Rule rule) { tolerated_[static_cast<std::size_t>(rule)] = true; }
  int toleratedBreaks(Rule rule) const { return toleratedBreaks_[static_cast<std::size_t>(rule)]; }
  int toleratedBreaks() const;

  // A fresh start of the app. With `storeKept` it runs on the previous session's store, whose
  // progress the rules go on following; otherwise on an empty store.
  void beginSession(bool storeKept);
  // The frame just played; the first rule it breaks, if any.
  std::optional<Violation> observe(const Observation& now);

  const MemoryLimits& limits() const { return limits_; }
  // Known once the warm-up is over.
  std::optional<std::size_t> heapBaseline() const;
  std::optional<std::size_t> heapLimit() const;
  std::size_t heapHighest() const { return heapHighest_; } // (bytes) of every sample
  int heapSamples() const { return heapSamples_; }
  // Frames compared with the one before them under the pause screen.
  std::uint64_t framesUnderPause() const { return framesUnderPause_; }
  // Moves of a car from one frame to the next that were held to its speed, and the largest of
  // them as a share of what it was allowed.
  std::uint64_t carMovesCompared() const { return carMovesCompared_; }
  double closestCarMove() const { return closestCarMove_; }
  // Frames in which a car in play was put down by a rule, and so not held to its speed.
  std::uint64_t carPlacements() const { return carPlacements_; }
  // (m) the lowest any car in play was seen.
  std::optional<float> lowestCar() const { return lowestCar_; }

private:
  // Facts about the frame that the rules on progress need.
  struct FrameContext {
    bool inWin = false;     // the status is or was SUCCESS across this frame
    int videosFinished = 0; // rewarded videos finished in this frame
  };

  // A break to report, or none when its rule is tolerated.
  std::optional<Violation> broken(Rule rule, std::string seen);

  std::optional<Violation> checkGameState(const Observation& now);
  std::optional<Violation> checkLoadStatus(const Observation& now);
  std::optional<Violation> checkStatus(const Observation& now);
  std::optional<Violation> checkProgress(const Observation& now, const FrameContext& frame);
  std::optional<Violation> checkStars(const StoredProgress& was, const StoredProgress& now, bool inWin);
  std::optional<Violation> checkLevel(const StoredProgress& was, const StoredProgress& now, bool inWin);
  std::optional<Violation> checkScore(const StoredProgress& was, const StoredProgress& now, const FrameContext& frame);
  std::optional<Violation> checkSceneObjects(const Observation& now);
  std::optional<Violation> checkMemory(const Observation& now);
  std::optional<Violation> checkPause(const Observation& now);
  std::optional<Violation> checkFloor(const Observation& now);
  std::optional<Violation> checkCarMoves(const Observation& now);

  MemoryLimits limits_;
  CarLimits carLimits_;
  std::array<bool, kRuleCount> tolerated_{};
  std::array<int, kRuleCount> toleratedBreaks_{};
  std::optional<Observation> last_; // the previous frame of this session
  StoredProgress progress_;         // the progress last seen, kept across sessions on a kept store
  // The win being rated: whether its score and its unlock have been seen.
  bool winScored_ = false;
  bool winUnlocked_ = false;
  std::map<std::string, std::size_t> mostObjectsAfterLoad_; // by what the load was for
  int heapSamples_ = 0;
  std::size_t heapBaseline_ = 0;
  std::size_t heapHighest_ = 0;
  std::uint64_t framesUnderPause_ = 0;
  std::uint64_t carMovesCompared_ = 0;
  double closestCarMove_ = 0;
  std::uint64_t carPlacements_ = 0;
  std::optional<float> lowestCar_;
};

} // namespace rb::soak
