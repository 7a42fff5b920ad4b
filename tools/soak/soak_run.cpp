/*
 * Plays seeded sessions one after another until a limit is reached, which prints a summary, or
 * until one breaks a rule or fails, which ends the run at once. Each session builds its own store,
 * app, advert desk, observer and player. Its loop lets the player act on the last observation,
 * runs a frame, updates the adverts, observes again and has the checker judge the result. The
 * checker, the totals and the kept store belong to SoakRun and carry over between sessions.
 */
#include "soak_run.h"

#include "advert_desk.h"
#include "app/game_app.h"
#include "game_flow/game_manager.h"
#include "game_flow/ui_manager.h"
#include "game_observer.h"
#include "harness/replay_recorder.h"
#include "heap_probe.h"
#include "platform/store/memory_store.h"
#include "random_player.h"
#include "soak_random.h"

#include <cstdio>
#include <memory>
#include <string>

namespace rb::soak {

namespace {

// Weights are relative: they add up to 8.5 below, so 1280x720 comes up in 4 / 8.5, about 47 %, of
// the draws. At least one must stay positive, or weighted() returns -1 and the index made from it
// in session() lies outside the table.
struct ScreenChoice {
  int width, height;
  double weight;
};
// Mostly the reference layout; the rest are phones and tablets either way up.
constexpr ScreenChoice kScreens[] = {{1280, 720, 4}, {1920, 1080, 1}, {2400, 1080, 1},
                                     {1024, 768, 1}, {800, 480, 1},   {720, 1280, 0.5}};

// Counts 1024 * 1024 bytes to the MB, so 1572864 gives "1.5 MB".
std::string megabytes(std::size_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return text;
}

std::string seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", s);
  return text;
}

// Takes a fraction of one: 0.873 gives "87 %".
std::string percent(double share) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f %%", share * 100);
  return text;
}

std::string metres(double m) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f m", m);
  return text;
}

// The UI and the game manager are reached through pointers that may be null; their parts of the
// text are then left out, and the scene name still stands.
std::string whereTheGameIs(app::GameApp& app, const GameObserver& observer) {
  std::string where = "scene " + app.world().currentSceneName();
  if (UIManager* ui = GameManager::UI.get()) where += ", screen " + std::string(nameOf(ui->CurrentScreen()));
  if (const GameManager* gm = observer.gameState()) {
    where += ", status " + std::string(nameOf(gm->gameStatus)) + ", mode " + std::string(nameOf(gm->gameMode)) +
             ", level " + std::to_string(gm->currentLevel) + ", car " + std::to_string(gm->selectedVehicle);
  }
  return where;
}

} // namespace

SoakRun::SoakRun(SoakOptions options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err) {
  // Reads the member, since the parameter `options` has already been moved from.
  for (Rule r : options_.tolerate) checker_.tolerate(r);
}

// The checker only keeps counts, so the place is noted here. An entry once written is never
// replaced, which keeps the earliest place noted for a rule.
void SoakRun::noteTolerated(int session, std::uint64_t sessionFrame) {
  for (Rule r : options_.tolerate) {
    if (checker_.toleratedBreaks(r) == 0 || firstTolerated_.count(r)) continue;
    firstTolerated_[r] = "session " + std::to_string(session) + ", frame " + std::to_string(sessionFrame);
  }
}

// Either limit is enough, and a limit of 0 is ignored; with both at 0 only a broken rule or a
// failure ends the run.
bool SoakRun::done() const {
  if (options_.levels > 0 && totals_.levelsEnded() >= options_.levels) return true;
  return options_.sessions > 0 && totals_.sessions >= options_.sessions;
}

int SoakRun::run() {
  if (!heapMeasured()) out_ << "soak: the memory rule is skipped: " << heapUnmeasuredReason() << "\n";
  for (int index = 0; !done(); ++index) {
    switch (session(index)) {
    case Outcome::Played: break;
    case Outcome::Broken: return 1;
    case Outcome::Failed: return 2;
    }
  }
  summary();
  return 0;
}

