/*
 * Holds each Observation against the one before it and returns the first rule found broken.
 * observe() runs the checks in a fixed order, stops at the first violation, and then stores the
 * new frame as the base for the next comparison. Stored progress is compared through progress_,
 * which can carry over from one session to the next, while the other frame-to-frame checks use
 * last_, which cannot. Two flags, winScored_ and winUnlocked_, limit a win to one score and one
 * level step. The checks report through broken(), which turns a break of a tolerated rule into a
 * count instead of a violation.
 */
#include "invariant_checker.h"

#include "status_steps.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace rb::soak {

namespace {

// The id is what ruleWithId() looks up, and the name is the wording for a reader.
struct RuleText {
  Rule rule;
  std::string_view id;
  std::string_view name;
};

constexpr RuleText kRules[] = {
    {Rule::GameStateCount, "game-state-count", "one game state"},
    {Rule::StatusAfterReload, "status-after-reload", "status after a reload"},
    {Rule::StatusTransition, "status-transition", "status transition"},
    {Rule::FirstRunDefaults, "first-run-defaults", "first-run defaults"},
    {Rule::StarsRange, "stars-range", "stars 0 to 3"},
    {Rule::StarsShrink, "stars-shrink", "stars never fall"},
    {Rule::StarsWithoutWin, "stars-without-win", "stars only from a win"},
    {Rule::LevelShrink, "level-shrink", "LEVEL never falls"},
    {Rule::LevelStep, "level-step", "LEVEL by one per win"},
    {Rule::LevelWithoutWin, "level-without-win", "LEVEL only from a win"},
    {Rule::ScoreNegative, "score-negative", "score not negative"},
    {Rule::ScoreDrop, "score-drop", "score falls only by a purchase"},
    {Rule::ScoreRise, "score-rise", "score rises only by a win or the advert"},
    {Rule::AdvertReward, "advert-reward", "rewarded advert pays 2000"},
    {Rule::CarOwnership, "car-ownership", "cars owned only by paying"},
    {Rule::SceneObjectGrowth, "scene-object-growth", "scene objects after reloads"},
    {Rule::MemoryGrowth, "memory-growth", "memory growth"},
    {Rule::StillUnderPause, "still-under-pause", "nothing moves under the pause screen"},
    {Rule::CarBelowFloor, "car-below-floor", "no car below the floor"},
    {Rule::CarJump, "car-jump", "cars move only as far as their speed allows"},
};
// Catches a rule added to the enumeration without a row here, and keeps the loop below inside the
// table.
static_assert(std::size(kRules) == kRuleCount);

// The table is indexed by the enumeration; a rule out of place would be named wrongly.
constexpr bool inEnumerationOrder() {
  for (std::size_t i = 0; i < kRuleCount; ++i) {
    if (static_cast<std::size_t>(kRules[i].rule) != i) return false;
  }
  return true;
}
static_assert(inEnumerationOrder());

const RuleText& textOf(Rule rule) { return kRules[static_cast<std::size_t>(rule)]; }

std::string statusName(const std::optional<GAME_STATUS>& s) { return s ? std::string(nameOf(*s)) : "none"; }

std::string carName(std::size_t index) { return "car " + std::to_string(index + 1); }

// The stream's default of 6 significant digits would print 1234.56789 as 1234.57, and a small move
// could then show the same place twice; 10 digits keep it visible.
std::string number(double v) {
  std::ostringstream out;
  out.precision(10);
  out << v;
  return out.str();
}

std::string placeOf(const CarSeen& c) { return '(' + number(c.x) + ", " + number(c.y) + ", " + number(c.z) + ')'; }

std::string timerText(const std::optional<float>& t) { return t ? number(*t) + " s" : "none"; }

// The first thing that differs between two frames that should be the same, or nothing.
std::string firstChange(const Observation& was, const Observation& now) {
  // The comparisons here are exact, with no tolerance, because a paused level should repeat its
  // values bit for bit.
  if (now.gameTime != was.gameTime) return "game time " + number(was.gameTime) + " -> " + number(now.gameTime) + " s";
  if (now.timer != was.timer) return "the level timer " + timerText(was.timer) + " -> " + timerText(now.timer);
  // The sizes must match before the loop below, which uses one index for both lists.
  if (now.cars.size() != was.cars.size()) {
    return std::to_string(was.cars.size()) + " cars in play -> " + std::to_string(now.cars.size());
  }
  for (std::size_t i = 0; i < now.cars.size(); ++i) {
    const CarSeen& a = was.cars[i];
    const CarSeen& b = now.cars[i];
    // Cars are paired by position in the list, so the names are compared first; otherwise two
    // different cars would be reported as one that moved.
    if (a.name != b.name) return "the cars in play changed: " + a.name + " -> " + b.name;
    if (a.x != b.x || a.y != b.y || a.z != b.z) return b.name + " moved " + placeOf(a) + " -> " + placeOf(b);
    if (a.health != b.health) return "the health of " + b.name + " " + number(a.health) + " -> " + number(b.health);
  }
  return {};
}

} // namespace

