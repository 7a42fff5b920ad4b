// How much faster than real time the headless game plays each level, as a whole process: the
// program started afresh, the game loaded, the level chosen through the menus and played by the
// autopilot to its outcome. Each run is one of the table tools (`roadbrawl_fight_table`,
// `roadbrawl_race_table`) for one level on Normal; x_real_time is the level's game time over the
// process's wall time. Pin it to one core: `taskset -c 3 build/test/bench/level_table_bench`.
// The benchmarks go over all twenty entries in three rounds (the last argument), so that a shared
// machine's slow spell falls on one round rather than on every run of one level; after them it
// prints the table of the ten levels by fight and race, each entry its best run.
#include "child_run.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Run {
  double gameSeconds = 0;
  double wallMs = 0;
  double cpuMs = 0;
  long peakKb = 0;
};

// The level's game time from the tool's one line of results: the column after the outcome.
double gameTimeOf(const std::string& output, bool race) {
  std::istringstream lines(output);
  std::string line;
  std::getline(lines, line); // the header
  std::getline(lines, line);
  std::istringstream words(line);
  std::vector<std::string> w;
  for (std::string x; words >> x;) w.push_back(x);
  const std::size_t column = race ? 3 : 5;
  if (w.size() <= column) throw std::runtime_error("no result line in: " + output);
  return std::stod(w[column]);
}

Run play(int level, bool race) {
  const std::string levels = std::to_string(level) + "-" + std::to_string(level);
  std::vector<std::string> args = {race ? ROADBRAWL_RACE_TABLE : ROADBRAWL_FIGHT_TABLE, "--levels", levels,
                                   "--difficulties", "2-2"};
  if (!race) args.insert(args.end(), {"--driver", "autopilot"});
  std::string text;
  const rb::bench::ChildRun child =
      rb::bench::runChild(args, rb::bench::Stream::Out, [&text](const std::string& line, double) { text += line; });
  // The fight table exits 1 when the player loses; only a missing line is a failure here.
  if (!WIFEXITED(child.status)) throw std::runtime_error(args[0] + " did not finish");
  Run run;
  run.wallMs = child.wallMs;
  run.cpuMs = child.cpuMs;
  run.peakKb = child.peakKb;
  run.gameSeconds = gameTimeOf(text, race);
  return run;
}

std::array<std::array<Run, 2>, 11> table{};

void LevelToOutcome(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const bool race = state.range(1) == 1;
  Run best;
  for (auto _ : state) {
    const Run run = play(level, race);
    state.SetIterationTime(run.wallMs / 1000);
    if (best.wallMs == 0 || run.wallMs < best.wallMs) best = run;
  }
  Run& kept = table[std::size_t(level)][race ? 1 : 0];
  if (kept.wallMs == 0 || best.wallMs < kept.wallMs) kept = best;
  state.counters["game_s"] = best.gameSeconds;
  state.counters["cpu_ms"] = best.cpuMs;
  state.counters["peak_MB"] = double(best.peakKb) / 1024;
  state.counters["x_real_time"] = best.gameSeconds * 1000 / best.wallMs;
  state.counters["x_cpu"] = best.gameSeconds * 1000 / best.cpuMs;
  state.SetLabel(race ? "race" : "fight");
}
BENCHMARK(LevelToOutcome)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 10, 1), {0, 1}, {1, 2, 3}})
    ->ArgNames({"level", "race", "round"})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Beside the wall time, the same over the process's own CPU time: on a machine shared with other
  // work, that is what an idle core would show.
  std::printf("\nlevel  fight: game s  wall ms  x real time (cpu)   race: game s  wall ms  x real time (cpu)\n");
  for (int level = 1; level <= 10; ++level) {
    const Run& f = table[std::size_t(level)][0];
    const Run& r = table[std::size_t(level)][1];
    if (f.wallMs == 0 && r.wallMs == 0) continue;
    auto x = [](const Run& run, double ms) { return ms > 0 ? run.gameSeconds * 1000 / ms : 0.0; };
    std::printf("%5d  %12.1f %8.0f %12.0f (%4.0f)  %12.1f %8.0f %12.0f (%4.0f)\n", level, f.gameSeconds, f.wallMs,
                x(f, f.wallMs), x(f, f.cpuMs), r.gameSeconds, r.wallMs, x(r, r.wallMs), x(r, r.cpuMs));
  }
  return 0;
}