SoakRun::Outcome SoakRun::session(int index) {
  // The draws below come from the session's stream in a fixed order, and the player goes on
  // drawing from the same stream. Adding, removing or reordering one changes what an existing seed
  // plays.
  SoakRandom random(SoakRandom::streamSeed(options_.seed, static_cast<std::uint64_t>(index)));
  // Session 0 has no store to inherit, and the short circuit means it also makes no draw here.
  // Later sessions keep the store about four times in five.
  const bool keepStore = index > 0 && random.chance(0.8);
  const std::uint64_t gameSeed = random.next();
  std::vector<double> screenWeights;
  for (const ScreenChoice& s : kScreens) screenWeights.push_back(s.weight);
  const ScreenChoice screen = kScreens[static_cast<std::size_t>(random.weighted(screenWeights))];
  const int levelBudget = random.between(1, 6);

  auto store = std::make_unique<engine::MemoryStore>();
  if (keepStore) {
    for (const auto& [key, value] : keptStore_) store->setInt(key, value);
  }
  app::GameApp app(std::move(store), gameSeed, screen.width, screen.height);
  app.world().log().setEcho(false);
  std::string error;
  // Before the start, which writes to the store and which the recording must see.
  std::unique_ptr<harness::ReplayRecorder> recorder;
  if (options_.record) {
    recorder = harness::ReplayRecorder::open(app, *options_.record, {gameSeed, "splash", false}, error);
    if (!recorder) {
      err_ << "roadbrawl_soak: --record: " << error << "\n";
      return Outcome::Failed;
    }
  }
  AdvertDesk adverts(app);
  GameObserver observer(app, adverts);
  RandomPlayer player(app, random, adverts, observer);
  checker_.beginSession(keepStore);
  if (!app.start("splash", error)) {
    err_ << "roadbrawl_soak: " << error << "\n";
    return Outcome::Failed;
  }
  ++totals_.sessions;

  // A copy of the running totals, so that differences from it give this session's own counts.
  const SoakTotals before = totals_;
  std::uint64_t frames = 0;
  bool inLevel = false;
  double levelStart = 0; // (s) game time
  std::string level;     // the level in play, for the verbose lines
  Observation seen = observer.observe();
  // Ends the session on a broken rule. The context is gathered first because report() prints it,
  // and the replay hint appears only if the recording could be finished.
  auto broken = [&](const Violation& v) {
    failureContext_ = whereTheGameIs(app, observer);
    report(v, index, frames, app.world().gameTime());
    if (recorder && recorder->finish(error)) {
      err_ << "  the session is recorded in " << options_.record->string() << "; 'roadbrawl_soak --replay "
           << options_.record->string() << "' plays it back\n";
    }
    return Outcome::Broken;
  };
  // The state right after the start is checked as frame 0, before the player has acted.
  if (auto v = checker_.observe(seen)) return broken(*v);
  totals_.loads += seen.reloaded ? 1 : 0;

  while (!app.world().quitRequested()) {
    // Tested before the frame runs, so a session has at most kSessionFrameCap frames. A session
    // cut off here still adds to the totals and hands on its store.
    if (frames >= kSessionFrameCap) {
      ++totals_.cutOff;
      break;
    }
    const int endedHere = totals_.levelsEnded() - before.levelsEnded();
    if (!player.leaving() && (endedHere >= levelBudget || done() || app.world().gameTime() > kSessionGameTime)) {
      player.headForExit();
    }
    player.act(seen);
    app.frame();
    ++frames;
    adverts.update();
    // Kept before `seen` is overwritten, so that a level opens only when hudStarted turns from
    // false to true.
    const bool hudWasStarted = seen.hudStarted;
    seen = observer.observe();
    // A tolerated break returns no violation, so a changed count is the only sign of one.
    const int toleratedBefore = checker_.toleratedBreaks();
    if (auto v = checker_.observe(seen)) return broken(*v);
    if (checker_.toleratedBreaks() != toleratedBefore) noteTolerated(index, frames);
    totals_.loads += seen.reloaded ? 1 : 0;

    // The end is looked for before a new start. Status outranks a reload: a level seen as SUCCESS
    // counts as won, and since inLevel is then false, the reload that follows is not counted as
    // given up too.
    if (inLevel) {
      const char* end = seen.status == GAME_STATUS::SUCCESS     ? "won"
                        : seen.status == GAME_STATUS::GAME_OVER ? "lost"
                        : seen.reloaded                         ? "given up"
                                                                : nullptr;
      if (end) {
        // Must test in the same order as `end` above, or the printed word and the counter would
        // disagree.
        int& count = seen.status == GAME_STATUS::SUCCESS     ? totals_.won
                     : seen.status == GAME_STATUS::GAME_OVER ? totals_.lost
                                                             : totals_.givenUp;
        ++count;
        inLevel = false;
        if (options_.verbose) {
          out_ << "  " << level << ": " << end << " after " << seconds(app.world().gameTime() - levelStart)
               << " of game time\n";
        }
      }
    }
    if (seen.hudStarted && !hudWasStarted && !seen.reloaded) {
      inLevel = true;
      levelStart = app.world().gameTime();
      if (const GameManager* gm = observer.gameState()) {
        level = std::string(nameOf(gm->gameMode)) + " level " + std::to_string(gm->currentLevel) + ", car " +
                std::to_string(gm->selectedVehicle);
      }
    }
  }
  // A level still open at the exit or at the frame cap counts as given up.
  if (inLevel) ++totals_.givenUp;
  totals_.frames += frames;
  totals_.gameTime += app.world().gameTime();
  keptStore_ = app.world().store().entries();
  if (recorder && !recorder->finish(error)) {
    err_ << "roadbrawl_soak: --record: " << error << "\n";
    return Outcome::Failed;
  }

  if (options_.verbose) {
    out_ << "session " << index << ": " << (keepStore ? "kept store" : "empty store") << ", " << screen.width << "x"
         << screen.height << ", game seed " << gameSeed << ": " << totals_.levelsEnded() - before.levelsEnded()
         << " levels (" << totals_.won - before.won << " won, " << totals_.lost - before.lost << " lost, "
         << totals_.givenUp - before.givenUp << " given up), " << frames << " frames, "
         << seconds(app.world().gameTime()) << " of game time"
         << (totals_.cutOff > before.cutOff ? ", cut off short of the exit" : "") << "\n";
  }
  return Outcome::Played;
}

