/*
 * Turns the text of a scenario into a list of typed commands without running any of them.
 * parseScript goes line by line, has splitWords cut the line into words, picks a branch by the
 * first word and lets the small helpers above it check the arguments. The first line that fails a
 * check ends the parse with its number and a message, and the commands read up to then are
 * dropped. Paths in expectations are looked up in the same table that later reads them, so a
 * misspelt one is caught here.
 */
#include "harness/scenario_script.h"

#include "harness/state_paths.h"
#include "harness/word_reader.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <sstream>

namespace rb::harness {

namespace {

// describe() depends on this choice: it has wording only for the three faults this syntax can
// give, so another syntax needs messages there too.
constexpr WordSyntax kScriptWords{WordSyntax::Spacing::Loose, WordSyntax::Escapes::Kept};

std::string describe(WordFault fault) {
  switch (fault) {
  case WordFault::UnterminatedQuote: return "unterminated quoted text";
  case WordFault::QuoteRunsOn: return "a quoted text must be followed by a space";
  case WordFault::QuoteInWord: return "a quote inside a word";
  case WordFault::UnknownEscape:
  case WordFault::CharacterInWord:
  case WordFault::Spacing: break;
  }
  // With asserts compiled out, control goes on to the general message, so the script is still
  // refused with a line number.
  assert(false && "a fault that loose spacing with kept escapes never gives");
  return "unreadable line";
}

// The whole text must be one finite number. from_chars takes no leading '+', hence the skip; the
// end check refuses "5s", the error code refuses "1e400" as out of range, and isfinite refuses
// "inf" and "nan", which from_chars itself accepts.
bool parseNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  const char* begin = s.data();
  if (*begin == '+') ++begin;
  auto [end, ec] = std::from_chars(begin, s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

// Whole by value, not by spelling: "12.0" and "1e3" pass, "12.5" does not. Both bounds are
// included. `out` may have been written even when the answer is false.
bool parseWhole(const std::string& s, double& out, double min, double max) {
  if (!parseNumber(s, out)) return false;
  return out == std::floor(out) && out >= min && out <= max;
}

std::optional<CompareOp> parseOp(const std::string& s) {
  if (s == "==") return CompareOp::Eq;
  if (s == "!=") return CompareOp::Ne;
  if (s == "<") return CompareOp::Lt;
  if (s == "<=") return CompareOp::Le;
  if (s == ">") return CompareOp::Gt;
  if (s == ">=") return CompareOp::Ge;
  return std::nullopt;
}

// A space is allowed, so a quoted name of several words passes; a slash, an '@' or a non-ASCII
// byte does not.
bool isName(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '.' || c == ' ';
    if (!ok) return false;
  }
  return true;
}

// Letters are lower case only: "a" is a key, "A" is refused.
bool isKey(const std::string& s) {
  if (s == "space" || s == "escape") return true;
  return s.size() == 1 && ((s[0] >= 'a' && s[0] <= 'z') || (s[0] >= '0' && s[0] <= '9'));
}

} // namespace

std::variant<Script, ScriptError> parseScript(const std::string& file, const std::string& text) {
  Script script;
  script.file = file;
  // Editors on some systems start a UTF-8 file with a byte-order mark; it is not part of the first command.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::istringstream in(text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    // Counted before a line can be skipped, so blank lines do not shift the numbers in messages.
    ++lineNo;
    std::vector<Word> t;
    if (auto fault = splitWords(line, kScriptWords, t)) return ScriptError{lineNo, describe(*fault)};
    if (t.empty()) continue;
    if (t[0].quoted) return ScriptError{lineNo, "a command cannot be quoted"};
    const std::string& verb = t[0].text;
    // `kind` has no default value, so every branch below that does not fail must set it before the
    // command is stored.
    Command c;
    c.line = lineNo;
    c.source = line;
    auto fail = [&](const std::string& what) { return ScriptError{lineNo, what}; };
    // Counts the arguments without the verb. It has to stand first in each condition, because the
    // short circuit is what keeps t[1] and later words from being read when they are not there.
    auto want = [&](std::size_t n) { return t.size() == n + 1; };

    if (verb == "frames") {
      if (!want(1) || !parseWhole(t[1].text, c.number, 0, 1e7)) return fail("frames takes a whole number of frames");
      c.kind = CommandKind::Frames;
    } else if (verb == "wait" || verb == "wait-game") {
      // Fractions are fine here, unlike for frames: "wait 0.5" is half a second.
      if (!want(1) || !parseNumber(t[1].text, c.number) || c.number < 0 || c.number > 1e6) {
        return fail(verb + " takes a number of seconds from 0 to 1000000");
      }
      c.kind = verb == "wait" ? CommandKind::Wait : CommandKind::WaitGame;
    } else if (verb == "tap") {
      if (!want(1)) return fail("tap takes a quoted label or @NAME");
      if (t[1].quoted) {
        c.kind = CommandKind::TapLabel;
        // The quotes decide the kind: tap "@Play" looks for a label reading @Play, while tap @Play
        // goes by the name Play. A lone @ is refused because no name follows it.
        c.text = t[1].text;
      } else if (t[1].text.size() > 1 && t[1].text[0] == '@') {
        c.kind = CommandKind::TapName;
        c.text = t[1].text.substr(1);
      } else {
        return fail("tap takes a quoted label or @NAME, got '" + t[1].text + "'");
      }
    } else if (verb == "axis") {
      if (!want(2) || !isName(t[1].text) || !parseNumber(t[2].text, c.number)) {
        return fail("axis takes a name and a number");
      }
      c.kind = CommandKind::Axis;
      c.text = t[1].text;
    } else if (verb == "hold" || verb == "release" || verb == "press") {
      if (!want(1) || !isName(t[1].text)) return fail(verb + " takes a button name");
      c.kind = verb == "hold" ? CommandKind::Hold : verb == "release" ? CommandKind::Release : CommandKind::Press;
      c.text = t[1].text;
    } else if (verb == "key") {
      if (!want(1) || t[1].quoted || !isKey(t[1].text)) {
        return fail("key takes a letter, a digit, space or escape");
      }
      c.kind = CommandKind::Key;
      c.text = t[1].text;
    } else if (verb == "tilt") {
      if (!want(3) || !parseNumber(t[1].text, c.x) || !parseNumber(t[2].text, c.y) || !parseNumber(t[3].text, c.z)) {
        return fail("tilt takes three numbers");
      }
      c.kind = CommandKind::Tilt;
    } else if (verb == "focus") {
      if (!want(1) || (t[1].text != "lost" && t[1].text != "gained")) return fail("focus takes lost or gained");
      c.kind = CommandKind::Focus;
      c.flag = t[1].text == "gained";
    } else if (verb == "autopilot") {
      if (!want(1) || (t[1].text != "on" && t[1].text != "off")) return fail("autopilot takes on or off");
      c.kind = CommandKind::Autopilot;
      c.flag = t[1].text == "on";
    } else if (verb == "ad") {
      // The size check makes t[1] and t[2] readable; t[3] is touched only after want(3) has held.
      if (t.size() < 3 || !isName(t[1].text)) return fail("ad takes a placement and ready, notready or result");
      c.text = t[1].text;
      if (want(2) && (t[2].text == "ready" || t[2].text == "notready")) {
        c.kind = CommandKind::AdReady;
        c.flag = t[2].text == "ready";
      } else if (want(3) && t[2].text == "result" &&
                 (t[3].text == "finished" || t[3].text == "skipped" || t[3].text == "failed")) {
        c.kind = CommandKind::AdResult;
        c.extra = t[3].text;
      } else {
        return fail("ad takes a placement and ready, notready or result finished|skipped|failed");
      }
    } else if (verb == "pref") {
      // A double holds every 32-bit integer exactly, so the value loses nothing by travelling in
      // `number`.
      if (!want(2) || !isName(t[1].text) || !parseWhole(t[2].text, c.number, -2147483648.0, 2147483647.0)) {
        return fail("pref takes a key and a 32-bit whole number");
      }
      c.kind = CommandKind::Pref;
      c.text = t[1].text;
    } else if (verb == "expect") {
      if (!want(3)) return fail("expect takes PATH OP VALUE");
      if (!isKnownStatePath(t[1].text)) return fail("unknown state path '" + t[1].text + "'");
      auto op = parseOp(t[2].text);
      if (!op) return fail("unknown comparison '" + t[2].text + "'");
      c.kind = CommandKind::Expect;
      c.text = t[1].text;
      c.op = *op;
      double n = 0;
      // The order of these tests sets the type of the value. Quoted text is always a string; then
      // come true and false, then numbers, and only then bare names, since isName would also
      // accept "true" and "3". As types must match when compared, a path that yields text needs
      // quotes around digits: expect text.Lap == "3", not 3.
      if (t[3].quoted) {
        c.expected = t[3].text;
      } else if (t[3].text == "true" || t[3].text == "false") {
        c.expected = t[3].text == "true";
      } else if (parseNumber(t[3].text, n)) {
        c.expected = n;
      } else if (isName(t[3].text)) {
        c.expected = t[3].text;
      } else {
        return fail("cannot read the value '" + t[3].text + "'");
      }
      // compareValues answers false to any ordering of texts or booleans, so such a line could
      // never hold; it is refused here instead of failing during the run.
      bool ordered = c.op != CompareOp::Eq && c.op != CompareOp::Ne;
      if (ordered && !std::holds_alternative<double>(c.expected))
        return fail(toString(c.op) + " compares numbers only");
    } else if (verb == "expect-log") {
      if (!want(1) || !t[1].quoted) return fail("expect-log takes a quoted text");
      c.kind = CommandKind::ExpectLog;
      c.text = t[1].text;
    } else if (verb == "expect-log-count") {
      if (!want(2) || !t[1].quoted || !parseWhole(t[2].text, c.number, 0, 1e9)) {
        return fail("expect-log-count takes a quoted text and a count");
      }
      c.kind = CommandKind::ExpectLogCount;
      c.text = t[1].text;
    } else if (verb == "dump") {
      if (!want(0)) return fail("dump takes nothing");
      c.kind = CommandKind::Dump;
    } else if (verb == "screenshot") {
      if (!want(1)) return fail("screenshot takes a file name");
      c.kind = CommandKind::Screenshot;
      c.text = t[1].text;
    } else if (verb == "quit") {
      if (!want(0)) return fail("quit takes nothing");
      c.kind = CommandKind::Quit;
    } else {
      return fail("unknown command '" + verb + "'");
    }
    script.commands.push_back(std::move(c));
  }
  return script;
}

} // namespace rb::harness
