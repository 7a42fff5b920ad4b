// Which render scale the drawn game starts with: the command line's, else the stored one.
#include "app/drawn_game.h"
#include "platform/engine/log.h"
#include "platform/store/memory_store.h"

#include <gtest/gtest.h>

#include <optional>

namespace rb::app {
namespace {

TEST(RenderScaleSetting, CommandLineThenStoreThenAuto) {
  struct Case {
    const char* what;
    std::optional<int> commandLine;
    std::optional<std::int32_t> stored;
    int chosen;
    bool warned;
  };
  // A 0 on the command line counts as given, so it beats a stored 80. Stored values of 30 and 101
  // are refused with a warning and fall back to 0.
  const Case cases[] = {
      {"nothing given", {}, {}, 0, false},
      {"stored percent", {}, 70, 70, false},
      {"stored auto", {}, 0, 0, false},
      {"the command line wins", 60, 80, 60, false},
      {"auto on the command line wins", 0, 80, 0, false},
      {"a stored value that is no setting", {}, 30, 0, true},
      {"one above full", {}, 101, 0, true},
      {"a bad stored value under the command line is not read", 90, 30, 90, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::MemoryStore store;
    // Left unset when the row has no value, so a missing key and a stored 0 are separate cases.
    if (c.stored) store.setInt("RENDER_SCALE", *c.stored);
    engine::Log log;
    log.setEcho(false);
    EXPECT_EQ(chosenRenderScale(c.commandLine, store, log), c.chosen);
    // Gathered over the whole log, so other lines before or after the warning do not matter.
    bool warned = false;
    for (const auto& line : log.lines())
      warned =
          warned || (line.level == engine::LogLevel::Warning && line.text.find("RENDER_SCALE is") != std::string::npos);
    EXPECT_EQ(warned, c.warned);
  }
}

} // namespace
} // namespace rb::app
