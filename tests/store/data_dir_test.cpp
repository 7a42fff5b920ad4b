#include "platform/backends/sqlite/data_dir.h"

#include <gtest/gtest.h>

namespace rb::engine {
namespace {

TEST(DataDir, FollowsXdgDataHomeThenHome) {
  struct Case {
    const char* xdgDataHome;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/data", "/home/u", "/data/roadbrawl"},
      {nullptr, "/home/u", "/home/u/.local/share/roadbrawl"},
      {"", "/home/u", "/home/u/.local/share/roadbrawl"},
      {"relative/data", "/home/u", "/home/u/.local/share/roadbrawl"},
      {nullptr, "", "roadbrawl"},
      {nullptr, nullptr, "roadbrawl"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dataDirFrom(c.xdgDataHome, c.home), std::filesystem::path(c.expected))
        << (c.xdgDataHome ? c.xdgDataHome : "(unset)") << " / " << (c.home ? c.home : "(unset)");
  }
}

} // namespace
} // namespace rb::engine
