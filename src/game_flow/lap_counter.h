#pragma once

#include <vector>

namespace rb {

// One car's progress round a closed course: its checkpoints in driving order and the line where a
// lap starts and ends. A lap counts only when the car crosses the line forwards after reaching
// every checkpoint of that lap in order; the race is finished at the end of the last lap. The
// first crossing after the grid, with no checkpoint reached yet, counts for nothing.
class LapCounter {
public:
  LapCounter() = default;
  LapCounter(int checkpoints, int laps);

  // The car is at checkpoint `index` at `time`; only the next checkpoint due counts. Returns
  // whether it counted.
  bool reach(int index, double time);
  enum class Crossing { Ignored, Lap, Finish };
  // The car crossed the line, `forward` in the driving direction or against it.
  Crossing crossLine(bool forward, double time);

  int laps() const { return laps_; }
  int checkpoints() const { return checkpoints_; }
  // The lap being driven, from 1; the last lap once finished.
  int lap() const;
  bool finished() const { return finished_; }
  // The next checkpoint due; `checkpoints()` when the line is due.
  int nextCheckpoint() const { return next_; }
  // Checkpoints and line crossings that counted, in order, with the game time of each (s).
  int splits() const { return static_cast<int>(times_.size()); }
  double splitTime(int index) const { return times_[static_cast<std::size_t>(index)]; }

private:
  int checkpoints_ = 0;
  int laps_ = 1;
  int lapsDone_ = 0;
  int next_ = 0;
  bool finished_ = false;
  std::vector<double> times_;
};

// The time between two cars at the last split both have passed, positive when `a` passed it first
// (is ahead); while the one behind is still on its way to the leader's latest split, the time it
// has taken since the leader passed there, if that is more. 0 before either has passed one (s).
double gapSeconds(const LapCounter& a, const LapCounter& b, double now);

} // namespace rb
