// The render scale's setting and the controller that picks the scale from frame times.
#include "platform/backends/gl/render_scale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rb::gl {
namespace {

TEST(RenderScaleSetting, StoredValues) {
  struct Case {
    std::int32_t stored;
    std::optional<int> setting;
  };
  const Case cases[] = {{0, 0}, {50, 50}, {77, 77}, {100, 100}, {49, {}}, {101, {}}, {1, {}}, {-50, {}}, {1000, {}}};
  for (const Case& c : cases) EXPECT_EQ(render_scale::fromStored(c.stored), c.setting) << c.stored;
  EXPECT_EQ(render_scale::describe(0), "auto");
  EXPECT_EQ(render_scale::describe(60), "60%");
}

constexpr double kOnTime = 0.008;  // well within the budget
constexpr double kNearly = 0.0145; // within it, but not by much
constexpr double kLate = 0.025;

// Frames of one time, `runs` judged runs of them; the scale after each run.
std::vector<int> feed(RenderScaleController& c, double seconds, int runs) {
  std::vector<int> after;
  for (int r = 0; r < runs; ++r) {
    for (int f = 0; f < RenderScaleController::Tuning{}.framesJudged; ++f) c.frameTook(seconds);
    after.push_back(c.percent());
  }
  return after;
}

TEST(RenderScaleController, StepsFromFrameTimes) {
  struct Case {
    const char* what;
    std::vector<std::pair<double, int>> frames; // (frame time, judged runs) in turn
    std::vector<int> percents;                  // after each run, in turn
  };
  const Case cases[] = {
      {"on time stays full", {{kOnTime, 3}}, {100, 100, 100}},
      {"late steps down a step a run", {{kLate, 3}}, {90, 80, 70}},
      {"never below half", {{kLate, 7}}, {90, 80, 70, 60, 50, 50, 50}},
      {"nearly late holds the scale", {{kLate, 2}, {kNearly, 6}}, {90, 80, 80, 80, 80, 80, 80, 80}},
      {"roomy frames step up after a while", {{kLate, 2}, {kOnTime, 8}}, {90, 80, 80, 80, 80, 90, 90, 90, 90, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RenderScaleController controller;
    std::vector<int> got;
    for (auto [seconds, runs] : c.frames)
      for (int p : feed(controller, seconds, runs)) got.push_back(p);
    EXPECT_EQ(got, c.percents);
  }
}

TEST(RenderScaleController, FewLongFramesDoNotCountAsLate) {
  RenderScaleController c;
  // A scene loaded in a run of frames otherwise on time: three long frames of thirty.
  for (int run = 0; run < 4; ++run)
    for (int f = 0; f < 30; ++f) c.frameTook(f < 3 ? 0.2 : kOnTime);
  EXPECT_EQ(c.percent(), 100);
  // Four make a step down.
  for (int f = 0; f < 30; ++f) c.frameTook(f < 4 ? 0.2 : kOnTime);
  EXPECT_EQ(c.percent(), 90);
}

TEST(RenderScaleController, NoStepBeforeAWholeRun) {
  RenderScaleController c;
  for (int f = 0; f < 29; ++f) EXPECT_EQ(c.frameTook(kLate), 100) << f;
  EXPECT_EQ(c.frameTook(kLate), 90);
}

TEST(RenderScaleController, AFailedStepUpWaitsLongerBeforeTheNext) {
  RenderScaleController c;
  const int first = c.patience();
  feed(c, kLate, 1); // 90
  feed(c, kOnTime, first);
  ASSERT_EQ(c.percent(), 100);
  feed(c, kLate, 1); // the step up did not hold
  EXPECT_EQ(c.percent(), 90);
  EXPECT_EQ(c.patience(), 2 * first);
  feed(c, kOnTime, 2 * first - 1);
  EXPECT_EQ(c.percent(), 90);
  feed(c, kOnTime, 1);
  EXPECT_EQ(c.percent(), 100);
  // A step up that holds leaves the wait as it is; a late run long after it is no failed try.
  feed(c, kOnTime, 6);
  feed(c, kLate, 1);
  EXPECT_EQ(c.patience(), 2 * first);
  // It grows no further than the longest wait.
  for (int i = 0; i < 10; ++i) {
    feed(c, kOnTime, c.patience());
    feed(c, kLate, 1);
  }
  EXPECT_EQ(c.patience(), RenderScaleController::Tuning{}.longestPatience);
}

TEST(RenderScaleController, AFixedSettingIgnoresFrameTimes) {
  struct Case {
    int setting;
    double seconds;
    int percent;
  };
  const Case cases[] = {{60, kOnTime, 60}, {60, kLate, 60}, {100, kLate, 100}, {50, kOnTime, 50}};
  for (const Case& c : cases) {
    RenderScaleController controller;
    controller.setSetting(c.setting);
    EXPECT_FALSE(controller.automatic());
    feed(controller, c.seconds, 20);
    EXPECT_EQ(controller.percent(), c.percent) << c.setting;
  }
  // Back to auto: full scale again, and it follows the frames.
  RenderScaleController controller;
  controller.setSetting(60);
  controller.setSetting(render_scale::kAuto);
  EXPECT_EQ(controller.percent(), 100);
  feed(controller, kLate, 1);
  EXPECT_EQ(controller.percent(), 90);
}

} // namespace
} // namespace rb::gl