std::string_view nameOf(Rule rule) { return textOf(rule).name; }

std::string_view idOf(Rule rule) { return textOf(rule).id; }

std::optional<Rule> ruleWithId(std::string_view id) {
  for (const RuleText& t : kRules) {
    if (t.id == id) return t.rule;
  }
  return std::nullopt;
}

InvariantChecker::InvariantChecker(MemoryLimits limits, CarLimits cars) : limits_(limits), carLimits_(cars) {}

int InvariantChecker::toleratedBreaks() const {
  return std::accumulate(toleratedBreaks_.begin(), toleratedBreaks_.end(), 0);
}

// With a tolerated rule the caller gets nothing back, which ends that check as if it had passed
// and lets observe() go on to the next one.
std::optional<Violation> InvariantChecker::broken(Rule rule, std::string seen) {
  const auto i = static_cast<std::size_t>(rule);
  if (tolerated_[i]) {
    ++toleratedBreaks_[i];
    return std::nullopt;
  }
  return Violation{rule, std::move(seen)};
}

// Without a previous frame the first observation of a session is not compared for motion or pause.
// A kept store keeps progress_ as well, so a loss between two sessions is still noticed. The
// object counts, heap figures and tolerated breaks are left alone, because growth is judged across
// sessions.
void InvariantChecker::beginSession(bool storeKept) {
  last_.reset();
  if (!storeKept) progress_ = StoredProgress{};
  winScored_ = false;
  winUnlocked_ = false;
}

std::optional<std::size_t> InvariantChecker::heapBaseline() const {
  // With a warm-up of 3 loads there is no baseline after two samples; from the third on it is the
  // highest of those three.
  if (heapSamples_ < limits_.warmupLoads) return std::nullopt;
  return heapBaseline_;
}

std::optional<Violation> InvariantChecker::observe(const Observation& now) {
  // Empty both when there is no previous frame and when that frame had no game state.
  const std::optional<GAME_STATUS> was = last_ ? last_->status : std::nullopt;
  FrameContext frame;
  // The frame that enters SUCCESS and the frame that leaves it both count, so progress written in
  // the same frame as the status change is still credited to the win.
  frame.inWin = was == GAME_STATUS::SUCCESS || now.status == GAME_STATUS::SUCCESS;
  // The observation carries a running total, so the difference is what finished in this frame; the
  // first frame of a session counts from zero.
  frame.videosFinished = now.rewardedVideosFinished - (last_ ? last_->rewardedVideosFinished : 0);
  // A new win: its rating is still to come.
  if (now.status == GAME_STATUS::SUCCESS && was != GAME_STATUS::SUCCESS) {
    // Cleared on entering SUCCESS and not while it lasts, so a second score or level step during
    // the same win is still caught.
    winScored_ = false;
    winUnlocked_ = false;
  }

  // When one frame breaks several rules, this order decides which is reported. A broken game state
  // comes first, as the later checks build on its status.
  std::optional<Violation> v = checkGameState(now);
  if (!v) v = checkLoadStatus(now);
  if (!v) v = checkStatus(now);
  if (!v) v = checkProgress(now, frame);
  if (!v) v = checkSceneObjects(now);
  if (!v) v = checkMemory(now);
  if (!v) v = checkPause(now);
  if (!v) v = checkFloor(now);
  if (!v) v = checkCarMoves(now);
  // Stored even after a violation, so a one-off change is reported in the frame where it happened
  // and not again in the frames that follow.
  last_ = now;
  progress_ = now.progress;
  return v;
}

