/*
 * Checks how the text of a scenario becomes commands, and how the values that "expect" lines deal
 * in are compared and printed. No game runs here: parseScript() gets its text directly and gives
 * either a whole Script or a ScriptError with the line and the fault. The name "s.scn" is only
 * passed along, and no such file is read. The tests for scripts cover good lines, bad lines and a
 * byte-order mark, and the last test calls the comparison on its own.
 */
#include "harness/scenario_script.h"
#include "harness/state_value.h"

#include <gtest/gtest.h>

namespace rb::harness {
namespace {

TEST(ScenarioScript, WellFormedLinesParse) {
  const char* text = R"(# comment
frames 10
wait 1.5
wait-game 2
tap "Free Play"
tap @LevelButton3
axis Accelerate -1
hold Boost
release Boost
press "Reset Position"
key escape
key m
tilt 0.5 0 -1
autopilot on
ad default ready
ad rewardedVideo result finished
pref LEVEL 4
expect status == GAME_PLAY
expect timeScale < 0.5
expect text.TimerText == "01:29"
expect active.Ins == true
expect-log "Singelton Created..."
expect-log-count "Singelton Created..." 2
dump
screenshot out.png
focus lost
focus gained
quit
)";
  auto parsed = parseScript("s.scn", text);
  ASSERT_TRUE(std::holds_alternative<Script>(parsed)) << std::get<ScriptError>(parsed).what;
  const Script& s = std::get<Script>(parsed);
  ASSERT_EQ(s.commands.size(), 27u);
  EXPECT_EQ(s.commands[0].line, 2);
  EXPECT_EQ(s.commands[3].kind, CommandKind::TapLabel);
  EXPECT_EQ(s.commands[3].text, "Free Play");
  EXPECT_EQ(s.commands[4].kind, CommandKind::TapName);
  // The @ only marks a tap by object name and is not kept in the text.
  EXPECT_EQ(s.commands[4].text, "LevelButton3");
  EXPECT_EQ(s.commands[5].number, -1);
  EXPECT_EQ(s.commands[8].text, "Reset Position");
  // A value in quotes stays a string, whereas the bare word true below becomes a flag. The type
  // decides how the value compares later.
  EXPECT_EQ(std::get<std::string>(s.commands[18].expected), "01:29");
  EXPECT_EQ(std::get<bool>(s.commands[19].expected), true);
  EXPECT_EQ(s.commands[21].number, 2);
  EXPECT_EQ(s.commands[24].kind, CommandKind::Focus);
  // The flag tells whether the focus is gained, so it is false for "focus lost".
  EXPECT_FALSE(s.commands[24].flag);
  EXPECT_TRUE(s.commands[25].flag);
}

TEST(ScenarioScript, MalformedLinesNameTheLineAndTheFault) {
  struct Case {
    const char* line;
    const char* fault;
  };
  // Each fault is only a part of the message, so the rest of the wording may change. Several cases
  // sit at a limit: 1000001 is one second past the longest wait, and 3000000000 does not fit in 32
  // signed bits, whose largest value is 2147483647.
  const Case cases[] = {
      {"jump 3", "unknown command 'jump'"},
      {"frames", "frames takes a whole number"},
      {"frames 1.5", "frames takes a whole number"},
      {"frames -1", "frames takes a whole number"},
      {"wait -2", "wait takes a number of seconds"},
      {"wait-game soon", "wait-game takes a number of seconds"},
      {"wait 1e7", "wait takes a number of seconds from 0 to 1000000"},
      {"wait-game 1000001", "wait-game takes a number of seconds from 0 to 1000000"},
      {"tap Play", "tap takes a quoted label or @NAME"},
      {"tap \"Play", "unterminated quoted text"},
      {"tap \"Play\"x", "a quoted text must be followed by a space"},
      {"axis Steer", "axis takes a name and a number"},
      {"key F5", "key takes a letter"},
      {"tilt 1 2", "tilt takes three numbers"},
      {"autopilot maybe", "autopilot takes on or off"},
      {"focus away", "focus takes lost or gained"},
      {"ad default result great", "ad takes a placement"},
      {"pref LEVEL 3000000000", "pref takes a key and a 32-bit whole number"},
      {"expect nonsense == 1", "unknown state path 'nonsense'"},
      {"expect level =~ 1", "unknown comparison '=~'"},
      {"expect status < BEGIN", "< compares numbers only"},
      {"expect level == 1 2", "expect takes PATH OP VALUE"},
      {"expect-log Singelton", "expect-log takes a quoted text"},
      {"dump now", "dump takes nothing"},
  };
  for (const Case& c : cases) {
    auto parsed = parseScript("s.scn", std::string("frames 1\n") + c.line + "\n");
    ASSERT_TRUE(std::holds_alternative<ScriptError>(parsed)) << c.line;
    const auto& err = std::get<ScriptError>(parsed);
    EXPECT_EQ(err.line, 2) << c.line;
    EXPECT_NE(err.what.find(c.fault), std::string::npos) << c.line << " -> " << err.what;
  }
}

// A byte-order mark opens the file only: anywhere else it is still an unknown command.
TEST(ScenarioScript, ByteOrderMarkAtTheStartIsSkipped) {
  const std::string bom = "\xEF\xBB\xBF";
  // The mark is tried before a command, before a comment and on a line that is otherwise empty.
  for (const std::string& first : {std::string("frames 2"), std::string("# a comment"), std::string("")}) {
    auto parsed = parseScript("s.scn", bom + first + "\nframes 3\n");
    ASSERT_TRUE(std::holds_alternative<Script>(parsed)) << first << ": " << std::get<ScriptError>(parsed).what;
    const Script& s = std::get<Script>(parsed);
    // front() and back() below are undefined on an empty list, so the test has to stop here if
    // there are no commands.
    ASSERT_FALSE(s.commands.empty());
    EXPECT_EQ(s.commands.back().number, 3) << first;
    // Only the first variant has a command on its first line. In the other two "frames 3" is the
    // sole command, and so both the front and the back.
    EXPECT_EQ(s.commands.front().number, first == "frames 2" ? 2 : 3) << first;
  }
  auto later = parseScript("s.scn", "frames 1\n" + bom + "frames 2\n");
  ASSERT_TRUE(std::holds_alternative<ScriptError>(later));
  EXPECT_EQ(std::get<ScriptError>(later).line, 2);
}

TEST(StateValues, ComparisonsByType) {
  // Numbers are equal within a small tolerance; these two differ by 0.0000000001.
  EXPECT_TRUE(compareValues(0.2, CompareOp::Eq, 0.2000000001));
  EXPECT_TRUE(compareValues(3.0, CompareOp::Ge, 3.0));
  EXPECT_FALSE(compareValues(3.0, CompareOp::Gt, 3.0));
  EXPECT_TRUE(compareValues(std::string("BEGIN"), CompareOp::Eq, std::string("BEGIN")));
  EXPECT_TRUE(compareValues(true, CompareOp::Ne, false));
  // Values of different types are simply not equal: the comparison gives false and neither
  // converts them nor fails.
  EXPECT_FALSE(compareValues(1.0, CompareOp::Eq, true)) << "a number is not a flag";
  EXPECT_FALSE(compareValues(std::string("1"), CompareOp::Eq, 1.0));
  // Whole numbers are printed without a decimal point, although they are held as doubles.
  EXPECT_EQ(formatValue(88.0), "88");
  EXPECT_EQ(formatValue(0.25), "0.25");
}

} // namespace
} // namespace rb::harness
