// Replays through the real game: runs recorded in-process and played back, changed and foreign
// recordings, and files that are damaged or edited by hand.
#include "app/game_app.h"
#include "effects/gui.h"
#include "harness/replay_file.h"
#include "harness/replay_identity.h"
#include "harness/replay_player.h"
#include "harness/replay_recorder.h"
#include "harness/scenario_runner.h"
#include "harness/scenario_script.h"
#include "harness/state_view.h"
#include "platform/gui/recording_gui.h"
#include "platform/resources/resource_system.h"
#include "platform/store/memory_store.h"
#include "platform/system/url_system.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace rb::harness {
namespace {

// One folder for the test program, gone when it ends; ctest runs tests side by side, and other
// builds may run these at the same time.
std::filesystem::path scratch(const std::string& name) {
  // Held in a function's static, so the folder is made at the first call and removed when the
  // program exits normally. The process id in its name keeps programs that run side by side apart.
  struct Folder {
    std::filesystem::path path =
        std::filesystem::path(::testing::TempDir()) / ("roadbrawl_replay." + std::to_string(getpid()));
    Folder() { std::filesystem::create_directories(path); }
    ~Folder() {
      std::error_code ignored;
      // The overload with an error code does not throw; an exception that left this destructor
      // would end the program.
      std::filesystem::remove_all(path, ignored);
    }
  };
  static const Folder folder;
  return folder.path / name;
}

// Binary mode keeps every byte as it stands, which matters for comparing recordings. A file that
// cannot be opened reads as an empty text.
std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeText(const std::filesystem::path& file, const std::string& text) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // file can be read back at once.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Line ends are dropped, and a last line without one still counts. linesOf() followed by joined()
// gives the same text back only if that text ended with a line end.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  return text;
}

std::size_t firstLine(const std::vector<std::string>& lines, const std::string& prefix, std::size_t from = 0) {
  for (std::size_t i = from; i < lines.size(); ++i) {
    // A search backwards from position 0 can match only at the very start, so this asks whether
    // the line begins with the prefix.
    if (lines[i].rfind(prefix, 0) == 0) return i;
  }
  ADD_FAILURE() << "no line starts with '" << prefix << "'";
  return lines.size();
}

// The second of the first state hash at or after line `from`, and the frame it follows.
struct Check {
  std::uint64_t second = 0, frame = 0;
};
// Frames are counted from the top of the file, not from `from`, because the frame wanted is the
// one since the start of the run. For the small replay further down, "f 2" followed by "h 1" gives
// second 1 at frame 2.
Check checkFrom(const std::vector<std::string>& lines, std::size_t from) {
  std::uint64_t frames = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::istringstream words(lines[i]);
    std::string tag;
    std::uint64_t n = 1;
    words >> tag;
    if (tag == "f") {
      // A bare "f" stands for one frame. Reading the tag has then already reached the end of the
      // line, so this read fails without touching n, which stays 1.
      words >> n;
      frames += n;
    } else if (tag == "h" && i >= from && words >> n) {
      return {n, frames};
    }
  }
  ADD_FAILURE() << "no state hash after line " << from + 1;
  return {};
}

// The hash on the "end" line is not counted, which is why tests that expect a full match add 1.
std::size_t hashLines(const std::string& text) {
  std::size_t n = 0;
  for (const auto& l : linesOf(text)) n += l.rfind("h ", 0) == 0;
  return n;
}

// A run of the game that is recorded from its start, on an empty store.
class Recording {
public:
  explicit Recording(const std::string& scene, std::uint64_t seed = 1)
      : app_(std::make_unique<engine::MemoryStore>(), seed, 1280, 720), file_(scratch("run.rbr")) {
    std::string error;
    // The recorder is opened before the scene starts, with the seed the app was given, so that a
    // replay can begin from the same point. A constructor cannot use gtest's ASSERT macros, hence
    // the EXPECTs.
    recorder_ = ReplayRecorder::open(app_, file_, {seed, scene, false}, error);
    EXPECT_TRUE(recorder_) << error;
    EXPECT_TRUE(app_.start(scene, error)) << error;
  }

