// The game is killed at random moments while it wins levels and buys cars; after every kill the
// store must open cleanly and hold exactly the changes the game had finished, plus at most the one
// it was making, whole.
#include "store_test_support.h"
#include "support/game_services.h"

#include "advertising/ads_manager.h"
#include "front_end/car_table.h"
#include "front_end/selection_menu.h"
#include "game_base/app_constants.h"
#include "game_base/stored_total_text.h"
#include "game_flow/game_manager.h"
#include "game_flow/init_preferences.h"
#include "game_flow/level_complete_screen.h"
#include "game_flow/timer.h"
#include "game_flow/ui_manager.h"
#include "platform/ads/ads_system.h"
#include "platform/ads/scripted_advertising.h"
#include "platform/engine/world.h"

#include <linux/magic.h>
#include <sys/statfs.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>

namespace rb::test {
namespace {

namespace fs = std::filesystem;
using State = std::map<std::string, std::int32_t>;

// What the game is about to do, sent before it starts; 'D' is sent once it has returned.
struct Message {
  char kind = 'D'; // 'I' first-run defaults, 'W' win (level, seconds left), 'B' buy (car index), 'R' reward, 'D' done
  std::int32_t a = 0;
  std::int32_t b = 0;
};

std::int32_t valueOf(const State& s, const std::string& key) {
  auto it = s.find(key);
  return it == s.end() ? 0 : it->second;
}

// The stored progress after `m` has completed on `s`, worked out apart from the game's code.
State after(State s, const Message& m) {
  const std::string score = AppConstants::TOTAL_SCORE;
  switch (m.kind) {
  case 'I':
    s[AppConstants::IS_FIRST_TIME] = 1;
    for (int car = 2; car <= 21; ++car) s[AppConstants::carKey(car)] = car == 5 ? 1 : 0;
    for (const char* key : {AppConstants::INTERSTITIAL_AD, AppConstants::LEVEL_STARS, AppConstants::TOTAL_STARS,
                            AppConstants::TOTAL_SCORE, AppConstants::LEVEL_SCORE}) {
      s[key] = 0;
    }
    s[AppConstants::LEVEL] = 1;
    for (int level = 1; level <= 10; ++level) s[AppConstants::levelStarsKey(level)] = 0;
    break;
  case 'W': {
    const int stars = m.b >= 50 ? 3 : m.b >= 30 ? 2 : 0;
    const int points = m.b >= 50 ? 500 : m.b >= 30 ? 250 : 150;
    const std::int32_t unlocked = valueOf(s, AppConstants::LEVEL);
    if (m.a >= unlocked) s[AppConstants::LEVEL] = unlocked + 1;
    s[score] = valueOf(s, score) + points;
    s[AppConstants::TOTAL_STARS] = 0;
    const std::string best = AppConstants::levelStarsKey(m.a);
    if (valueOf(s, best) < stars) s[best] = stars;
    break;
  }
  case 'B': {
    const int price = *CarTable::price(m.a);
    if (valueOf(s, score) < price) break;
    s[AppConstants::carKey(m.a + 1)] = 1;
    s[score] -= price;
    break;
  }
  case 'R': s[score] = valueOf(s, score) + AdsManager::kReward; break;
  default: break;
  }
  return s;
}

// The keys whose values differ, as "KEY found/expected"; an absent key shows as "-".
std::string differences(const State& found, const State& expected) {
  State keys = found;
  keys.insert(expected.begin(), expected.end());
  const auto shown = [](const State& s, const std::string& key) {
    auto it = s.find(key);
    return it == s.end() ? std::string("-") : std::to_string(it->second);
  };
  std::string text;
  for (const auto& [key, unused] : keys) {
    if (shown(found, key) != shown(expected, key))
      text += " " + key + " " + shown(found, key) + "/" + shown(expected, key);
  }
  return text;
}

// The parts of the game scene that write progress: first-run defaults, the garage with its
// carousel and rewarded video, and the level-complete screen with the level timer.
struct ProgressScene {
  SelectionMenu* garage = nullptr;

