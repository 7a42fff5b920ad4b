/*
 * Tracks a car by one rule, that next_ must reach checkpoints_ before the line counts, and records
 * the time of each counted event for gapSeconds to compare.
 */
#include "game_flow/lap_counter.h"

#include <algorithm>

namespace rb {

LapCounter::LapCounter(int checkpoints, int laps) : checkpoints_(std::max(0, checkpoints)), laps_(std::max(1, laps)) {}

bool LapCounter::reach(int index, double time) {
  if (finished_ || index != next_ || next_ >= checkpoints_) return false;
  ++next_;
  times_.push_back(time);
  return true;
}

LapCounter::Crossing LapCounter::crossLine(bool forward, double time) {
  if (finished_ || !forward || next_ < checkpoints_) return Crossing::Ignored;
  times_.push_back(time);
  next_ = 0;
  if (++lapsDone_ >= laps_) {
    finished_ = true;
    return Crossing::Finish;
  }
  return Crossing::Lap;
}

int LapCounter::lap() const { return std::min(lapsDone_ + 1, laps_); }

// With a at 10 and 20, b at 11 and now 25, the common split gives 1 and the time since a's second
// split gives 5, so the gap is 5.
double gapSeconds(const LapCounter& a, const LapCounter& b, double now) {
  const int common = std::min(a.splits(), b.splits());
  double gap = common == 0 ? 0 : b.splitTime(common - 1) - a.splitTime(common - 1);
  if (a.splits() > common) gap = std::max(gap, now - a.splitTime(common));
  if (b.splits() > common) gap = std::min(gap, b.splitTime(common) - now);
  return gap;
}

} // namespace rb
