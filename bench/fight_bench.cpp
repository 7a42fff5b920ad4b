#include "app/game_app.h"
#include "harness/scenario_runner.h"
#include "platform/engine/scene_object.h"
#include "platform/render/particle_world.h"
#include "platform/store/memory_store.h"
#include "platform/vehicle/vehicle_engine.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <stdexcept>

namespace {

// A first fight under way: the HUD up, the instructions put away, the player's car driving.
std::unique_ptr<rb::app::GameApp> fightUnderWay() {
  auto app = std::make_unique<rb::app::GameApp>(std::make_unique<rb::engine::MemoryStore>(), 1, 1280, 720);
  std::string error;
  if (!app->start("game", error)) throw std::runtime_error(error);
  std::ostringstream out, err;
  rb::harness::ScenarioRunner runner(*app, out, err);
  auto script =
      rb::harness::parseScript("bench", "frames 2\ntap \"Play\"\ntap \"Fight\"\ntap \"Select\"\ntap \"1\"\n"
                                        "frames 1\nwait-game 2.2\ntap \"Got it\"\naxis Accelerate 0.6\ntilt 0.2 0 0\n");
  if (runner.run(std::get<rb::harness::Script>(script)) != 0) throw std::runtime_error(err.str());
  return app;
}

// A fight lasts 90 s; the benchmarks restart it well before its end, so that every frame timed is
// one of a fight under way and none of the rating screen after it.
constexpr double kFightSeconds = 60;

template <class Step>
void timeFightFrames(benchmark::State& state, Step step) {
  auto app = fightUnderWay();
  double started = app->world().gameTime();
  for (auto _ : state) {
    if (app->world().gameTime() - started > kFightSeconds) {
      state.PauseTiming();
      app.reset(); // the game's singletons know one world at a time
      app = fightUnderWay();
      started = app->world().gameTime();
      state.ResumeTiming();
    }
    step(*app);
  }
  state.SetItemsProcessed(state.iterations());
}

// Seconds of a fight level the headless game simulates per second of wall time: each iteration is
// one frame of 1/60 s of game time, so items per second ÷ 60 is the factor over real time.
void FightLevelFrame(benchmark::State& state) {
  timeFightFrames(state, [](rb::app::GameApp& app) { app.frame(); });
  state.counters["x_real_time"] =
      benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(FightLevelFrame);

// One fixed step of the fight with the player's car and the enemy (a frame of exactly 0.02 s of
// game time runs exactly one), with the frame's other steps around it.
void FightLevelFixedStep(benchmark::State& state) {
  timeFightFrames(state, [](rb::app::GameApp& app) { app.world().runFrame(0.02); });
}
BENCHMARK(FightLevelFixedStep);

// The particle world's share of a frame late in a fight: the player's car smoking hard, the enemy's
// wreck burning, the skid marks of 20 s of driving on the road; one frame of game time an iteration.
void FightLevelParticles(benchmark::State& state) {
  auto app = fightUnderWay();
  for (int i = 0; i < 60 * 20; ++i) app->frame();
  float health = 0.2f;
  app->world().visitActive([&](rb::engine::SceneObject& o) {
    if (auto* engine = o.getComponent<rb::engine::VehicleEngine>()) {
      engine->health = health;
      health = 0;
    }
    return true;
  });
  for (int i = 0; i < 60; ++i) app->frame();
  auto& particles = app->world().require<rb::engine::ParticleSimulation>();
  for (auto _ : state) particles.onTweens(app->world());
  state.counters["particles"] = static_cast<double>(particles.particles().particleCount());
}
BENCHMARK(FightLevelParticles);

} // namespace

BENCHMARK_MAIN();
