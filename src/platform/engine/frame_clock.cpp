#include "platform/engine/frame_clock.h"

#include <algorithm>

namespace rb::engine {

namespace {
// Game time is a sum of floating-point frame times; without this slack 60 frames of 1/60 s could
// fall a hair short of 50 fixed steps.
constexpr double kSlack = 1e-9;
} // namespace

FrameAdvance FrameClock::advance(double realDelta) {
  double real = std::clamp(realDelta, 0.0, kMaxRealDelta);
  realTime_ += real;
  FrameAdvance out;
  out.deltaTime = real * timeScale_;
  gameTime_ += out.deltaTime;
  owed_ += out.deltaTime;
  while (owed_ + kSlack >= kFixedStep && out.fixedSteps < kMaxFixedStepsPerFrame) {
    owed_ -= kFixedStep;
    ++out.fixedSteps;
  }
  if (out.fixedSteps == kMaxFixedStepsPerFrame) owed_ = std::min(owed_, kFixedStep);
  return out;
}

} // namespace rb::engine