std::optional<Violation> InvariantChecker::checkGameState(const Observation& now) {
  // The game scene needs exactly one game state; the splash scene may have one or none.
  const bool ok = now.gameScene ? now.gameManagers == 1 : now.gameManagers <= 1;
  if (ok) return std::nullopt;
  return broken(Rule::GameStateCount, std::to_string(now.gameManagers) + " objects with a game state in the " +
                                          (now.gameScene ? "game" : "splash") + " scene");
}

// Only the handlers that set BEGIN or GAME_PLAY reload, and level setup knows no other status.
std::optional<Violation> InvariantChecker::checkLoadStatus(const Observation& now) {
  // A game scene with no game state at all has already been dealt with by checkGameState().
  if (!now.reloaded || !now.gameScene || !now.status) return std::nullopt;
  if (now.status == GAME_STATUS::BEGIN || now.status == GAME_STATUS::GAME_PLAY) return std::nullopt;
  const std::optional<GAME_STATUS> was = last_ ? last_->status : std::nullopt;
  return broken(Rule::StatusAfterReload, "the game scene was loaded with status " + statusName(now.status) +
                                             " (before the frame: " + statusName(was) + ")");
}

std::optional<Violation> InvariantChecker::checkStatus(const Observation& now) {
  const std::optional<GAME_STATUS> was = last_ ? last_->status : std::nullopt;
  if (!now.status) {
    // No game state before and none now, as on the splash scene, is not a change.
    if (!was) return std::nullopt;
    return broken(Rule::StatusTransition, "the game state went away (status was " + statusName(was) + ")");
  }
  if (!was) {
    // A game state is born in the menus.
    if (*now.status == GAME_STATUS::BEGIN) return std::nullopt;
    return broken(Rule::StatusTransition, "a new game state starts with status " + statusName(now.status));
  }
  // A status in the previous frame implies that last_ is set, so it can be read from here on.
  FrameFacts facts;
  facts.reloaded = now.reloaded;
  facts.firstFrameOfLoad = last_->reloaded;
  // True just in the frame where the HUD goes from not started to started, not for as long as it
  // runs.
  facts.hudStarted = now.hudStarted && !last_->hudStarted;
  if (statusChangeAllowed(*was, *now.status, facts)) return std::nullopt;
  std::string seen = statusName(was) + " -> " + statusName(now.status);
  seen += now.reloaded ? " with a reload" : " without a reload";
  if (facts.hudStarted) seen += ", as the HUD started";
  if (facts.firstFrameOfLoad) seen += ", in the first frame of a load";
  return broken(Rule::StatusTransition, seen);
}

std::optional<Violation> InvariantChecker::checkProgress(const Observation& now, const FrameContext& frame) {
  const StoredProgress& was = progress_;
  const StoredProgress& is = now.progress;
  if (was.firstRunDone && !is.firstRunDone) return broken(Rule::FirstRunDefaults, "IS_FIRST_TIME no longer reads yes");
  if (!was.firstRunDone && is.firstRunDone) {
    // The frame that ends the first run writes the starting values in one go, which the
    // step-by-step rules below would take for unearned gains. It is therefore compared with the
    // exact defaults and skips those rules.
    if (is == StoredProgress::firstRunDefaults()) return std::nullopt;
    return broken(Rule::FirstRunDefaults, "the first run left LEVEL " + std::to_string(is.level) + ", TOTAL_SCORE " +
                                              std::to_string(is.score) + " and other than the default cars or stars");
  }
  if (auto v = checkStars(was, is, frame.inWin)) return v;
  if (auto v = checkLevel(was, is, frame.inWin)) return v;
  return checkScore(was, is, frame);
}

