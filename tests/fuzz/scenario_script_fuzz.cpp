// Scenario scripts: any text either parses into commands or names one faulty line, the parse of a
// whole script is the parse of its lines one by one, and every command read writes back as a line
// that reads as the same command.
#include "harness/scenario_script.h"
#include "harness/state_paths.h"

#include "fuzz_check.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

namespace {

using namespace rb::harness;
using rb::fuzz::fail;
using rb::fuzz::require;

// Given to each parse, so two results can differ only through their text. checkScript also expects
// it back in Script::file.
constexpr const char* kFile = "fuzz.scn";

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The lines as the parser reads them: split at '\n', no empty line after a final '\n', and a
// byte-order mark at the very start left out.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  // Only one mark is dropped. If the text starts with two, the second stays as part of the first
  // line, the case parseAlone has to deal with.
  std::size_t start = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  while (start < text.size()) {
    // "a\n\nb" gives "a", "" and "b", while "a\n" gives only "a". A '\r' before the '\n' stays in
    // the line.
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    // For a last line with no '\n', this puts start one past the size, which ends the loop.
    start = end + 1;
  }
  return lines;
}

// One line (as linesOf gives it) parsed on its own as it reads inside the script: a byte-order mark
// is skipped only at the very start of a script, so a line that still starts with one is parsed
// behind an empty line.
std::variant<Script, ScriptError> parseAlone(const std::string& line) {
  if (!line.starts_with(kByteOrderMark)) return parseScript(kFile, line);
  auto parsed = parseScript(kFile, "\n" + line);
  if (auto* error = std::get_if<ScriptError>(&parsed)) {
    error->line -= 1;
  } else {
    for (Command& c : std::get<Script>(parsed).commands) c.line -= 1;
  }
  return parsed;
}

bool sameCommand(const Command& a, const Command& b) {
  return a.kind == b.kind && a.text == b.text && a.extra == b.extra && a.number == b.number && a.x == b.x &&
         a.y == b.y && a.z == b.z && a.flag == b.flag && a.op == b.op && a.expected == b.expected &&
         a.source == b.source;
}

// Only the quote and the backslash get a backslash in front, so a"b becomes "a\"b"; other bytes go
// out as they are.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (const char ch : text) {
    if (ch == '"' || ch == '\\') out += '\\';
    out += ch;
  }
  return out + "\"";
}

// Gives the shortest text that reads back as exactly the same double, which sameCommand's exact
// comparison needs. 0.1 is written as 0.1, not as a long run of digits.
std::string numberText(double v) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

// The command as a script writer would put it, quoting every name and text.
std::string written(const Command& c) {
  switch (c.kind) {
  case CommandKind::Frames: return "frames " + numberText(c.number);
  case CommandKind::Wait: return "wait " + numberText(c.number);
  case CommandKind::WaitGame: return "wait-game " + numberText(c.number);
  case CommandKind::TapLabel: return "tap " + quoted(c.text);
  // The name goes in bare after the @, as the key does below, so the round trip holds only for
  // names the parser takes without quotes.
  case CommandKind::TapName: return "tap @" + c.text;
  case CommandKind::Axis: return "axis " + quoted(c.text) + " " + numberText(c.number);
  case CommandKind::Hold: return "hold " + quoted(c.text);
  case CommandKind::Release: return "release " + quoted(c.text);
  case CommandKind::Press: return "press " + quoted(c.text);
  case CommandKind::Key: return "key " + c.text;
  case CommandKind::Tilt: return "tilt " + numberText(c.x) + " " + numberText(c.y) + " " + numberText(c.z);
  case CommandKind::Focus: return c.flag ? "focus gained" : "focus lost";
  case CommandKind::Autopilot: return c.flag ? "autopilot on" : "autopilot off";
  case CommandKind::AdReady: return "ad " + quoted(c.text) + (c.flag ? " ready" : " notready");
  case CommandKind::AdResult: return "ad " + quoted(c.text) + " result " + c.extra;
  case CommandKind::Pref: return "pref " + quoted(c.text) + " " + numberText(c.number);
  // The variant holds one type at a time, so at most one of these tests fills value. The text true
  // goes out in quotes and the boolean without, which keeps the two apart.
  case CommandKind::Expect: {
    std::string value;
    if (const double* n = std::get_if<double>(&c.expected)) value = numberText(*n);
    if (const bool* b = std::get_if<bool>(&c.expected)) value = *b ? "true" : "false";
    if (const std::string* s = std::get_if<std::string>(&c.expected)) value = quoted(*s);
    return "expect " + quoted(c.text) + " " + toString(c.op) + " " + value;
  }
  case CommandKind::ExpectLog: return "expect-log " + quoted(c.text);
  case CommandKind::ExpectLogCount: return "expect-log-count " + quoted(c.text) + " " + numberText(c.number);
  case CommandKind::Dump: return "dump";
  case CommandKind::Screenshot: return "screenshot " + quoted(c.text);
  case CommandKind::Quit: return "quit";
  }
  // Reached only by a kind that matches no case above. As fail does not return, no string is
  // needed after it.
  fail("a command of no known kind");
}

// Writes the command out, parses that line by itself and compares the two. A new command kind
// therefore needs a case in written that the parser accepts.
void checkWrittenBack(const Command& c) {
  const std::string line = written(c);
  auto again = parseScript(kFile, line);
  const auto* script = std::get_if<Script>(&again);
  // An if and not require, because the arguments of require are built before the call, and
  // std::get<ScriptError> throws when the parse has succeeded.
  if (!script)
    fail("line " + std::to_string(c.line) + " written back as '" + line +
         "' fails: " + std::get<ScriptError>(again).what);
  require(script->commands.size() == 1, "line " + std::to_string(c.line) + " written back is not one command");
  Command back = script->commands[0];
  back.line = c.line;
  // The copy carries the rewritten line as its source, which may rightly differ from the line in
  // the script, so it is set equal before comparing.
  back.source = c.source;
  require(sameCommand(back, c), "line " + std::to_string(c.line) + " written back as '" + line + "' reads otherwise");
}