  void build(engine::World& w) {
    auto& gmObj = w.createObject("GameManager");
    auto& gm = gmObj.addComponent<GameManager>();
    gm.buttonSound = w.createObject("ClickSound", &gmObj).addComponent<engine::AudioSource>();
    w.createObject("AdsManager").addComponent<AdsManager>();
    w.createObject("InitPreferences").addComponent<InitPreferences>();
    auto& manager = w.createObject("UIManager").addComponent<UIManager>();
    for (int i = 0; i < 9; ++i) {
      const auto name = static_cast<SCREEN_NAME>(i);
      auto& o = w.createObject("Screen" + std::to_string(i));
      UIScreen* screen = nullptr;
      if (name == SCREEN_NAME::SELECTION_MENU) {
        screen = garage = &o.addComponent<SelectionMenu>();
      } else if (name == SCREEN_NAME::LEVEL_COMPLETE) {
        auto& complete = o.addComponent<LevelComplete>();
        for (int s = 0; s < 3; ++s) complete.stars.emplace_back(&child(w, o, "Star", false));
        screen = &complete;
      } else {
        screen = &o.addComponent<UIScreen>();
      }
      screen->Name = name;
      o.setActive(name == SCREEN_NAME::SELECTION_MENU);
      manager.UI_LIST.emplace_back(screen);
    }
    engine::SceneObject& g = garage->object();
    engine::SceneObject& score = child(w, g, "Score", true);
    score.addComponent<engine::Text>();
    score.addComponent<StoredTotalText>();
    garage->Lock = child(w, g, "Lock", false);
    garage->NotAvailale = child(w, g, "NotAvailale", false);
    garage->NotEnoughtCoins = child(w, g, "NotEnoughtCoins", false);
    garage->PurchasedSucceed = child(w, g, "PurchasedSucceed", false);
    garage->SelectButton = child(w, g, "SelectButton", true);
    for (int i = 0; i < CarTable::kCarCount; ++i) {
      garage->VehiclePrice.emplace_back(child(w, g, "Price", i == 0));
      garage->selectionVehicles.emplace_back(child(w, g, "Car", false));
    }
    auto& timer = w.createObject("TimerText");
    timer.addComponent<engine::Text>();
    timer.addComponent<Timer>();
  }

  static engine::SceneObject& child(engine::World& w, engine::SceneObject& parent, const std::string& name, bool on) {
    auto& o = w.createObject(name, &parent);
    o.setActive(on);
    return o;
  }
};

void send(int fd, const Message& m) {
  if (::write(fd, &m, sizeof m) != static_cast<ssize_t>(sizeof m)) ::_exit(3);
}

// The game on the real store, choosing wins, purchases and rewarded videos from `seed`, telling the
// parent before each one and after it; it runs until it is killed.
[[noreturn]] void playUntilKilled(const fs::path& file, std::uint64_t seed, int fd) {
  engine::Log log;
  auto store = engine::openStore(file, log);
  if (dynamic_cast<engine::SqliteStore*>(store.get()) == nullptr || engine::test::errorCount(log) != 0) ::_exit(2);
  engine::World world(*store, seed);
  world.setHeadless(true);
  addGameServices(world);
  auto ads = std::make_unique<engine::ScriptedAdvertising>();
  ads->setReady(AdsManager::kRewardedPlacement, true);
  world.require<engine::AdsSystem>().setService(std::move(ads));
  ProgressScene scene;
  world.addScene("game", [&scene](engine::World& w) { scene.build(w); });
  world.loadSceneNow(0);
  const auto frame = [&world] { world.runFrame(1.0 / 60.0); };

  const bool firstRun = store->getInt(AppConstants::IS_FIRST_TIME) != 1;
  if (firstRun) send(fd, {'I'});
  frame(); // first-frame steps: the defaults when due
  if (firstRun) send(fd, {});
  GameManager& gm = *GameManager::Instance(world);
  gm.gameMode = GAME_MODE::RaceMode;

  std::mt19937_64 random(seed);
  const auto pick = [&random](std::uint64_t n) { return static_cast<std::int32_t>(random() % n); };
  constexpr std::int32_t kSecondsLeft[] = {0, 10, 29, 30, 49, 50, 55, 90};
  for (;;) {
    const std::int32_t choice = pick(8);
    const std::int32_t car = 1 + pick(CarTable::kLastShownIndex);
    const bool affordable = store->getInt(AppConstants::TOTAL_SCORE) >= *CarTable::price(car);
    if (choice < 4) {
      const Message win{'W', 1 + pick(10), kSecondsLeft[pick(8)]};
      send(fd, win);
      gm.currentLevel = win.a;
      gm.gameStatus = GAME_STATUS::SUCCESS;
      GameManager::TIMER->RemainingTime = static_cast<float>(win.b);
      GameManager::UI->Show(SCREEN_NAME::LEVEL_COMPLETE);
      frame();
      send(fd, {});
      world.reloadScene(); // the screen rates once per load
      frame();
      frame();
    } else if (choice < 6 && affordable) {
      while (scene.garage->shownVehicleIndex() < car) scene.garage->OnNavigateNextButton();
      while (scene.garage->shownVehicleIndex() > car) scene.garage->OnNavigatePreviousButton();
      send(fd, {'B', car});
      scene.garage->Buy();
      send(fd, {});
    } else {
      send(fd, {'R'});
      scene.garage->OnRewardedVideoButton();
      send(fd, {});
    }
  }
}

// What the parent knows of the child's progress: the state of its last finished change and, while
// one is being made, the state it leads to.
struct Progress {
  State done;
  std::optional<State> pending;
  int started = 0;

