// Pinned results of the simulation: a fixed fight and a fixed race, headless on a fixed seed, whose
// simulation hashes at fixed frames must equal those in simulation.hashes. Runs against runs catch a
// game that differs from itself; this catches a change of what the game computes at all, which must
// then be renewed on purpose (see the file's header).
#include "app/game_app.h"
#include "game_flow/car_root.h"
#include "game_flow/game_manager.h"
#include "game_flow/race_tracker.h"
#include "harness/replay_hash.h"
#include "harness/scenario_runner.h"
#include "harness/scenario_script.h"
#include "harness/word_reader.h"
#include "platform/engine/state_hasher.h"
#include "platform/engine/world.h"
#include "platform/physics/physics_system.h"
#include "platform/store/memory_store.h"
#include "platform/vehicle/vehicle_engine.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace rb::harness {
namespace {

constexpr std::uint64_t kSeed = 1;
constexpr const char* kRenewVariable = "ROADBRAWL_RENEW_GOLDEN";

// What the simulation computed, and nothing of how it is shown: frame and times, every physics body,
// the game state, each car's health and speed, and the race's standing. The UI's layout, the real
// time and the store are left out, so that they may change without renewing the hashes.
std::uint64_t simulationHash(engine::World& world) {
  engine::StateHasher h;
  h.u64(world.frameCount());
  h.f64(world.gameTime());
  h.f64(world.timeScale());
  if (const auto* physics = world.system<engine::PhysicsSystem>()) h.u64(physics->stateHash());
  world.visitAll([&](engine::SceneObject& o) {
    if (const auto* g = o.getComponent<GameManager>()) {
      for (int v : {g->currentLevel, static_cast<int>(g->gameStatus), static_cast<int>(g->gameMode), g->selectedVehicle,
                    g->levelStars, g->levelScore}) {
        h.i32(v);
      }
      for (bool defeated : {g->Enemy1, g->Enemy2, g->Enemy3, g->Enemy4}) h.boolean(defeated);
    }
    if (const auto* car = o.getComponent<CarRoot>()) {
      h.text(o.name());
      h.f32(car->speed());
      if (const engine::VehicleEngine* e = car->engine()) h.f32(e->health);
    }
    if (const auto* race = o.getComponent<RaceTracker>()) {
      for (auto which : {RaceTracker::Car::Player, RaceTracker::Car::Rival}) {
        h.i32(race->counter(which).lap());
        h.i32(race->counter(which).nextCheckpoint());
      }
      h.i32(race->playerPosition());
      h.f64(race->gap());
    }
    return true;
  });
  return h.value();
}

struct GoldenRun {
  const char* name;
  const char* setup;     // from the game scene's load to the start of the pinned frames
  int frames;            // then run this many, hashed every kCheckpointEvery frames
  const char* exercised; // expectations that the run did what it is here for
};

constexpr int kCheckpointEvery = 60;

// The autopilot drives the player's car: physics, the enemy's or rival's driver, damage and the race
// tracker all take part.
const GoldenRun kRuns[] = {
    {"fight",
     "pref IS_FIRST_TIME 1\npref LEVEL 10\nframes 2\ntap \"Play\"\ntap \"Fight\"\ntap \"Select\"\ntap \"1\"\n"
     "frames 1\nwait-game 2.2\ntap \"Got it\"\nautopilot on\n",
     600, "expect player.health < 1\nexpect enemy.health < 1\n"},
    {"race",
     "pref IS_FIRST_TIME 1\npref LEVEL 1\nframes 2\ntap \"Play\"\ntap \"Race\"\ntap \"Select\"\nframes 1\n"
     "autopilot on\n",
     600, "expect race.gap != 0\nexpect player.speed > 5\nexpect enemy.speed > 5\n"},
};

struct Checkpoint {
  std::string run;
  std::uint64_t frame = 0;
  std::uint64_t hash = 0;
};

Script parsed(const std::string& name, const std::string& text) {
  auto result = parseScript(name, text);
  if (auto* error = std::get_if<ScriptError>(&result)) {
    ADD_FAILURE() << name << ":" << error->line << ": " << error->what;
    return {};
  }
  return std::get<Script>(std::move(result));
}

std::vector<Checkpoint> play(const GoldenRun& run) {
  std::vector<Checkpoint> out;
  app::GameApp app(std::make_unique<engine::MemoryStore>(), kSeed, 1280, 720);
  std::string error;
  if (!app.start("game", error)) {
    ADD_FAILURE() << run.name << ": " << error;
    return out;
  }
  std::ostringstream dumps, errors;
  ScenarioRunner runner(app, dumps, errors);
  if (runner.run(parsed(std::string(run.name) + " setup", run.setup)) != 0) {
    ADD_FAILURE() << run.name << ": the setup failed: " << errors.str();
    return out;
  }
  engine::World& world = app.world();
  out.push_back({run.name, world.frameCount(), simulationHash(world)});
  for (int i = 1; i <= run.frames; ++i) {
    app.frame();
    if (i % kCheckpointEvery == 0) out.push_back({run.name, world.frameCount(), simulationHash(world)});
  }
  EXPECT_EQ(runner.run(parsed(std::string(run.name) + " exercised", run.exercised)), 0)
      << run.name << " no longer exercises what it is pinned for: " << errors.str();
  return out;
}

std::filesystem::path pinnedFile() { return ROADBRAWL_GOLDEN_FILE; }

std::string renewCommand() {
  return std::string(kRenewVariable) + "=\"why the results changed\" " + ROADBRAWL_GOLDEN_TEST;
}

struct Pinned {
  std::vector<Checkpoint> checkpoints;
  std::string renewed; // why they were last renewed
};

// Blank lines and '#' comments aside, one 'renewed: WHY' line and one 'RUN FRAME HASH' line a
// checkpoint; empty, with a failure reported, when the file is faulty.
Pinned readPinned(const std::filesystem::path& file) {
  Pinned pinned;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << file << ": cannot be read; write it with: " << renewCommand();
    return {};
  }
  constexpr WordSyntax kSyntax{WordSyntax::Spacing::Loose, WordSyntax::Escapes::Kept};
  std::string line;
  for (int lineNo = 1; std::getline(in, line); ++lineNo) {
    if (line.starts_with("renewed:")) {
      const std::size_t why = line.find_first_not_of(' ', 8);
      pinned.renewed = why == std::string::npos ? "" : line.substr(why);
      continue;
    }
    std::vector<Word> words;
    auto fault = splitWords(line, kSyntax, words);
    if (!fault && words.empty()) continue;
    Checkpoint c;
    bool ok = !fault && words.size() == 3;
    if (ok) {
      c.run = words[0].text;
      const std::string& frame = words[1].text;
      const std::string& hash = words[2].text;
      auto f = std::from_chars(frame.data(), frame.data() + frame.size(), c.frame);
      auto g = std::from_chars(hash.data(), hash.data() + hash.size(), c.hash, 16);
      ok = f.ec == std::errc() && f.ptr == frame.data() + frame.size() && hash.size() == 16 && g.ec == std::errc() &&
           g.ptr == hash.data() + hash.size();
    }
    if (!ok) {
      ADD_FAILURE() << file << ":" << lineNo << ": expected RUN FRAME HASH (16 hex digits), got '" << line << "'";
      return {};
    }
    pinned.checkpoints.push_back(std::move(c));
  }
  if (pinned.renewed.empty()) ADD_FAILURE() << file << ": no 'renewed:' line says why the hashes are these";
  return pinned;
}

