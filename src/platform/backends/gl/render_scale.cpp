/*
 * Reads render scale settings and steers the automatic scale. The controller counts late and slow
 * frames over a run, then judges the run as a whole: late runs step down at once, while roomy runs
 * must follow one another before a step up. A step up stays on trial for three runs, and failing
 * in that time doubles the patience.
 */
#include "platform/backends/gl/render_scale.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>

namespace rb::gl {

namespace render_scale {

std::optional<int> parse(std::string_view text) {
  if (text == "auto") return kAuto;
  bool percent = !text.empty() && text.back() == '%';
  if (percent) text.remove_suffix(1);
  double value = 0;
  const char* end = text.data() + text.size();
  auto [at, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be consumed; from_chars also accepts "inf" and "nan", which must not reach
  // lround.
  if (text.empty() || ec != std::errc{} || at != end || !std::isfinite(value)) return std::nullopt;
  const double p = percent ? value : value * 100;
  const long rounded = std::lround(p);
  // The tolerance absorbs binary rounding, as in 0.57 * 100, while "0.755" is refused. A bare "75"
  // means 7500 percent and is refused too.
  if (std::abs(p - static_cast<double>(rounded)) > 1e-6 || rounded < kLowest || rounded > kHighest) return std::nullopt;
  return static_cast<int>(rounded);
}

std::optional<int> fromStored(std::int32_t value) {
  if (value == kAuto || (value >= kLowest && value <= kHighest)) return value;
  return std::nullopt;
}

std::string describe(int setting) { return setting == kAuto ? "auto" : std::to_string(setting) + "%"; }

} // namespace render_scale

RenderScaleController::RenderScaleController(Tuning tuning) : tuning_(tuning), patience_(tuning.patience) {
  percent_ = tuning_.highest;
}

void RenderScaleController::setSetting(int setting) {
  assert(render_scale::fromStored(setting) && "a render scale is 0 (auto) or 50 to 100");
  automatic_ = setting == render_scale::kAuto;
  percent_ = automatic_ ? tuning_.highest : std::clamp(setting, tuning_.lowest, tuning_.highest);
  judged_ = late_ = slow_ = roomyRuns_ = 0;
  patience_ = tuning_.patience;
  runsSinceUp_ = -1;
}

int RenderScaleController::frameTook(double seconds) {
  if (!automatic_) return percent_;
  ++judged_;
  if (seconds > tuning_.frameBudget) ++late_;
  // By default late is over about 16.1 ms and slow over about 11.6 ms, so a late frame counts as
  // both.
  if (seconds > tuning_.frameBudget * tuning_.roomyShare) ++slow_;
  if (judged_ < tuning_.framesJudged) return percent_;

  const bool late = late_ >= tuning_.lateFrames;
  // A run is roomy when hardly any of its frames come near the budget: one long frame (a scene
  // being loaded) does not count against it.
  const bool roomy = slow_ <= 1;
  judged_ = late_ = slow_ = 0;
  if (runsSinceUp_ >= 0) ++runsSinceUp_;
  if (late) {
    roomyRuns_ = 0;
    if (percent_ > tuning_.lowest) {
      // The last step up did not hold: wait longer before the next.
      if (runsSinceUp_ >= 0 && runsSinceUp_ <= 3) patience_ = std::min(patience_ * 2, tuning_.longestPatience);
      percent_ = std::max(percent_ - tuning_.step, tuning_.lowest);
    }
    // The trial ends here, so further steps down in a row do not double the patience again.
    runsSinceUp_ = -1;
    return percent_;
  }
  if (runsSinceUp_ > 3) runsSinceUp_ = -1; // the step up held
  // One run that is not roomy starts the count afresh; at first a step up takes four runs of 30
  // frames, 120 in all.
  roomyRuns_ = roomy ? roomyRuns_ + 1 : 0;
  if (roomyRuns_ >= patience_ && percent_ < tuning_.highest) {
    percent_ = std::min(percent_ + tuning_.step, tuning_.highest);
    roomyRuns_ = 0;
    runsSinceUp_ = 0;
  }
  return percent_;
}

} // namespace rb::gl
