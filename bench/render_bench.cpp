// Frames per second of the drawn game on this machine's renderer (Mesa's llvmpipe without a GPU),
// at 1280 x 720 on an offscreen surface. Each frame runs the game for 1/60 s, draws it and waits
// for the drawing to finish, so the figure is what a player would see, less the swap.
#include "app/drawn_game.h"
#include "app/game_app.h"
#include "harness/scenario_runner.h"
#include "platform/backends/gl/gl_renderer.h"
#include "platform/backends/sdl/sdl_window.h"
#include "platform/store/memory_store.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

struct DrawnFight {
  std::unique_ptr<rb::engine::Window> window;
  std::unique_ptr<rb::app::GameApp> app;

  explicit DrawnFight(const std::string& script) {
    rb::app::Options o;
    o.offscreen = true;
    std::string error;
    window = rb::app::openGameWindow(o, error);
    if (!window) throw std::runtime_error(error);
    app = std::make_unique<rb::app::GameApp>(std::make_unique<rb::engine::MemoryStore>(), 1, 1280, 720);
    if (!rb::app::attachRenderer(*app, *window, error) || !app->start("game", error)) throw std::runtime_error(error);
    std::ostringstream out, err;
    rb::harness::ScenarioRunner runner(*app, out, err);
    auto parsed = rb::harness::parseScript("bench", script);
    if (runner.run(std::get<rb::harness::Script>(parsed)) != 0) throw std::runtime_error(err.str());
  }
  ~DrawnFight() { app.reset(); }
};

void run(benchmark::State& state, const std::string& script) {
  DrawnFight f(script);
  auto* renderer = f.app->world().system<rb::gl::GlRenderer>();
  // The frames of the set-up are still queued on the renderer; the first timed one must not wait for them.
  renderer->finish();
  double worst = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    f.app->frame();
    renderer->finish();
    worst = std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["worst_ms"] = worst * 1000;
  state.counters["draw_calls"] = renderer->stats().drawCalls;
}

// Driving a fight level with the autopilot at the wheel: the HUD, the car, the enemy, smoke.
void DrawnFightLevel(benchmark::State& state) {
  run(state, "frames 2\ntap \"Play\"\ntap \"Fight\"\ntap \"Select\"\ntap \"1\"\nframes 1\nwait-game 2.2\n"
             "tap \"Got it\"\nautopilot on\nwait-game 3\n");
}
BENCHMARK(DrawnFightLevel)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

// A restart of the level from the pause screen, through the loading screen back into the fight:
// worst_ms is the longest frame of it, the one that rebuilds the scene among them.
void DrawnLevelRestart(benchmark::State& state) {
  DrawnFight f("frames 2\ntap \"Play\"\ntap \"Fight\"\ntap \"Select\"\ntap \"1\"\nframes 1\nwait-game 2.2\n"
               "tap \"Got it\"\nwait-game 1\n");
  auto* renderer = f.app->world().system<rb::gl::GlRenderer>();
  auto restart = rb::harness::parseScript("bench", "tap \"Pause\"\ntap \"Restart\"\n");
  renderer->finish();
  double worst = 0;
  for (auto _ : state) {
    std::ostringstream out, err;
    rb::harness::ScenarioRunner runner(*f.app, out, err);
    runner.run(std::get<rb::harness::Script>(restart));
    renderer->finish();
    for (int i = 0; i < 180; ++i) {
      auto start = std::chrono::steady_clock::now();
      f.app->frame();
      renderer->finish();
      worst = std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
  }
  state.counters["worst_ms"] = worst * 1000;
}
BENCHMARK(DrawnLevelRestart)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

// A level entered for the first time in the session, from its button on the level selection
// through the loading screen into the fight: its shapes are built as it comes into the scene.
// worst_ms is the longest frame after the tap; tap_ms the tap itself, which runs a frame.
void DrawnLevelFirstEntry(benchmark::State& state) {
  const std::string level = std::to_string(state.range(0));
  double worst = 0, tap = 0;
  for (auto _ : state) {
    DrawnFight f("frames 40\npref LEVEL 10\ntap \"Play\"\ntap \"Fight\"\ntap \"Select\"\nframes 30\n");
    auto* renderer = f.app->world().system<rb::gl::GlRenderer>();
    auto enter = rb::harness::parseScript("bench", "tap \"" + level + "\"\n");
    renderer->finish();
    std::ostringstream out, err;
    rb::harness::ScenarioRunner runner(*f.app, out, err);
    auto start = std::chrono::steady_clock::now();
    if (runner.run(std::get<rb::harness::Script>(enter)) != 0) throw std::runtime_error(err.str());
    renderer->finish();
    tap = std::max(tap, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    for (int i = 0; i < 240; ++i) {
      start = std::chrono::steady_clock::now();
      f.app->frame();
      renderer->finish();
      worst = std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
  }
  state.counters["worst_ms"] = worst * 1000;
  state.counters["tap_ms"] = tap * 1000;
}
BENCHMARK(DrawnLevelFirstEntry)->DenseRange(1, 10, 1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// A fight on level N (first argument) driven by the autopilot, the scene drawn at the second
// argument's render scale (0: automatic, as the window's loop runs it; 100: always full size).
// After five seconds for the scale to settle, fifteen seconds of frames are timed: fps_median is
// the median frame's rate, p99_ms the 99th percentile frame, scale_mean the mean percent drawn at.
void DrawnFightScaled(benchmark::State& state) {
  const std::string level = std::to_string(state.range(0));
  for (auto _ : state) {
    // Only the first level shows the fight's instructions.
    DrawnFight f("frames 2\npref LEVEL 10\ntap \"Play\"\ntap \"Fight\"\ntap \"Select\"\ntap \"" + level +
                 "\"\nframes 1\nwait-game 2.3\n" + (level == "1" ? "tap \"Got it\"\n" : "") +
                 "autopilot on\nwait-game 1\n");
    auto* renderer = f.app->world().system<rb::gl::GlRenderer>();
    renderer->setRenderScale(static_cast<int>(state.range(1)));
    renderer->finish();
    std::vector<double> times;
    double scaleSum = 0;
    for (int i = 0; i < 20 * 60; ++i) {
      auto start = std::chrono::steady_clock::now();
      f.app->frame();
      renderer->finish();
      const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      renderer->frameTook(took);
      if (i < 5 * 60) continue;
      times.push_back(took);
      scaleSum += renderer->renderScalePercent();
    }
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double share) {
      return sorted[static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1))];
    };
    state.counters["fps_median"] = 1 / at(0.5);
    state.counters["p99_ms"] = at(0.99) * 1000;
    state.counters["worst_ms"] = sorted.back() * 1000;
    state.counters["scale_mean"] = scaleSum / static_cast<double>(times.size());
  }
}
BENCHMARK(DrawnFightScaled)
    ->ArgsProduct({{1, 5, 10}, {0, 100}})
    ->ArgNames({"level", "scale"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// The main menu over the turning showroom.
void DrawnMainMenu(benchmark::State& state) { run(state, "frames 30\n"); }
BENCHMARK(DrawnMainMenu)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