void writePinned(const std::filesystem::path& file, const std::vector<Checkpoint>& checkpoints,
                 const std::string& why) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << "# The simulation's state hashes at fixed frames of a fixed fight and a fixed race (headless, seed " << kSeed
      << "),\n"
         "# checked by tests/golden/golden_test.cpp. Each line: RUN FRAME HASH, the frame counted from the\n"
         "# game scene's load. The hash covers the physics bodies, the game state, the cars' health and\n"
         "# speed and the race's standing; not the UI's layout, the real time or the store.\n"
         "# A change of what the simulation computes changes them. When that is meant, renew the file with\n"
         "#   "
      << kRenewVariable
      << "=\"why the results changed\" build/test/tests/golden/golden_tests\n"
         "# and commit it: the reason is kept on the 'renewed:' line.\n"
      << "renewed: " << why << "\n";
  for (const Checkpoint& c : checkpoints) out << c.run << ' ' << c.frame << ' ' << hashText(c.hash) << '\n';
  if (!out.flush()) ADD_FAILURE() << file << ": could not be written";
}

// What a renewal writes is what the check reads, header, reason and all.
TEST(Golden, ARenewedFileReadsBackAsWritten) {
  const std::filesystem::path file =
      std::filesystem::path(::testing::TempDir()) / ("roadbrawl_golden." + std::to_string(::getpid()) + ".hashes");
  const std::vector<Checkpoint> written = {
      {"fight", 168, 0x0123456789abcdefull}, {"race", 6, 0xfedcba9876543210ull}, {"race", 66, 0}};
  writePinned(file, written, "a reason with \"quotes\" and # signs");
  const Pinned read = readPinned(file);
  std::filesystem::remove(file);
  EXPECT_EQ(read.renewed, "a reason with \"quotes\" and # signs");
  ASSERT_EQ(read.checkpoints.size(), written.size());
  for (std::size_t i = 0; i < written.size(); ++i) {
    EXPECT_EQ(read.checkpoints[i].run, written[i].run);
    EXPECT_EQ(read.checkpoints[i].frame, written[i].frame);
    EXPECT_EQ(read.checkpoints[i].hash, written[i].hash);
  }
}