  app::GameApp& app() { return app_; }
  engine::World& world() { return app_.world(); }

  // Scenario commands, as --script plays them; the exit code.
  int play(const std::string& script) {
    // A script that does not parse gives 2 and a recorded failure; otherwise the runner's own code
    // comes back.
    auto parsed = parseScript("recorded.scn", script);
    if (auto* e = std::get_if<ScriptError>(&parsed)) {
      ADD_FAILURE() << "line " << e->line << ": " << e->what;
      return 2;
    }
    std::ostringstream out, err;
    // Each call gets its own runner, but the state of the game lives in the app, so several calls
    // in a row play as one run.
    ScenarioRunner runner(app_, out, err);
    int code = runner.run(std::get<Script>(parsed));
    // The runner must also stay silent on its error stream, even when its exit code is 0.
    EXPECT_EQ(err.str(), "");
    return code;
  }

  // Ends the recording; the file's text.
  std::string finish() {
    std::string error;
    // The recording has to be finished before the file is read, or the text could lack its last
    // lines.
    EXPECT_TRUE(recorder_ && recorder_->finish(error)) << error;
    return readText(file_);
  }

private:
  // Members are destroyed in reverse order, so the recorder goes before the app it was opened on.
  // Keep it declared last.
  app::GameApp app_;
  std::filesystem::path file_;
  std::unique_ptr<ReplayRecorder> recorder_;
};

// Parses the text and plays it in a game of its own. The callback is handed that game at the end,
// which is where callers take the state they compare. A text that does not parse records a failure
// and gives a default outcome.
ReplayOutcome replay(const std::string& text, std::function<void(app::GameApp&)> onFinished = {}) {
  auto parsed = parseReplay(text);
  if (auto* e = std::get_if<ReplayError>(&parsed)) {
    ADD_FAILURE() << "the recording does not read back: line " << e->line << ": " << e->what;
    return {};
  }
  ReplaySettings settings;
  // Nothing is read from this path here, since the text is already parsed; the name is what
  // messages such as "run.rbr: replay differs" begin with.
  settings.file = "run.rbr";
  settings.onFinished = std::move(onFinished);
  return playReplay(std::get<Replay>(parsed), settings);
}

std::string scenarioFile(const char* name) { return readText(std::filesystem::path(ROADBRAWL_SCENARIOS) / name); }

// Into the first fight, then a drive with a tilt and the brakes.
constexpr const char* kDrive = R"(frames 2
tap "Play"
tap "Fight"
tap "Select"
tap "1"
frames 1
wait-game 2.2
tap "Got it"
axis Accelerate 1
wait 1.5
tilt 0.3 0 0
wait 1.5
axis Accelerate 0
axis Brake 1
wait 1
)";

// What a scripted run from the start of a scene leaves: its recording and its final state.
struct Recorded {
  std::string text;
  std::string state; // as `dump` prints it
  std::uint64_t frames = 0;
};

// The game keeps its singletons in statics, so one game runs at a time: the recording is over and
// gone before any replay starts.
Recorded recordScript(const std::string& scene, const std::string& script) {
  Recording run(scene);
  EXPECT_EQ(run.play(script), 0);
  Recorded r;
  // The state and the frame count are taken right after the script, with no frame in between, so
  // they describe the moment at which the recording ends. The game is gone once this function
  // returns.
  r.state = StateView(run.world()).dumpJson();
  r.frames = run.world().frameCount();
  r.text = run.finish();
  return r;
}

TEST(Replay, ARecordedScriptedWinReplaysToTheSameWinWithEveryHashMatched) {
  const auto [text, won, frames] = recordScript("game", scenarioFile("autopilot_wins_fight_01.scn"));
  ASSERT_GT(hashLines(text), 60u) << "a fight of more than a minute";

  std::string replayed;
  ReplayOutcome o = replay(text, [&](app::GameApp& app) { replayed = StateView(app.world()).dumpJson(); });
  EXPECT_EQ(o.kind, ReplayOutcome::Kind::Matches) << o.message;
  EXPECT_EQ(o.exitCode(), 0);
  EXPECT_EQ(o.frame, frames);
  // There is one hash for each whole second and one more on the "end" line, which hashLines()
  // leaves out.
  EXPECT_EQ(o.hashesCompared, hashLines(text) + 1) << "every second and the end";
  EXPECT_NE(o.message.find("status SUCCESS"), std::string::npos) << o.message;
  // The dumps are compared as well as the hashes; should they part, the failure shows which values
  // differ.
  EXPECT_EQ(replayed, won);
}

