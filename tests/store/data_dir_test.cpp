#include "platform/backends/sqlite/data_dir.h"

#include <gtest/gtest.h>

namespace rb::engine {
namespace {

TEST(DataDir, FollowsXdgDataHomeThenHome) {
  struct Case {
    const char* xdgDataHome;
    const char* home;
    const char* expected;
    bool warned; // the player is told where the store goes
  };
  const Case cases[] = {
      {"/data", "/home/u", "/data/roadbrawl", false},
      {nullptr, "/home/u", "/home/u/.local/share/roadbrawl", false},
      {"", "/home/u", "/home/u/.local/share/roadbrawl", false},
      {"relative/data", "/home/u", "/home/u/.local/share/roadbrawl", false},
      {"/data", nullptr, "/data/roadbrawl", false},
      {nullptr, "", "roadbrawl", true},
      {nullptr, nullptr, "roadbrawl", true},
      {"relative/data", "relative/home", "roadbrawl", true},
  };
  for (const auto& c : cases) {
    const std::string said = std::string(c.xdgDataHome ? c.xdgDataHome : "(unset)") + " / " + (c.home ? c.home : "(unset)");
    EXPECT_EQ(dataDirFrom(c.xdgDataHome, c.home), std::filesystem::path(c.expected)) << said;
    const std::string warning = fallbackDataDirWarning(c.xdgDataHome, c.home, "/work/here");
    if (c.warned) {
      EXPECT_NE(warning.find("progress is kept in /work/here/roadbrawl"), std::string::npos) << said << ": " << warning;
    } else {
      EXPECT_EQ(warning, "") << said;
    }
  }
}

} // namespace
} // namespace rb::engine