std::optional<Violation> InvariantChecker::checkStars(const StoredProgress& was, const StoredProgress& now,
                                                      bool inWin) {
  for (std::size_t i = 0; i < now.stars.size(); ++i) {
    const bool inRange = now.stars[i] >= 0 && now.stars[i] <= 3;
    // An unchanged value is passed over only if it is in range, so a bad value that was already in
    // the store is reported as well.
    if (inRange && now.stars[i] == was.stars[i]) continue;
    const std::string change = "LEVEL_STARS" + std::to_string(i + 1) + " " + std::to_string(was.stars[i]) + " -> " +
                               std::to_string(now.stars[i]);
    // Range is tested before direction: 2 -> -1 is reported as out of range, not as a fall.
    if (!inRange) return broken(Rule::StarsRange, change);
    if (now.stars[i] < was.stars[i]) return broken(Rule::StarsShrink, change);
    // Within a win a level may gain several stars at once: 0 -> 3 passes, and so does 2 -> 3.
    if (!inWin) return broken(Rule::StarsWithoutWin, change + " with no level won");
  }
  return std::nullopt;
}

std::optional<Violation> InvariantChecker::checkLevel(const StoredProgress& was, const StoredProgress& now,
                                                      bool inWin) {
  if (now.level == was.level) return std::nullopt;
  const std::string change = "LEVEL " + std::to_string(was.level) + " -> " + std::to_string(now.level);
  if (now.level < was.level) return broken(Rule::LevelShrink, change);
  if (!inWin) return broken(Rule::LevelWithoutWin, change + " with no level won");
  // In one win 3 -> 4 passes and sets the flag; a further 4 -> 5 then breaks the rule, and 3 -> 5
  // breaks it at once.
  if (now.level > was.level + 1 || winUnlocked_) {
    return broken(Rule::LevelStep, change + (winUnlocked_ ? ", a second time for one win" : ""));
  }
  winUnlocked_ = true;
  return std::nullopt;
}

// Accounts for a frame's whole score change by a single cause: finished videos, one car bought, or
// one win. Causes are tried in that order, and a change that mixes two of them fits none and is
// reported.
std::optional<Violation> InvariantChecker::checkScore(const StoredProgress& was, const StoredProgress& now,
                                                      const FrameContext& frame) {
  std::vector<std::size_t> bought;
  for (std::size_t i = 0; i < now.owned.size(); ++i) {
    if (was.owned[i] && !now.owned[i]) return broken(Rule::CarOwnership, carName(i) + " is no longer owned");
    if (!was.owned[i] && now.owned[i]) bought.push_back(i);
  }
  // Widened before subtracting, so the difference of two scores far apart cannot overflow an int.
  const long long change = static_cast<long long>(now.score) - was.score;
  const std::string seen = "TOTAL_SCORE " + std::to_string(was.score) + " -> " + std::to_string(now.score);
  if (now.score < 0) return broken(Rule::ScoreNegative, seen);
  // From here on at most one car was bought, which is why the lines below look at bought[0] alone.
  if (bought.size() > 1) {
    return broken(Rule::CarOwnership, std::to_string(bought.size()) + " cars became owned in one frame, " + seen);
  }
  if (frame.videosFinished > 0) {
    // The rise must match exactly: at 2000 a video, two videos finishing in one frame must add
    // 4000, with no car bought in that frame.
    if (change == static_cast<long long>(kRewardedVideoScore) * frame.videosFinished && bought.empty()) {
      return std::nullopt;
    }
    return broken(Rule::AdvertReward,
                  seen + " as " + std::to_string(frame.videosFinished) + " rewarded video(s) finished");
  }
  if (change < 0) {
    if (bought.empty()) return broken(Rule::ScoreDrop, seen + " with no car bought");
    const std::optional<int> price = CarTable::price(static_cast<int>(bought[0]));
    // For a car priced 5000, TOTAL_SCORE 7000 -> 2000 is a change of -5000 and passes; any other
    // fall, or a car without a price, breaks the rule.
    if (price && change == -*price) return std::nullopt;
    return broken(Rule::ScoreDrop, seen + " as " + carName(bought[0]) + " was bought for " +
                                       (price ? std::to_string(*price) : std::string("no price")));
  }
  // The score did not fall if this point is reached, so a newly owned car was not paid for.
  if (!bought.empty()) {
    return broken(Rule::CarOwnership, carName(bought[0]) + " became owned without being paid for, " + seen);
  }
  if (change == 0) return std::nullopt;
  const bool winScore = std::find(std::begin(kWinScores), std::end(kWinScores), change) != std::end(kWinScores);
  // The amount must be one of the listed win scores, and it is accepted once per win; the flag set
  // here turns down a second one.
  if (frame.inWin && !winScored_ && winScore) {
    winScored_ = true;
    return std::nullopt;
  }
  std::string why = !frame.inWin ? " with no level won and no rewarded video"
                    : winScored_ ? " after this win's score was already added"
                                 : " which is no win's score";
  return broken(Rule::ScoreRise, seen + why);
}