// totals_.frames grows only when a session finishes, so the sum gives the frame of the run: 5000
// frames in earlier sessions and frame 120 here make 5120.
void SoakRun::report(const Violation& v, int session, std::uint64_t sessionFrame, double gameTime) const {
  err_ << "soak: rule broken: " << nameOf(v.rule) << ": " << v.seen << "\n"
       << "  seed " << options_.seed << ", session " << session << ", frame " << sessionFrame
       << " of the session (frame " << totals_.frames + sessionFrame << " of the run), game time " << seconds(gameTime)
       << "\n"
       << "  " << failureContext_ << "\n"
       << "  run it again: roadbrawl_soak --seed " << options_.seed;
  // The limits are repeated because done() also decides when the player heads for the exit, so the
  // seed alone could play differently. Tolerated rules are repeated so that they don't stop the
  // rerun earlier.
  if (options_.levels > 0) err_ << " --levels " << options_.levels;
  if (options_.sessions > 0) err_ << " --sessions " << options_.sessions;
  for (Rule r : options_.tolerate) err_ << " --tolerate " << idOf(r);
  err_ << "\n";
}

void SoakRun::summary() const {
  const SoakTotals& t = totals_;
  const bool toleratedBroke = checker_.toleratedBreaks() > 0;
  out_ << "soak: seed " << options_.seed << ": every " << (toleratedBroke ? "other " : "") << "rule held over "
       << t.levelsEnded() << " levels (" << t.won << " won, " << t.lost << " lost, " << t.givenUp << " given up) in "
       << t.sessions << " sessions, " << t.frames << " frames, " << seconds(t.gameTime) << " of game time, " << t.loads
       << " scene loads";
  if (t.cutOff > 0) out_ << "; " << t.cutOff << " sessions cut off at " << kSessionFrameCap << " frames";
  out_ << "\n";
  out_ << "soak: " << checker_.framesUnderPause()
       << " frames under the pause screen, each the same as the one before\n";
  out_ << "soak: " << checker_.carMovesCompared() << " moves of a car held to its speed, the largest "
       << percent(checker_.closestCarMove()) << " of what it was allowed, and " << checker_.carPlacements()
       << " put down by a rule";
  if (auto y = checker_.lowestCar()) out_ << "; the lowest car at y = " << metres(*y);
  out_ << "\n";
  for (Rule r : options_.tolerate) {
    const int n = checker_.toleratedBreaks(r);
    out_ << "soak: tolerated: " << nameOf(r) << " broke " << n << (n == 1 ? " time" : " times");
    if (n > 0) out_ << ", first in " << firstTolerated_.at(r);
    out_ << "\n";
  }
  // Without a baseline the heap was not judged. The message about too few loads is kept for builds
  // that measure the heap, as run() has already given the reason for the others. heapLimit() is
  // dereferenced unchecked, so it must have a value whenever the baseline has one.
  if (auto baseline = checker_.heapBaseline()) {
    out_ << "soak: heap at loads of the game scene: " << megabytes(*baseline) << " at most in the first "
         << checker_.limits().warmupLoads << ", " << megabytes(checker_.heapHighest()) << " at most of "
         << checker_.heapSamples() << ", limit " << megabytes(*checker_.heapLimit()) << "\n";
  } else if (heapMeasured()) {
    out_ << "soak: too few loads of the game scene (" << checker_.heapSamples() << ") to judge the heap\n";
  }
}

} // namespace rb::soak