  void take(const Message& m) {
    if (m.kind == 'D') {
      if (pending) done = *pending;
      pending.reset();
    } else {
      pending = after(done, m);
      ++started;
    }
  }
};

fs::path copyOf(const fs::path& file, const fs::path& to) {
  std::error_code ec;
  fs::remove_all(to, ec);
  fs::create_directory(to);
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    const fs::path from = engine::test::withSuffix(file, suffix);
    if (fs::exists(from)) fs::copy_file(from, engine::test::withSuffix(to / file.filename(), suffix));
  }
  return to / file.filename();
}

bool anyMovedAside(const fs::path& dir) {
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.path().filename().string().find(".broken-") != std::string::npos) return true;
  }
  return false;
}

// A kill, unlike a power cut, loses nothing the game had handed to the kernel, so fsync plays no
// part in what survives it. On a RAM file system a commit takes microseconds rather than the
// milliseconds of a disk's fsync, so the kills land all through its writes, and hundreds of them
// take a few seconds.
class KillTest : public ::testing::Test {
protected:
  void SetUp() override {
    struct statfs info {};
    const bool ram = ::statfs("/dev/shm", &info) == 0 && info.f_type == TMPFS_MAGIC;
    std::string pattern = ((ram ? fs::path("/dev/shm") : fs::temp_directory_path()) / "rb-kill-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  fs::path dir;
};

TEST_F(KillTest, KilledAtRandomTheGameKeepsEveryFinishedChangeAndNoHalfOfOne) {
  constexpr int kKills = 300;
  constexpr int kFreshEvery = 25; // a new installation now and then: kills during the first run
  constexpr std::uint64_t kMaxDelayUs = 1500;
  std::mt19937_64 random(20240611);
  const fs::path game = dir / "game" / "progress.db";
  fs::create_directories(game.parent_path());
  State expected;
  int inFlight = 0, inFlightSaved = 0, beforeAnyChange = 0;

  for (int round = 0; round < kKills; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    if (round % kFreshEvery == 0) {
      for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(engine::test::withSuffix(game, suffix));
      expected.clear();
    }
    const std::uint64_t seed = random();
    const int waitForStarts = static_cast<int>(random() % 4);
    const std::chrono::microseconds delay(random() % kMaxDelayUs);

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      playUntilKilled(game, seed, fds[1]);
    }
    ::close(fds[1]);
    Progress progress{expected, std::nullopt, 0};
    Message m;
    while (progress.started < waitForStarts && engine::test::readWhole(fds[0], m)) progress.take(m);
    std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    // Messages already in the pipe were sent before the kill, so they count.
    while (engine::test::readWhole(fds[0], m)) progress.take(m);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the game stopped by itself, status " << status;

    // Every other time the check runs on a copy, so that the next start finds the file just as the
    // kill left it.
    const fs::path checked = round % 2 == 0 ? game : copyOf(game, dir / "copy");
    engine::Log reopenLog;
    auto store = engine::openStore(checked, reopenLog);
    ASSERT_NE(dynamic_cast<engine::SqliteStore*>(store.get()), nullptr) << engine::test::allLines(reopenLog);
    EXPECT_TRUE(reopenLog.lines().empty()) << engine::test::allLines(reopenLog);
    const auto entries = store->entries();
    const State found(entries.begin(), entries.end());
    EXPECT_EQ(engine::test::queryText(checked, "PRAGMA integrity_check"), "ok");
    store.reset();
    ASSERT_FALSE(anyMovedAside(dir));

    if (progress.pending && found == *progress.pending) {
      ++inFlightSaved;
    } else {
      ASSERT_TRUE(found == progress.done)
          << "found/finished:" << differences(found, progress.done)
          << (progress.pending ? "\nfound/in flight:" + differences(found, *progress.pending) : "");
    }
    inFlight += progress.pending ? 1 : 0;
    beforeAnyChange += progress.started == 0 ? 1 : 0;
    expected = found;
  }
  std::cout << kKills << " kills: " << inFlight << " with a change in flight (" << inFlightSaved
            << " of them saved whole, the rest not at all), " << beforeAnyChange << " before any change\n";
}

} // namespace
} // namespace rb::test