TEST(Replay, AChangedInputOrHashIsReportedAtTheSecondItFirstShows) {
  const std::vector<std::string> lines = linesOf(recordScript("game", kDrive).text);
  // The lines, split and joined but otherwise unchanged, must match first. Any difference below
  // then comes from the edit and not from the handling of the text.
  ASSERT_EQ(replay(joined(lines)).kind, ReplayOutcome::Kind::Matches);

  struct Case {
    const char* what;
    std::size_t line;
    std::string becomes;
    bool atTheEnd = false;
  };
  const std::size_t tilt = firstLine(lines, "acc 0.3");
  const std::size_t press = firstLine(lines, "pe press");
  const std::size_t hash3 = firstLine(lines, "h 3 ");
  const std::size_t end = firstLine(lines, "end ");
  // Puts '1' in place of a final '0' and '0' in place of anything else. The digit is sure to
  // change and the hash stays valid hex, so the file still parses and the fault shows only when
  // the states are compared.
  auto lastDigitChanged = [&](std::size_t line) {
    std::string s = lines[line];
    s.back() = s.back() == '0' ? '1' : '0';
    return s;
  };
  const std::vector<Case> cases = {
      {"a tilt", tilt, "acc 0.2 0 0"},
      {"the tap on Play, moved off the button", press, "pe press 1 1"},
      {"the hash of second 3", hash3, lastDigitChanged(hash3)},
      {"the hash at the end", end, lastDigitChanged(end), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> changed = lines;
    changed[c.line] = c.becomes;
    ReplayOutcome o = replay(joined(changed));
    EXPECT_EQ(o.kind, ReplayOutcome::Kind::Differs) << o.message;
    EXPECT_EQ(o.exitCode(), 1);
    // The last hash belongs to no second, so none is reported. Every hash before it matched, and
    // the one that differs is not counted, hence no + 1 here.
    if (c.atTheEnd) {
      EXPECT_EQ(o.second, std::nullopt);
      EXPECT_NE(o.message.find("replay differs from the recording at its end"), std::string::npos) << o.message;
      EXPECT_EQ(o.hashesCompared, hashLines(joined(lines)));
      continue;
    }
    // A change comes to light at the first hash at or after its line. An edited "h 3" line is thus
    // reported at second 3, with the hashes of seconds 1 and 2 matched.
    const Check at = checkFrom(lines, c.line);
    EXPECT_EQ(o.second, at.second);
    EXPECT_EQ(o.frame, at.frame);
    EXPECT_EQ(o.hashesCompared, at.second - 1) << "the seconds before matched";
    EXPECT_NE(o.message.find("run.rbr: replay differs from the recording at second " + std::to_string(at.second) +
                             " (frame " + std::to_string(at.frame) + ")"),
              std::string::npos)
        << o.message;
  }
}

// What a window brings: frame times that vary and stall, the on-screen controls fed by the
// keyboard, pointer taps, a resize and a store link whose opener fails.
Recorded recordWindowedDrive() {
  Recording run("game");
  // As the window sets itself up: once the scene has started, drawing every frame.
  run.app().useWindowedPlay(false);
  run.world().setHeadless(false);
  const std::filesystem::path opener = std::filesystem::path(testing::TempDir()) / "replay_test_failing_opener";
  std::ofstream(opener) << "#!/bin/sh\nexit 1\n";
  // The script needs the right to execute, or it could not be started at all and would give no
  // exit code.
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  run.app().useSystemOpener(opener);
  auto& urls = run.world().require<engine::UrlSystem>();
  // The menus are crossed by script. After that the loop calls frame() itself, because it has to
  // choose each frame's length and change the input between frames.
  EXPECT_EQ(run.play("frames 2\ntap \"Play\"\ntap \"Free Play\"\ntap \"Select\"\nframes 1\nwait-game 2.2\n"), 0);
  engine::InputState& in = run.world().input();
  double real = 0;
  for (int i = 0; i < 400; ++i) {
    if (i == 20) in.setKeyHeld("w", true);
    if (i == 150) in.setKeyHeld("a", true);
    if (i == 220) in.setKeyHeld("a", false);
    if (i == 260) run.app().setScreenSize({1600, 900});
    if (i == 270) {
      EXPECT_TRUE(urls.open(run.world(), "https://store.example.com/apps/x"));
    }
    // The opener ends in its own time; its end is awaited here (without reaping it), so that its
    // news comes before frame 300.
    if (i == 299 && urls.opener()->running() > 0) {
      siginfo_t ended{};
      // WNOWAIT leaves the exit status in place for the game to collect; taking it here would lose
      // the code 1 that the notice quotes. The test of running() above avoids waiting when there
      // is no child left.
      EXPECT_EQ(::waitid(P_ALL, 0, &ended, WEXITED | WNOWAIT), 0);
    }
    if (i == 300) in.setKeyHeld("space", true);
    // The remainder runs through 0 to 10, so frames last from 0.004 to 0.034 s in an uneven but
    // repeatable order: frame 1 has remainder 10 and takes 0.034 s, frame 2 has 9 and takes 0.031
    // s. Frame 200 is a stall of 0.7 s. Together the 400 frames come to about 8.29 s, which the
    // check after the loop relies on.
    const double dt = i == 200 ? 0.7 : 0.004 + 0.003 * ((i * 7919) % 11);
    run.app().frame(dt);
    real += dt;
    // By now "w" has been held for 130 frames, and "a" is pressed only in the next one, so the
    // speed comes from the one key.
    if (i == 149) {
      auto speed = StateView(run.world()).read("player.speed");
      EXPECT_TRUE(speed && std::get<double>(*speed) > 1) << "the keyboard drives the car";
    }
  }
  EXPECT_GT(real, 8.0);
  Recorded r;
  r.state = StateView(run.world()).dumpJson();
  // The test opened the address itself, not through the input; a replay sees only its notice.
  const std::string opened = "\"urls\":\"https://store.example.com/apps/x\"";
  EXPECT_NE(r.state.find(opened), std::string::npos);
  // Only the dump used for comparison is altered; the recording keeps what was written. The check
  // above makes sure that there was an address to blank out.
  if (auto at = r.state.find(opened); at != std::string::npos) r.state.replace(at, opened.size(), "\"urls\":\"\"");
  r.frames = run.world().frameCount();
  r.text = run.finish();
  return r;
}

TEST(Replay, AWindowedRunWithUnevenFrameTimesReplaysTheSame) {
  const auto [text, recorded, frames] = recordWindowedDrive();
  // Both settings were made after the scene had started, and the header must still hold them. The
  // line ends around each searched text pin it to whole lines.
  EXPECT_NE(text.find("\ndrawn 1\nwindowed 1\n"), std::string::npos);
  EXPECT_NE(text.find("\na screen 1600 900\n"), std::string::npos);
  EXPECT_NE(text.find("\na notice \"The page could not be opened: the opener ended with exit code 1.\"\n"),
            std::string::npos);
  ASSERT_GE(hashLines(text), 10u);

  std::string replayed;
  ReplayOutcome o = replay(text, [&](app::GameApp& app) { replayed = StateView(app.world()).dumpJson(); });
  EXPECT_EQ(o.kind, ReplayOutcome::Kind::Matches) << o.message;
  EXPECT_EQ(o.frame, frames);
  EXPECT_EQ(o.hashesCompared, hashLines(text) + 1);
  EXPECT_EQ(replayed, recorded);
}

// The window's immediate-mode GUI takes its clicks from the window's events, not from the input;
// the sky picker of the effects scene is one. Two clicks on "Next" pick the third sky.
std::string recordSkyPicking() {
  Recording run("effects");
  run.app().useWindowedPlay(false);
  run.world().setHeadless(false);
  // The reference stays useful after the GUI is handed over, because the app owns it from here on
  // and the clicks are put in through it.
  engine::RecordingGui& windowGui = run.app().useWindowGui(std::make_unique<engine::RecordingGui>());
  for (int i = 0; i < 90; ++i) {
    // The clicks fall in frames far apart, so each is a click of its own.
    if (i == 10 || i == 40) windowGui.click("Next");
    run.app().frame(0.01 + 0.001 * (i % 7));
  }
  // Skies are counted from 0, so two clicks on "Next" lead from 0 to 2.
  EXPECT_EQ(run.world().findComponent<Gui>()->sky(), 2);
  return run.finish();
}

std::int32_t skyAfterReplay(const std::string& text) {
  // Starts at -1 so that a callback that was not called cannot be mistaken for the first sky,
  // which is 0.
  std::int32_t sky = -1;
  ReplayOutcome o = replay(text, [&](app::GameApp& app) { sky = app.world().findComponent<Gui>()->sky(); });
  EXPECT_EQ(o.kind, ReplayOutcome::Kind::Matches) << o.message;
  return sky;
}

TEST(Replay, ClicksOfTheWindowsGuiReplay) {
  const std::string text = recordSkyPicking();
  EXPECT_EQ(skyAfterReplay(text), 2);
  std::vector<std::string> lines = linesOf(text);
  // Exactly two lines must go, one for each click; another count would mean that the recording
  // holds the clicks in some other form.
  ASSERT_EQ(std::erase_if(lines, [](const std::string& l) { return l == "gc \"Next\""; }), 2u);
  // The replay has to match even without its clicks, so the hashes do not take in the chosen sky.
  // That is why the sky itself is read from the replayed game.
  EXPECT_EQ(skyAfterReplay(joined(lines)), 0) << "without its clicks the picker stays on the first sky";
}

// Going to the background pauses the fight; the recording holds each change of the focus.
TEST(Replay, TheGamesFocusReplays) {
  const Recorded recorded = recordScript("game", std::string(kDrive) + "focus lost\nwait 2\nfocus gained\nwait 2\n");
  // The dump is taken two seconds after the focus came back, so the fight stays paused until the
  // player goes on.
  EXPECT_NE(recorded.state.find("\"status\":\"PAUSE\""), std::string::npos);
  EXPECT_EQ(replay(recorded.text).kind, ReplayOutcome::Kind::Matches);
  std::vector<std::string> lines = linesOf(recorded.text);
  // One line for the loss of the focus and one for its return.
  ASSERT_EQ(std::erase_if(lines, [](const std::string& l) { return l.rfind("fo ", 0) == 0; }), 2u);
  EXPECT_EQ(replay(joined(lines)).kind, ReplayOutcome::Kind::Differs) << "without them the fight goes on";
}

TEST(Replay, AFileFromAnotherBuildOrOnOtherDataIsRefusedAndSaysSo) {
  const std::vector<std::string> lines = linesOf(recordScript("splash", "frames 70\n").text);
  const std::filesystem::path file = scratch("edited.rbr");
  const std::string dataNow = dataIdentity(engine::defaultAssetRoot());

  // `record` is the start of the header line to replace, `becomes` is the new line and `says` is a
  // part of the message expected.
  struct Case {
    const char* record;
    std::string becomes;
    std::string says;
  };
  // The "data" edit stands here twice because the folder's path comes in the middle of its
  // message; each case checks the words on one side of it.
  const std::vector<Case> cases = {
      {"build ", "build gnu:00ff", "was recorded by build gnu:00ff; this is build " + buildIdentity()},
      {"data ", "data 0123456789abcdef", "was recorded with other game data (0123456789abcdef); the data in "},
      {"data ", "data 0123456789abcdef", "is " + dataNow},
      {"scene ", "scene \"nowhere\"", "there is no scene 'nowhere'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.becomes);
    std::vector<std::string> edited = lines;
    edited[firstLine(lines, c.record)] = c.becomes;
    writeText(file, joined(edited));
    std::ostringstream out, err;
    // Exit code 2 means that the file was refused, as against 1 for a replay that differs. The
    // reason goes to the error stream and nothing to the output.
    EXPECT_EQ(runReplayFile(file, false, out, err), 2);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("roadbrawl: " + file.string()), std::string::npos) << err.str();
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
  }
  // The unedited file must play from the same place, which shows that the refusals above were due
  // to the edits. Its two hashes are those of second 1 and of the end, as 70 frames pass one whole
  // second but not a second one.
  writeText(file, joined(lines));
  std::ostringstream out, err;
  EXPECT_EQ(runReplayFile(file, false, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("replay matches the recording: 70 frames, 2 state hashes compared; scene splash"),
            std::string::npos)
      << out.str();
}

// The smallest whole replay: two frames of half a second, with the hash of the second they pass.
constexpr const char* kSmall = R"(roadbrawl-replay 1
build gnu:00
data 0123456789abcdef
seed 1
scene "game"
screen 1280 720
debug-keys 0
drawn 0
windowed 0
accelerometer 0
store 1
s "LEVEL" 3
frames
a pref "LEVEL" 4
dt 0.5
kp "w"
ax "Steer" 0.25
f 2
h 1 0123456789abcdef
end 2 fedcba9876543210
)";

TEST(ReplayFile, AWholeFileReadsBackAsItWasWritten) {
  auto parsed = parseReplay(kSmall);
  ASSERT_TRUE(std::holds_alternative<Replay>(parsed)) << std::get<ReplayError>(parsed).what;
  const Replay& r = std::get<Replay>(parsed);
  EXPECT_EQ(r.header.build, "gnu:00");
  ASSERT_EQ(r.header.store.size(), 1u);
  EXPECT_EQ(r.header.store[0].second, 3);
  ASSERT_EQ(r.steps.size(), 1u);
  // Both frames have the same length, so they are kept as one step with a count of 2 and not as
  // two steps.
  EXPECT_EQ(r.steps[0].count, 2u);
  EXPECT_EQ(r.steps[0].actions.size(), 1u);
  ASSERT_EQ(r.checks.size(), 1u);
  EXPECT_EQ(r.checks[0].frame, 2u);
  EXPECT_EQ(r.checks[0].hash, 0x0123456789abcdefu);
  EXPECT_EQ(r.frames, 2u);
  EXPECT_EQ(r.endHash, 0xfedcba9876543210u);

  std::ostringstream written;
  ReplayWriter w(written);
  w.header(r.header);
  w.action(r.steps[0].actions[0]);
  w.frame(0.5, r.steps[0].input);
  // The second frame brings no new input, so the writer must fold it into the first and write a
  // single "f 2". The hash of second 1 follows because two frames of 0.5 s reach it.
  w.frame(0.5, {});
  w.check(1, r.checks[0].hash);
  w.end(2, r.endHash);
  EXPECT_EQ(written.str(), kSmall);
}

TEST(ReplayFile, ADamagedOrHandEditedFileIsRefusedWithItsLineAndTheFault) {
  const std::vector<std::string> lines = linesOf(kSmall);
  // Takes line numbers counted from 1, as the messages do, and returns an edited copy, so that the
  // cases do not affect each other.
  auto with = [&](std::size_t line, const std::string& becomes) {
    std::vector<std::string> edited = lines;
    edited[line - 1] = becomes;
    return joined(edited);
  };
  const std::string whole = kSmall;
  struct Case {
    const char* what;
    std::string text;
    std::size_t line; // 0: the file as a whole
    std::string says;
  };
  const std::vector<Case> cases = {
      {"empty", "", 0, "empty file"},
      {"cut inside the last line", whole.substr(0, whole.size() - 5), 20, "truncated: the last line is incomplete"},
      {"cut in the header", joined({lines.begin(), lines.begin() + 3}), 0, "truncated: it ends before the 'seed' line"},
      {"without its end", joined({lines.begin(), lines.end() - 1}), 0,
       "truncated: it ends after frame 2 without its 'end' line"},
      {"not a replay", with(1, "hello world"), 1, "not a replay: it does not start with 'roadbrawl-replay'"},
      {"a later format", with(1, "roadbrawl-replay 2"), 1, "format version 2; this build reads version 1"},
      {"header out of order", with(3, "seed 1"), 3, "expected the 'data' line, got 'seed'"},
      {"unknown line", with(16, "jump 3"), 16, "unknown record 'jump'"},
      {"an unterminated name", with(5, "scene \"game"), 5, "unterminated quoted name"},
      {"two spaces", with(18, "f  2"), 18, "words must be separated by one space"},
      {"Windows line ends", with(4, "seed 1\r"), 4, "unexpected character in a word"},
      {"binary garbage",
       std::string("\x7f"
                   "ELF\x02\x01\n",
                   7),
       1, "unexpected character in a word"},
      {"a huge seed", with(4, "seed 99999999999999999999999"), 4, "is out of range for a whole number"},
      {"a negative seed", with(4, "seed -1"), 4, "expected a whole number, got '-1'"},
      {"a seed of 5000 digits", with(4, "seed " + std::string(5000, '9')), 4, "'99999"},
      {"a line of two megabytes", with(16, "kp \"" + std::string(2 << 20, 'w') + "\""), 16,
       "line longer than 1048576 bytes"},
      {"a huge screen", with(6, "screen 100000 720"), 6, "the screen size must be from 1 to 65536 pixels"},
      {"a huge store", with(11, "store 99999999999"), 11, "more than 1000000 stored entries"},
      {"a stored value past 32 bits", with(12, "s \"LEVEL\" 4294967296"), 12, "is out of range for a 32-bit integer"},
      {"a huge axis", with(17, "ax \"Steer\" 1e39"), 17, "is out of range for a number"},
      {"an axis of no number", with(17, "ax \"Steer\" nan"), 17, "expected a finite number, got 'nan'"},
      {"a step of a year", with(15, "dt 3e7"), 15, "a real time step must be from 0 to 1e6 s"},
      {"frames past the limit", with(18, "f 200000000"), 18, "more than 100000000 frames"},
      {"a resize to no number", with(14, "a screen inf 720"), 14, "expected a finite number, got 'inf'"},
      {"a short hash", with(19, "h 1 0123"), 19, "expected a hash of 16 hex digits, got '0123'"},
      {"a missing hash", with(19, "f"), 19, "the hash of second 1 is missing before this frame"},
      {"the wrong second", with(19, "h 2 0123456789abcdef"), 19, "a hash for second 2 where none is due"},
      {"an end of other length", with(20, "end 3 fedcba9876543210"), 20, "the end says 3 frames, the file has 2"},
      {"something after the end", whole + "f\n", 21, "nothing may follow the 'end' line"},
  };
  const std::filesystem::path file = scratch("damaged.rbr");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeText(file, c.text);
    auto read = readReplayFile(file);
    ASSERT_TRUE(std::holds_alternative<std::string>(read));
    const std::string& why = std::get<std::string>(read);
    const std::string where = file.string() + ":" + (c.line ? std::to_string(c.line) + ":" : "") + " ";
    EXPECT_EQ(why.rfind(where, 0), 0u) << why;
    EXPECT_NE(why.find(c.says), std::string::npos) << why;
    // The seed of 5000 digits and the line of two megabytes are what this guards against: a
    // message may quote the input but has to shorten it.
    EXPECT_LE(why.size(), where.size() + 200) << "one short line";
  }
  std::ostringstream out, err;
  EXPECT_EQ(runReplayFile(file.parent_path() / "absent.rbr", false, out, err), 2);
  EXPECT_NE(err.str().find("absent.rbr: cannot be read"), std::string::npos) << err.str();
  // A folder can be opened like a file on some systems, so it has a message of its own.
  EXPECT_EQ(std::get<std::string>(readReplayFile(file.parent_path())),
            file.parent_path().string() + ": is a directory, not a replay");
}

TEST(ReplayFile, EveryCutOfAWholeFileIsRefused) {
  const std::string whole = kSmall;
  for (std::size_t n = 0; n < whole.size(); ++n) {
    auto parsed = parseReplay(std::string_view(whole).substr(0, n));
    ASSERT_TRUE(std::holds_alternative<ReplayError>(parsed)) << "cut at byte " << n;
    EXPECT_LE(std::get<ReplayError>(parsed).line, 20u);
  }
}

} // namespace
} // namespace rb::harness
