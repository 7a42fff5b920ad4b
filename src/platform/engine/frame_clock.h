#pragma once

namespace rb::engine {

// What one frame advances: its game time and how many fixed steps are owed.
struct FrameAdvance {
  double deltaTime = 0; // game time of this frame (s)
  int fixedSteps = 0;
};

// The timing policy of the main loop, kept apart from the scene so it can be tested alone.
class FrameClock {
public:
  static constexpr double kFixedStep = 0.02;         // game time per fixed step (s)
  static constexpr double kMaxRealDelta = 1.0 / 3.0; // a longer stall is not caught up (s)
  static constexpr int kMaxFixedStepsPerFrame = 17;

  FrameAdvance advance(double realDelta);

  void setTimeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }
  double timeScale() const { return timeScale_; }
  double gameTime() const { return gameTime_; }
  double realTime() const { return realTime_; }
  double fixedTime() const { return fixedTime_; }
  void beginFixedStep() { fixedTime_ += kFixedStep; }

private:
  double timeScale_ = 1.0;
  double gameTime_ = 0;
  double realTime_ = 0;
  double fixedTime_ = 0;
  double owed_ = 0; // game time not yet covered by fixed steps
};

} // namespace rb::engine