std::optional<Violation> InvariantChecker::checkSceneObjects(const Observation& now) {
  if (!now.reloaded) return std::nullopt;
  // The first load under a key only sets the mark, since there is nothing to compare it with.
  auto [it, first] = mostObjectsAfterLoad_.try_emplace(now.sceneKey, now.sceneObjects);
  if (first) return std::nullopt;
  const std::size_t most = it->second;
  if (now.sceneObjects <= most) return std::nullopt;
  // The mark is raised before reporting, so the same size is not reported twice. With 120 stored,
  // a load of 118 passes and leaves 120; one of 125 is reported and stored; another 125 then
  // passes.
  it->second = now.sceneObjects;
  return broken(Rule::SceneObjectGrowth, std::to_string(now.sceneObjects) + " objects after loading " + now.sceneKey +
                                             ", more than the " + std::to_string(most) + " of an earlier load of it");
}

// Frame to frame while the pause screen is up over a paused level; the frames of pausing and of
// resuming still run the level, the first before the screen came and the second after it went.
std::optional<Violation> InvariantChecker::checkPause(const Observation& now) {
  if (!last_ || now.reloaded) return std::nullopt;
  auto underPause = [](const Observation& o) { return o.status == GAME_STATUS::PAUSE && o.pauseShown; };
  // Both frames must be under the pause screen, so the first comparison is between the first and
  // second such frames.
  if (!underPause(*last_) || !underPause(now)) return std::nullopt;
  // Counts the frames compared, changed or not, so it shows how much this rule was exercised.
  ++framesUnderPause_;
  std::string change = firstChange(*last_, now);
  if (change.empty()) return std::nullopt;
  return broken(Rule::StillUnderPause, change + " under the pause screen");
}

std::optional<Violation> InvariantChecker::checkFloor(const Observation& now) {
  for (const CarSeen& car : now.cars) {
    // Kept for cars within the tolerance too, so it tells how near the floor limit a run came;
    // value_or() makes the first car seen the starting value.
    lowestCar_ = std::min(lowestCar_.value_or(car.y), car.y);
    // The floor is taken to be at y = 0: with a tolerance of 0.5, a car at -0.5 passes and one at
    // -0.6 does not.
    if (car.y >= -carLimits_.floorTolerance) continue;
    return broken(Rule::CarBelowFloor, car.name + " at " + placeOf(car) + ", more than " +
                                           number(carLimits_.floorTolerance) + " m below the floor");
  }
  return std::nullopt;
}

