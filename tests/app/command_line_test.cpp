/*
 * Checks parseCommandLine by feeding it argument lists and reading the result, which carries both
 * the parsed options and an error text. An empty error means the arguments were accepted, so the
 * tables look at the options only in that case. Most of the cases are rows of accepted and refused
 * input, chosen at the edges of each range and for options that exclude one another.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <optional>

namespace rb::app {
namespace {

TEST(CommandLine, OptionsAndErrors) {
  auto ok = parseCommandLine({"--headless", "--seed", "7", "--size", "1920x1080", "--fresh", "--quiet"});
  ASSERT_EQ(ok.error, "");
  EXPECT_EQ(ok.options.seed, 7u);
  EXPECT_EQ(ok.options.width, 1920);
  EXPECT_TRUE(ok.options.fresh);
  // 8192 is the last accepted size and 8193 the first refused, and the error has to state the
  // range.
  auto largest = parseCommandLine({"--size", "8192x8192"});
  EXPECT_EQ(largest.error, "");
  EXPECT_EQ(largest.options.height, 8192);
  EXPECT_NE(parseCommandLine({"--size", "8193x16"}).error.find("16 to 8192"), std::string::npos);
  // Width and height go over the limit in separate rows, so a check of only one of them would fail
  // here. --script is refused on its own, yet accepted beside --headless in the next test.
  for (auto args : std::vector<std::vector<std::string>>{{"--bogus"},
                                                         {"--seed"},
                                                         {"--seed", "-1"},
                                                         {"--size", "10x10"},
                                                         {"--size", "axb"},
                                                         {"--size", "8193x720"},
                                                         {"--size", "1280x8193"},
                                                         {"--size", "16384x16384"},
                                                         {"--script", "x.scn"},
                                                         {"--data-dir", ""}}) {
    EXPECT_NE(parseCommandLine(args).error, "") << args[0];
  }
}

TEST(CommandLine, RecordAndReplay) {
  struct Case {
    std::vector<std::string> args;
    const char* record;
    const char* replay;
    const char* error; // a part of it; empty: none
  };
  // The refused pairs put --replay both before and after the other option, so the conflict must be
  // found in either order.
  const Case cases[] = {
      {{"--headless", "--script", "a.scn", "--record", "a.rbr"}, "a.rbr", nullptr, ""},
      {{"--record", "w.rbr"}, "w.rbr", nullptr, ""},
      {{"--replay", "a.rbr"}, nullptr, "a.rbr", ""},
      {{"--headless", "--replay", "a.rbr", "--quiet"}, nullptr, "a.rbr", ""},
      {{"--record"}, nullptr, nullptr, "--record needs a file"},
      {{"--replay", ""}, nullptr, nullptr, "--replay needs a file"},
      {{"--replay", "a.rbr", "--seed", "3"}, nullptr, nullptr, "--seed cannot be given with it"},
      {{"--scene", "game", "--replay", "a.rbr"}, nullptr, nullptr, "--scene cannot be given with it"},
      {{"--replay", "a.rbr", "--record", "b.rbr"}, nullptr, nullptr, "--record cannot be given with it"},
  };
  for (const Case& c : cases) {
    // A row may hold a single argument, such as a lone --record, so args[1] is read only after the
    // size check.
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    ParseResult r = parseCommandLine(c.args);
    // Tests the first character: an empty string starts with its terminator, which means no error
    // is expected.
    if (*c.error) {
      EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
      continue;
    }
    EXPECT_EQ(r.error, "");
    // A null pointer cannot be made into a path, so it is turned into an empty optional before
    // comparing.
    EXPECT_EQ(r.options.record, c.record ? std::optional<std::filesystem::path>(c.record) : std::nullopt);
    EXPECT_EQ(r.options.replay, c.replay ? std::optional<std::filesystem::path>(c.replay) : std::nullopt);
  }
}

TEST(CommandLine, AdvertGap) {
  EXPECT_EQ(parseCommandLine({}).options.advertGap, 60);
  struct Case {
    std::vector<std::string> args;
    double gap; // when well formed
    bool wellFormed;
  };
  // Accepts whole numbers from 0 to 86400. In the last row 10 is in range, and the refusal comes
  // from --record beside it.
  const Case cases[] = {
      {{"--advert-gap", "0"}, 0, true},
      {{"--advert-gap", "90"}, 90, true},
      {{"--advert-gap", "86400"}, 86400, true},
      {{"--advert-gap", "86401"}, 0, false},
      {{"--advert-gap", "-5"}, 0, false},
      {{"--advert-gap", "1.5"}, 0, false},
      {{"--advert-gap"}, 0, false},
      {{"--record", "w.rbr", "--advert-gap", "10"}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : "(none)");
    ParseResult r = parseCommandLine(c.args);
    if (!c.wellFormed) {
      EXPECT_NE(r.error.find("--advert-gap"), std::string::npos) << r.error;
      continue;
    }
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.options.advertGap, c.gap);
  }
}

TEST(CommandLine, RenderScale) {
  struct Case {
    const char* value;
    // In percent, so 0.75 and 75% both give 75; 0 stands for auto.
    std::optional<int> setting; // nothing: refused
  };
  // Typing 0 is refused even though auto is stored as 0. 0.755 is refused too, being 75.5 percent
  // and so no whole setting, while 0.49 and 1.01 fall just outside the range.
  const Case cases[] = {
      {"auto", 0},  {"1", 100},   {"0.5", 50},   {"0.75", 75}, {"75%", 75}, {"1.0", 100},
      {"0.49", {}}, {"1.01", {}}, {"0.755", {}}, {"0", {}},    {"2", {}},   {"-0.5", {}},
      {"", {}},     {"Auto", {}}, {"0.7x", {}},  {"nan", {}},  {"%", {}},   {"40%", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ParseResult r = parseCommandLine({"--render-scale", c.value});
    if (!c.setting) {
      EXPECT_NE(r.error.find("--render-scale needs auto or a scale from 0.5 to 1"), std::string::npos) << r.error;
      continue;
    }
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.options.renderScale, c.setting);
  }
  // Without the option the setting stays empty, which differs from the 0 of an explicit auto.
  EXPECT_EQ(parseCommandLine({}).options.renderScale, std::nullopt);
  EXPECT_NE(parseCommandLine({"--render-scale"}).error, "");
}

} // namespace
} // namespace rb::app
