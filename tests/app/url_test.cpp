/*
 * Checks the way of a web link from UrlSystem to the program that opens it, and the way a failure
 * comes back as a notice and a log line. A shell script written to a temporary folder stands in
 * for the opener and records its arguments. The opener runs as its own process, so a test calls
 * useOpener, then open, then runs frames with short sleeps until running() is zero; only then are
 * the record and the notices complete. One test goes the whole way through the game, from a tap on
 * a menu link to the notice board.
 */
#include "app/game_app.h"
#include "harness/scenario_runner.h"
#include "harness/scenario_script.h"
#include "platform/store/memory_store.h"
#include "platform/system/url_system.h"
#include "support/game_services.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace rb::test {
namespace {

TEST(StoreLinks, OnlyWellFormedWebAddressesAreOpened) {
  struct Case {
    const char* url;
    bool opened;
  };
  // The accepted rows cover port, user, IPv6 host, percent escapes and the punctuation allowed in
  // a path. The refused rows mostly break one rule each: another scheme, no host, a character
  // outside the allowed set, a port that is not a number, or a percent sign without two hex digits
  // (%zz, %4).
  const Case cases[] = {
      {"https://store.example.com/apps/x", true},
      {"http://store.example.com/a?b=c&d=e", true},
      {"https://example.com:8443/path;v=1/(x)?q=$a&r=*'!,+#frag", true},
      {"https://user@example.com/%20ok", true},
      {"https://[2001:db8::1]:443/x", true},
      {"https://example.com/~me/a-b_c.d", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com/x", false},
      {"https://", false},
      {"https:///etc/passwd", false},
      {"https://?q=1", false},
      {"https://user@/x", false},
      {"https://example.com/a b", false},
      {"https://example.com/$(reboot)\n", false},
      {"https://example.com/a\tb", false},
      {"https://example.com/a|reboot", false},
      {"https://example.com/`reboot`", false},
      {"https://example.com/\"q\"", false},
      {"https://example.com/<script>", false},
      {"https://example.com/a\\b", false},
      {"https://example.com/{x}", false},
      {"https://example.com/a^b", false},
      {"https://example.com/%zz", false},
      {"https://example.com/%4", false},
      {"https://example.com:80a/", false},
      {"https://exa mple.com/", false},
      {"https://example.com/\x7f", false},
      {"https://example.com/caf\xc3\xa9", false},
      {"HTTPS://EXAMPLE.COM", false},
      {"", false},
  };
  for (const Case& c : cases) {
    // A fresh world for each row, so that the log and the list of opened addresses hold this row's
    // result alone.
    TestWorld t{{}, addGameServices};
    auto& urls = t.world.require<engine::UrlSystem>();
    EXPECT_EQ(engine::UrlSystem::isWebAddress(c.url), c.opened) << c.url;
    EXPECT_EQ(urls.open(t.world, c.url), c.opened) << c.url;
    // Without an opener (a headless run) an accepted address is only recorded.
    EXPECT_EQ(urls.opened().size(), c.opened ? 1u : 0u) << c.url;
    if (!c.opened) {
      EXPECT_TRUE(t.world.log().contains("refused to open")) << c.url;
    }
  }
  // The prefix has 20 characters, so this address has 2020. Each of them is allowed, which leaves
  // the length as the reason for the refusal.
  EXPECT_FALSE(engine::UrlSystem::isWebAddress("https://example.com/" + std::string(2000, 'a')));
}

// A stand-in for the desktop's opener: it writes its arguments, one a line, and exits with `code`.
struct FakeOpener {
  // Must stay the first member: members are initialised in the order of declaration, and the other
  // two paths are built from it.
  std::filesystem::path dir;
  std::filesystem::path program;
  std::filesystem::path record;

  FakeOpener(const std::string& name, int code)
      : dir(std::filesystem::path(testing::TempDir()) / ("url_test_" + name)), program(dir / "opener"),
        record(dir / "args.txt") {
    // A record left behind by an aborted run would otherwise pass for the output of this one.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The stream is a temporary and closes at the end of the statement, so the script is complete
    // before it can be run. The record's path stands in single quotes in the script and must not
    // contain one itself.
    std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record.string()
                           << "'\nexit " << code << "\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  }
  ~FakeOpener() { std::filesystem::remove_all(dir); }

  // Gives an empty string when the opener never wrote its record.
  std::string arguments() const {
    std::ifstream in(record);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

// Runs frames, taking the failures each frame as the game does, until every opener has ended;
// the opener is a process, so this takes real time.
std::vector<std::string> framesUntilEnded(TestWorld& t, engine::UrlSystem& urls) {
  std::vector<std::string> failures;
  // At most 1000 rounds of 10 ms, so an opener that hangs fails the check below after some ten
  // seconds instead of blocking the run. The count is tested again only after takeFailures, so the
  // round in which it drops to zero still collects its notices.
  for (int i = 0; i < 1000 && urls.opener()->running() > 0; ++i) {
    t.world.runFrame(1.0 / 60);
    for (auto& f : urls.takeFailures(t.world)) failures.push_back(f);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(urls.opener()->running(), 0u) << "the opener did not end";
  return failures;
}

TEST(StoreLinks, TheOpenerGetsTheAddressAsOneArgumentAndHowItEndsIsReported) {
  // Characters a shell would act on, which reach the opener untouched.
  const std::string url = "https://store.example.com/app?id=$(x);a=1&b='2'*";
  struct Case {
    int exitCode;
    const char* notice; // empty: none
  };
  const Case cases[] = {{0, ""}, {1, "The page could not be opened: the opener ended with exit code 1."}};
  for (const Case& c : cases) {
    TestWorld t{{}, addGameServices};
    FakeOpener fake("exit" + std::to_string(c.exitCode), c.exitCode);
    auto& urls = t.world.require<engine::UrlSystem>();
    urls.useOpener(std::make_unique<engine::SystemOpener>(fake.program));

    // True even for the opener that will exit with 1: the result only says that it was started.
    // How it ends comes later, through takeFailures.
    ASSERT_TRUE(urls.open(t.world, url));
    const std::vector<std::string> notices = framesUntilEnded(t, urls);
    // One argument makes one line. An address split in two would give more lines, and one expanded
    // by a shell would read differently.
    EXPECT_EQ(fake.arguments(), url + "\n") << "exit " << c.exitCode;
    if (*c.notice) {
      ASSERT_EQ(notices.size(), 1u);
      EXPECT_EQ(notices[0], c.notice);
      EXPECT_TRUE(t.world.log().contains("could not open " + url + ": the opener ended with exit code 1"));
    } else {
      // The message is evaluated only if the check fails, so front() is not called on an empty
      // list.
      EXPECT_TRUE(notices.empty()) << notices.front();
    }
    // Reaped: no child of this process is left, not even a finished one.
    errno = 0;
    // With WNOHANG, waitpid gives 0 for a child still running and a process id for one that has
    // ended but was not collected. Only -1 with ECHILD means there are no children.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
  }
}

// The opener and what it starts outlive the tap: they must not hold the game's files (its store, its
// lock) open, nor read its input.
TEST(StoreLinks, TheOpenerGetsNoneOfTheGamesFiles) {
  TestWorld t{{}, addGameServices};
  FakeOpener fake("files", 0);
  const int held = ::open(fake.program.c_str(), O_RDONLY); // as the store's files are, without close-on-exec
  // 0 to 2 are the standard streams, which the opener has anyway; the check needs a number beyond
  // them.
  ASSERT_GE(held, 3);
  const std::filesystem::path report = fake.dir / "files.txt";
  // Rewrites the script in place, which keeps the execute permission set by FakeOpener. The new
  // script looks for the held descriptor among its own, then tries to read a line of input.
  std::ofstream(fake.program) << "#!/bin/sh\n"
                              << "if [ -e /proc/$$/fd/" << held << " ]; then echo held; else echo free; fi > '"
                              << report.string() << "'\n"
                              << "if read line; then echo input >> '" << report.string() << "'; fi\n";
  auto& urls = t.world.require<engine::UrlSystem>();
  urls.useOpener(std::make_unique<engine::SystemOpener>(fake.program));
  ASSERT_TRUE(urls.open(t.world, "https://store.example.com/x"));
  EXPECT_TRUE(framesUntilEnded(t, urls).empty());
  ::close(held);
  std::ifstream in(report);
  std::stringstream said;
  said << in.rdbuf();
  // An inherited descriptor would give "held", and readable input would add a second line.
  EXPECT_EQ(said.str(), "free\n");
}

TEST(StoreLinks, AMissingOpenerIsReportedAtOnce) {
  TestWorld t{{}, addGameServices};
  auto& urls = t.world.require<engine::UrlSystem>();
  const std::filesystem::path nowhere = std::filesystem::path(testing::TempDir()) / "url_test_nowhere" / "opener";
  urls.useOpener(std::make_unique<engine::SystemOpener>(nowhere));
  // Unlike a bad exit code, a failed start is known at once: open returns false and the notice is
  // there without a frame being run.
  EXPECT_FALSE(urls.open(t.world, "https://store.example.com/x"));
  const std::vector<std::string> notices = urls.takeFailures(t.world);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("there is no opener at " + nowhere.string()), std::string::npos) << notices[0];
  EXPECT_EQ(urls.opener()->running(), 0u);
}

// Through the real game: a main-menu link whose opener fails puts the reason on the notice board.
TEST(StoreLinks, ALinkThatDoesNotOpenIsShownToThePlayer) {
  struct Case {
    int exitCode;
    bool shown;
  };
  for (const Case c : {Case{1, true}, Case{0, false}}) {
    FakeOpener fake("game" + std::to_string(c.exitCode), c.exitCode);
    app::GameApp game(std::make_unique<engine::MemoryStore>(), 1, 1280, 720);
    std::string error;
    ASSERT_TRUE(game.start("game", error)) << error;
    game.useSystemOpener(fake.program);
    std::ostringstream out, err;
    harness::ScenarioRunner runner(game, out, err);
    auto script = harness::parseScript("links.scn", "frames 2\ntap \"Rate Us\"\n");
    ASSERT_TRUE(std::holds_alternative<harness::Script>(script));
    ASSERT_EQ(runner.run(std::get<harness::Script>(script)), 0) << err.str();
    auto& urls = game.world().require<engine::UrlSystem>();
    // framesUntilEnded is not used here: it would take the failures itself, and the game could not
    // put them on the board.
    for (int i = 0; i < 1000 && urls.opener()->running() > 0; ++i) {
      game.frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(urls.opener()->running(), 0u);
    EXPECT_EQ(fake.arguments(), "https://store.example.com/apps/roadbrawl\n");
    auto plate = runner.state().read("active.NoticePlate");
    auto text = runner.state().read("text.NoticeText");
    // Both values must be readable even in the case where the plate stays hidden.
    ASSERT_TRUE(plate && text);
    EXPECT_EQ(harness::formatValue(*plate), c.shown ? "true" : "false") << "exit " << c.exitCode;
    if (c.shown) {
      EXPECT_EQ(harness::formatValue(*text), "The page could not be opened: the opener ended with exit code 1.");
    }
  }
}

TEST(StoreLinks, TheDesktopOpenerIsFoundAtAFixedPlace) {
  // Only the path is compared and nothing is started, so no desktop is needed.
  EXPECT_EQ(engine::SystemOpener().program(), std::filesystem::path("/usr/bin/xdg-open"));
}

} // namespace
} // namespace rb::test