TEST(Golden, TheSimulationGivesThePinnedHashes) {
  std::vector<Checkpoint> got;
  for (const GoldenRun& run : kRuns) {
    for (Checkpoint& c : play(run)) got.push_back(std::move(c));
  }
  ASSERT_FALSE(::testing::Test::HasFailure());

  if (const char* why = std::getenv(kRenewVariable)) {
    ASSERT_NE(std::string(why), "") << kRenewVariable << " must say why the hashes are renewed";
    writePinned(pinnedFile(), got, why);
    std::cout << "renewed " << pinnedFile() << ": " << why << "\n";
    return;
  }

  const Pinned pinned = readPinned(pinnedFile());
  ASSERT_FALSE(::testing::Test::HasFailure());
  // Per run, the first checkpoint that differs: later ones follow from it.
  std::map<std::string, std::vector<const Checkpoint*>> pinnedByRun, gotByRun;
  for (const Checkpoint& c : pinned.checkpoints) pinnedByRun[c.run].push_back(&c);
  for (const Checkpoint& c : got) gotByRun[c.run].push_back(&c);
  for (const GoldenRun& run : kRuns) {
    const auto& want = pinnedByRun[run.name];
    const auto& have = gotByRun[run.name];
    std::ostringstream what;
    for (std::size_t i = 0; i < std::max(want.size(), have.size()); ++i) {
      if (i >= want.size()) {
        what << "frame " << have[i]->frame << " is not pinned";
      } else if (i >= have.size()) {
        what << "the pinned frame " << want[i]->frame << " was not reached";
      } else if (want[i]->frame != have[i]->frame) {
        what << "a checkpoint at frame " << have[i]->frame << " where frame " << want[i]->frame << " is pinned";
      } else if (want[i]->hash != have[i]->hash) {
        what << "frame " << have[i]->frame << " hashes " << hashText(have[i]->hash) << ", pinned "
             << hashText(want[i]->hash);
      } else {
        continue;
      }
      break;
    }
    if (!what.str().empty()) {
      ADD_FAILURE() << "the " << run.name << " differs from " << pinnedFile() << " first at " << what.str()
                    << ".\nIf the simulation is meant to compute otherwise now, renew the hashes with\n  "
                    << renewCommand() << "\n(last renewed: " << pinned.renewed << ")";
    }
  }
  for (const auto& [name, checkpoints] : pinnedByRun) {
    EXPECT_TRUE(gotByRun.count(name)) << pinnedFile() << " pins a run '" << name << "' that the test has not";
  }
}

} // namespace
} // namespace rb::harness
