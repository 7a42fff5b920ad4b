// The longest frames of a whole drawn session, started as a player starts the game (the splash
// first): bench/hitch_session.scn played at 1280 x 720, each frame run, drawn and waited for
// (glFinish), the render scale fed the frame times as the window's loop feeds it. Counted
// from the frame after the main menu first shows. Offscreen unless ROADBRAWL_BENCH_WINDOWED is set
// (then SDL's own choice of video driver, an X server's window with DISPLAY set); a cold shader
// cache is MESA_SHADER_CACHE_DISABLE=true.
#include "app/drawn_game.h"
#include "app/game_app.h"
#include "harness/scenario_runner.h"
#include "platform/backends/gl/gl_renderer.h"
#include "platform/backends/sdl/sdl_window.h"
#include "platform/store/memory_store.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Times each frame from the end of the one before, after the GPU has finished it.
class FrameTimer : public rb::app::RunObserver {
public:
  FrameTimer(rb::engine::World& world, rb::gl::GlRenderer& renderer) : world_(world), renderer_(renderer) {}

  void frameEnded() override {
    renderer_.finish();
    const Clock::time_point now = Clock::now();
    const double took = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    renderer_.frameTook(took);
    ++frame_;
    const bool inGame = world_.sceneIndex("game") == world_.currentSceneIndex();
    if (counting_) {
      times.push_back(took);
      if (took > worst) {
        worst = took;
        worstFrame = frame_;
      }
      scaleSum += renderer_.renderScalePercent();
    } else if (inGame) {
      counting_ = true; // the main menu's first frame is shown; timing starts with the next
    }
    if (renderer_.warmUpStepsLeft() == 0 && warmedBy < 0) warmedBy = frame_;
  }
  void actionPerformed(const rb::app::OutsideAction&) override {}
  void guiClicked(const std::string&) override {}

  std::vector<double> times;
  double worst = 0, scaleSum = 0;
  long worstFrame = 0, warmedBy = -1;

private:
  rb::engine::World& world_;
  rb::gl::GlRenderer& renderer_;
  Clock::time_point last_ = Clock::now();
  long frame_ = 0;
  bool counting_ = false;
};

std::string sessionScript() {
  std::ifstream in(ROADBRAWL_HITCH_SCRIPT);
  if (!in) throw std::runtime_error(std::string(ROADBRAWL_HITCH_SCRIPT) + ": cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void DrawnSessionHitches(benchmark::State& state) {
  for (auto _ : state) {
    rb::app::Options o;
    o.offscreen = std::getenv("ROADBRAWL_BENCH_WINDOWED") == nullptr;
    std::string error;
    auto window = rb::app::openGameWindow(o, error);
    if (!window) throw std::runtime_error(error);
    auto app = std::make_unique<rb::app::GameApp>(std::make_unique<rb::engine::MemoryStore>(), 1, 1280, 720);
    if (!rb::app::attachRenderer(*app, *window, error) || !app->start("splash", error)) throw std::runtime_error(error);
    auto* renderer = app->world().system<rb::gl::GlRenderer>();
    renderer->setRenderScale(static_cast<int>(state.range(0)));
    FrameTimer timer(app->world(), *renderer);
    app->setObserver(&timer);
    std::ostringstream out, err;
    rb::harness::ScenarioRunner runner(*app, out, err);
    auto parsed = rb::harness::parseScript("hitch_session.scn", sessionScript());
    if (runner.run(std::get<rb::harness::Script>(parsed)) != 0) throw std::runtime_error(err.str());
    app->setObserver(nullptr);

    std::vector<double> sorted = timer.times;
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double share) {
      return sorted[static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1))];
    };
    state.counters["frames"] = static_cast<double>(sorted.size());
    state.counters["worst_ms"] = timer.worst * 1000;
    state.counters["worst_frame"] = static_cast<double>(timer.worstFrame);
    state.counters["p99_ms"] = at(0.99) * 1000;
    state.counters["median_ms"] = at(0.5) * 1000;
    state.counters["over_33ms"] =
        static_cast<double>(std::count_if(sorted.begin(), sorted.end(), [](double t) { return t > 0.033; }));
    state.counters["scale_mean"] = timer.scaleSum / static_cast<double>(sorted.size());
    state.counters["warmed_by_frame"] = static_cast<double>(timer.warmedBy);
    app.reset();
  }
}
// The argument is the render scale: 0 automatic, 100 always full size.
BENCHMARK(DrawnSessionHitches)
    ->ArgName("scale")
    ->Arg(0)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
