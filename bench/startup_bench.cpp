// The game's start and its memory as a player has them: each iteration starts the real executable
// afresh, drawing with this machine's renderer on an offscreen surface at 1280 x 720, and times it
// from the spawn to the lines the game logs when it shows its first and second frames (from the
// second on, the screen takes input). A whole session played by a script gives the peak memory.
#include "child_run.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Run {
  double firstFrameMs = -1;
  double secondFrameMs = -1;
  double exitMs = -1;
  long peakKb = 0; // the child's peak resident set
};

const fs::path& dataDir() {
  static const fs::path dir = [] {
    std::string pattern = (fs::temp_directory_path() / "rb-start-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary directory");
    return fs::path(pattern);
  }();
  return dir;
}

// Starts the game with `extra` arguments and reads its log from stderr until it exits.
Run runGame(const std::vector<std::string>& extra) {
  std::vector<std::string> args = {ROADBRAWL_EXE, "--offscreen", "--size",
                                   "1280x720",    "--data-dir",  dataDir().string()};
  args.insert(args.end(), extra.begin(), extra.end());
  Run run;
  const rb::bench::ChildRun child =
      rb::bench::runChild(args, rb::bench::Stream::Err, [&run](const std::string& text, double ms) {
        if (run.firstFrameMs < 0 && text.find("first frame shown") != std::string::npos) run.firstFrameMs = ms;
        if (run.secondFrameMs < 0 && text.find("second frame shown") != std::string::npos) run.secondFrameMs = ms;
      });
  run.exitMs = child.wallMs;
  run.peakKb = child.peakKb;
  if (!WIFEXITED(child.status) || WEXITSTATUS(child.status) != 0) throw std::runtime_error("the game failed");
  return run;
}

void report(benchmark::State& state, const std::vector<std::string>& args, bool secondFrame) {
  double worst = 0, sum = 0;
  long peak = 0;
  for (auto _ : state) {
    const Run run = runGame(args);
    const double ms = secondFrame ? run.secondFrameMs : run.firstFrameMs;
    if (ms < 0) {
      state.SkipWithError("the game logged no frame shown");
      return;
    }
    state.SetIterationTime(ms / 1000);
    sum += ms;
    worst = std::max(worst, ms);
    peak = std::max(peak, run.peakKb);
  }
  state.counters["mean_ms"] = sum / static_cast<double>(state.iterations());
  state.counters["worst_ms"] = worst;
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
}

// From the start of the process to the splash screen's first frame on screen.
void StartToFirstFrame(benchmark::State& state) { report(state, {"--frames", "2"}, false); }
BENCHMARK(StartToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// Straight into the game scene: from the start to the main menu taking input.
void StartToMainMenu(benchmark::State& state) { report(state, {"--scene", "game", "--frames", "3"}, true); }
BENCHMARK(StartToMainMenu)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// A whole session, drawn: the splash, the menus, the garage, a fight driven to its end by the
// autopilot, the rating and back to the menu. Its figure is the peak resident memory.
void SessionPeakMemory(benchmark::State& state) {
  long peak = 0;
  for (auto _ : state) {
    const Run run = runGame({"--headless", "--quiet", "--fresh", "--script", ROADBRAWL_SESSION_SCRIPT});
    state.SetIterationTime(run.exitMs / 1000);
    peak = std::max(peak, run.peakKb);
  }
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK(SessionPeakMemory)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(dataDir(), ignored);
  return 0;
}
