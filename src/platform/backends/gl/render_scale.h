#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rb::gl {

// How large the 3D scene is drawn, as a percent of the window's side: 0 lets the renderer choose
// from the frame times, 50 to 100 fixes it. The UI is always drawn at the window's full size.
namespace render_scale {
constexpr int kAuto = 0;
constexpr int kLowest = 50;
constexpr int kHighest = 100;
// The key of the stored setting, read at start; the command line wins over it.
constexpr std::string_view kStoreKey = "RENDER_SCALE";

// "auto", or a scale from 0.5 to 1 ("0.75") or a percent ("75%"); nothing when it is neither.
std::optional<int> parse(std::string_view text);
// A stored value as a setting; nothing when it is none of 0 and 50..100.
std::optional<int> fromStored(std::int32_t value);
std::string describe(int setting); // "auto" or "75%"
} // namespace render_scale

// Chooses the scene's scale from how long the frames take: down a step when frames come late,
// up a step after a good while of frames well within time, never every frame. A step up that is
// soon followed by a step down makes the next try wait twice as long, so that a machine that can
// only just hold a scale does not swing between two.
class RenderScaleController {
public:
  struct Tuning {
    double frameBudget = 1.0 / 62; // (s) frames later than this are late
    double roomyShare = 0.72;      // of the budget: frames this fast could take a step up
    int framesJudged = 30;         // frames looked at together before any step
    int lateFrames = 4;            // this many late frames among them make a step down
    int patience = 4;              // judged runs of roomy frames before a step up
    int longestPatience = 64;      // the most a failed step up lets that grow to
    int lowest = render_scale::kLowest, highest = render_scale::kHighest, step = 10; // percent
  };

  RenderScaleController() : RenderScaleController(Tuning{}) {}
  explicit RenderScaleController(Tuning tuning);

  // A fixed setting (50..100) stops the controller at that scale; kAuto starts it at full scale.
  void setSetting(int setting);
  bool automatic() const { return automatic_; }

  // One frame's time (s), from its start to the picture shown; returns the percent to draw the
  // next one at.
  int frameTook(double seconds);
  int percent() const { return percent_; }
  float scale() const { return static_cast<float>(percent_) / 100.0f; }
  int patience() const { return patience_; }

private:
  Tuning tuning_;
  bool automatic_ = true;
  int percent_ = render_scale::kHighest;
  int judged_ = 0, late_ = 0, slow_ = 0; // in the current run of frames
  int roomyRuns_ = 0;
  int patience_;
  int runsSinceUp_ = -1; // -1: no step up is on trial
};

} // namespace rb::gl
