#include "app/game_app.h"
#include "game_base/stored_total_text.h"
#include "harness/scenario_runner.h"
#include "platform/store/memory_store.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <stdexcept>

namespace {

std::unique_ptr<rb::app::GameApp> startedGame() {
  auto app = std::make_unique<rb::app::GameApp>(std::make_unique<rb::engine::MemoryStore>(), 1, 1280, 720);
  std::string error;
  if (!app->start("game", error)) throw std::runtime_error(error);
  for (int i = 0; i < 10; ++i) app->frame();
  return app;
}

// One headless frame of the game scene with nothing happening; items per second = frames per second.
void GameSceneFrameAtRest(benchmark::State& state) {
  auto app = startedGame();
  for (auto _ : state) app->frame();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(GameSceneFrameAtRest);

// A reload of the game scene: the old scene goes, the new one is built and activated, and the frame
// that follows runs its first-frame steps.
void GameSceneReload(benchmark::State& state) {
  auto app = startedGame();
  for (auto _ : state) {
    app->world().reloadScene();
    app->frame(); // carries the reload out at its end
    app->frame(); // the new scene's first-frame steps
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(GameSceneReload)->Unit(benchmark::kMillisecond);

// A level start, as the level buttons and "Restart" make it: the reload with a fight of `level`
// chosen, which builds the level and places both cars, and the first-frame steps that follow.
void FightLevelStart(benchmark::State& state) {
  auto app = startedGame();
  std::ostringstream out, err;
  rb::harness::ScenarioRunner runner(*app, out, err);
  const std::string level = std::to_string(state.range(0));
  auto script = rb::harness::parseScript("bench", "pref LEVEL 10\ntap \"Play\"\ntap \"Fight\"\ntap \"Select\"\ntap \"" +
                                                      level + "\"\nframes 2\nexpect status == GAME_PLAY\n");
  if (runner.run(std::get<rb::harness::Script>(script)) != 0) throw std::runtime_error(err.str());
  for (auto _ : state) {
    app->world().reloadScene();
    app->frame();
    app->frame();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FightLevelStart)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// What a change of the score costs the frame it happens in: every score and star text on screen
// reads the store again. Measured with the garage up, the screen where the score changes most.
void ShownTotalsRefresh(benchmark::State& state) {
  auto app = startedGame();
  std::ostringstream out, err;
  rb::harness::ScenarioRunner runner(*app, out, err);
  auto script = rb::harness::parseScript("bench", "tap \"Play\"\ntap \"Race\"\nexpect screen == SELECTION_MENU\n");
  if (runner.run(std::get<rb::harness::Script>(script)) != 0) throw std::runtime_error(err.str());
  for (auto _ : state) rb::StoredTotalText::refreshShown(app->world());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ShownTotalsRefresh)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