std::optional<Violation> InvariantChecker::checkCarMoves(const Observation& now) {
  // Across a load the cars are new ones, and a car that was out of play comes back wherever it
  // was put.
  if (!last_ || now.reloaded) return std::nullopt;
  // Physics moves in whole steps, so a frame of 0.016 s of game time may contain a full 0.02 s
  // step. The longer of the two spans is used, or that step would look like too fast a move.
  const double frameTime = std::max(now.gameTime - last_->gameTime, now.physicsTime - last_->physicsTime);
  for (const CarSeen& car : now.cars) {
    auto same = [&](const CarSeen& c) { return c.name == car.name; };
    auto was = std::find_if(last_->cars.begin(), last_->cars.end(), same);
    // A car that was not in play in the previous frame has no starting place to measure from.
    if (was == last_->cars.end()) continue;
    // A changed count means the game put the car down somewhere in this frame, so the distance
    // says nothing about its driving.
    if (was->placements != car.placements) {
      ++carPlacements_;
      continue;
    }
    // A kinematic body (a car held on a race's grid until the countdown ends) is where the game puts it.
    if (was->kinematic || car.kinematic) continue;
    const double dx = car.x - was->x, dy = car.y - was->y, dz = car.z - was->z;
    const double moved = std::sqrt(dx * dx + dy * dy + dz * dz);
    // The faster of the two speeds is used, because a car that brakes or crashes during the frame
    // covered part of the way at its old speed.
    const double reach = std::max(was->speed, car.speed) * frameTime;
    // With speeds of 20 and 30 m/s over 0.02 s the reach is 0.6 m; a factor of 1.5 and a slack of
    // 0.5 m would allow 1.4 m. For a standing car the slack is all that is allowed, and it must be
    // above zero for the division below.
    const double allowed = reach * carLimits_.moveFactor + carLimits_.moveSlack;
    ++carMovesCompared_;
    // The largest share of the allowance used so far: 0.5 means that no car went beyond half of
    // it, and above 1 means a break.
    closestCarMove_ = std::max(closestCarMove_, moved / allowed);
    if (moved <= allowed) continue;
    return broken(Rule::CarJump, car.name + " moved " + number(moved) + " m " + placeOf(*was) + " -> " + placeOf(car) +
                                     " in " + number(frameTime) + " s at " + number(was->speed) + " -> " +
                                     number(car.speed) + " m/s, more than the " + number(allowed) +
                                     " m allowed, not put down by a rule");
  }
  return std::nullopt;
}

// The baseline plus a proportional and a fixed margin: 100 MB with a fraction of 0.1 and 5 MB on
// top gives 115 MB. There is no limit until the warm-up is complete.
std::optional<std::size_t> InvariantChecker::heapLimit() const {
  if (heapSamples_ < limits_.warmupLoads) return std::nullopt;
  const auto margin = static_cast<std::size_t>(static_cast<double>(heapBaseline_) * limits_.marginFraction);
  return heapBaseline_ + margin + limits_.marginBytes;
}

std::optional<Violation> InvariantChecker::checkMemory(const Observation& now) {
  // Splash loads and runs where the heap cannot be measured give no sample, so they do not use up
  // the warm-up either.
  if (!now.reloaded || !now.gameScene || !now.heapInUse) return std::nullopt;
  const std::size_t heap = *now.heapInUse;
  heapHighest_ = std::max(heapHighest_, heap);
  ++heapSamples_;
  // With a warm-up of 3, loads 1 to 3 can raise the baseline and load 4 is the first to be judged.
  // After that the baseline stays fixed, so slow growth adds up against it instead of carrying it
  // along.
  if (heapSamples_ <= limits_.warmupLoads) {
    heapBaseline_ = std::max(heapBaseline_, heap);
    return std::nullopt;
  }
  // The sample count is past the warm-up here, so heapLimit() has a value.
  const std::size_t limit = *heapLimit();
  if (heap <= limit) return std::nullopt;
  return broken(Rule::MemoryGrowth, std::to_string(heap) + " bytes in use at load " + std::to_string(heapSamples_) +
                                        " of the game scene, over the limit of " + std::to_string(limit) +
                                        " (the highest of the first " + std::to_string(limits_.warmupLoads) +
                                        " loads was " + std::to_string(heapBaseline_) + ")");
}

} // namespace rb::soak