// 3 passes and 2.5 fails, its floor being 2. NaN fails because it does not equal itself, and
// infinity fails on the limits.
bool isWhole(double v, double min, double max) { return v == std::floor(v) && v >= min && v <= max; }

void checkFields(const Command& c) {
  const std::string at = "line " + std::to_string(c.line) + ": ";
  // Asked of all kinds, even those that use none of these fields, so unused numbers must hold
  // finite values too.
  require(std::isfinite(c.number) && std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z),
          at + "a number that is not finite");
  switch (c.kind) {
  case CommandKind::Frames: require(isWhole(c.number, 0, 1e7), at + "frames out of range"); break;
  case CommandKind::Wait:
  case CommandKind::WaitGame: require(c.number >= 0 && c.number <= 1e6, at + "seconds out of range"); break;
  case CommandKind::TapName: require(!c.text.empty(), at + "tap @ with no name"); break;
  case CommandKind::Axis:
  case CommandKind::Hold:
  case CommandKind::Release:
  case CommandKind::Press: require(!c.text.empty(), at + "no control name"); break;
  case CommandKind::Key: require(!c.text.empty(), at + "no key"); break;
  case CommandKind::Pref:
    // These are the limits of a signed 32-bit integer, so a number that passes converts to one
    // without loss.
    require(!c.text.empty() && isWhole(c.number, -2147483648.0, 2147483647.0), at + "pref out of range");
    break;
  case CommandKind::Expect:
    require(isKnownStatePath(c.text), at + "expect on an unknown path");
    // Equal and not equal may compare any type of value; the other operators need a number.
    if (c.op != CompareOp::Eq && c.op != CompareOp::Ne) {
      require(std::holds_alternative<double>(c.expected), at + "an ordered comparison of a non-number");
    }
    if (const double* n = std::get_if<double>(&c.expected)) require(std::isfinite(*n), at + "expected not finite");
    break;
  case CommandKind::ExpectLogCount: require(isWhole(c.number, 0, 1e9), at + "count out of range"); break;
  case CommandKind::AdResult:
    require(c.extra == "finished" || c.extra == "skipped" || c.extra == "failed", at + "unknown ad result");
    break;
  // Kinds not listed, such as TapLabel and Dump, get only the finiteness test above.
  default: break;
  }
}

void checkError(const std::vector<std::string>& lines, const ScriptError& error) {
  // Must come first, because error.line - 1 is used as an index below. For an empty text there are
  // no lines, so any error at all fails here.
  require(error.line >= 1 && static_cast<std::size_t>(error.line) <= lines.size(),
          "error on line " + std::to_string(error.line) + " of " + std::to_string(lines.size()));
  require(!error.what.empty(), "an error with no message");
  // The faulty line alone fails the same way, and everything before it is a good script.
  auto alone = parseAlone(lines[static_cast<std::size_t>(error.line) - 1]);
  const auto* aloneError = std::get_if<ScriptError>(&alone);
  // The line is 1 here because the text was parsed alone; only the message has to match the one
  // from the whole script.
  require(aloneError && aloneError->line == 1 && aloneError->what == error.what,
          "line " + std::to_string(error.line) + " fails differently alone: " + error.what);
  // A byte-order mark in front is skipped as at the start of the script, whether or not it had one.
  std::string before(kByteOrderMark);
  for (int i = 0; i + 1 < error.line; ++i) before += lines[static_cast<std::size_t>(i)] + "\n";
  require(std::holds_alternative<Script>(parseScript(kFile, before)), "the lines before the faulty one do not parse");
}

void checkScript(const std::vector<std::string>& lines, const Script& script) {
  require(script.file == kFile, "the script lost its file name");
  // Index of the first command not yet matched to a line. It moves on only when the line number of
  // that command comes up, so lines and commands are walked together.
  std::size_t next = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int lineNo = static_cast<int>(i) + 1;
    auto alone = parseAlone(lines[i]);
    const auto* aloneScript = std::get_if<Script>(&alone);
    if (!aloneScript) fail("line " + std::to_string(lineNo) + " fails alone but not in the script");
    const bool hasCommand = next < script.commands.size() && script.commands[next].line == lineNo;
    if (!hasCommand) {
      require(aloneScript->commands.empty(), "line " + std::to_string(lineNo) + " gives a command alone only");
      continue;
    }
    const Command& c = script.commands[next++];
    require(c.source == lines[i], "line " + std::to_string(lineNo) + ": the source is not the line");
    require(aloneScript->commands.size() == 1 && sameCommand(aloneScript->commands[0], c),
            "line " + std::to_string(lineNo) + " parses differently alone");
    checkFields(c);
    checkWrittenBack(c);
  }
  // A second command on one line, or one numbered past the last line, is never matched and leaves
  // next short of the end.
  require(next == script.commands.size(), "commands out of line order or beyond the last line");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Split here independently of the parser, so a disagreement about where lines begin or end shows
  // up in the checks. An empty text gives no lines, and its script must then hold no commands.
  const auto lines = linesOf(text);
  auto parsed = parseScript(kFile, text);
  if (const auto* error = std::get_if<ScriptError>(&parsed)) {
    checkError(lines, *error);
  } else {
    checkScript(lines, std::get<Script>(parsed));
  }
  return 0;
}
