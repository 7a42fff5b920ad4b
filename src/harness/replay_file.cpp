/*
 * Turns the frames of a run into replay text and reads that text back into a Replay. For writing,
 * inputChange reduces a frame's input to what differs from the frame before, and ReplayWriter
 * merges frames with nothing new into one line. For reading, parseReplay runs a Parser, which
 * takes the header in a fixed order and then collects change records into a step until an f line
 * closes it. applyChange rebuilds the input from such changes. The parser uses RealTimeMarks to
 * know after which frame a state hash must stand, so the writer's caller has to place its checks
 * by the same rule.
 */
#include "harness/replay_file.h"

#include "harness/replay_hash.h"
#include "harness/word_reader.h"
#include "platform/ads/advertising_service.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <type_traits>

namespace rb::harness {

using app::OutsideAction;

namespace {

// Bounds the entry count that a header may announce, so a mistyped number is refused before the
// entry loop starts.
constexpr std::size_t kMaxStoreEntries = 1'000'000;
constexpr double kMaxRealDelta = 1e6; // s; a longer step is no frame of a real run

// ---------------------------------------------------------------- writing

std::string quote(std::string_view s) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out = "\"";
  // The bytes are taken as unsigned so that those from 0x80 up, as in UTF-8 text, pass unchanged;
  // as negative chars they would fall under 0x20.
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7f) {
      // A newline, byte 0x0a, becomes \x0a: the high four bits give 0 and the low four give a.
      // Without this a name could break its record over two lines.
      out += "\\x";
      out += kDigits[c >> 4];
      out += kDigits[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

const char* pointerKindText(engine::PointerEvent::Kind k) {
  switch (k) {
  case engine::PointerEvent::Kind::Press: return "press";
  case engine::PointerEvent::Kind::Release: return "release";
  case engine::PointerEvent::Kind::Cancel: return "cancel";
  }
  return "cancel";
}

// The action carries its result as a plain integer; a value outside the enum is written as failed,
// a word that Parser::action can read back.
const char* showResultText(std::int32_t r) {
  switch (static_cast<engine::ShowResult>(r)) {
  case engine::ShowResult::Finished: return "finished";
  case engine::ShowResult::Skipped: return "skipped";
  case engine::ShowResult::Failed: return "failed";
  }
  return "failed";
}

// With no names the line is the bare tag, which for kh and bh says that nothing is held any more.
void writeNames(std::ostream& out, const char* tag, const std::vector<std::string>& names) {
  out << tag;
  for (const auto& n : names) out << ' ' << quote(n);
  out << '\n';
}

bool sameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
bool sameBits(engine::Vec2 a, engine::Vec2 b) { return sameBits(a.x, b.x) && sameBits(a.y, b.y); }
bool sameBits(engine::Vec3 a, engine::Vec3 b) { return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z); }

// Order counts: the same touches listed in another order are a change.
bool sameTouches(const std::vector<engine::Touch>& a, const std::vector<engine::Touch>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].id != b[i].id || !sameBits(a[i].position, b[i].position)) return false;
  }
  return true;
}

// ---------------------------------------------------------------- reading

constexpr WordSyntax kReplayWords{WordSyntax::Spacing::Exact, WordSyntax::Escapes::Checked};

std::string describe(WordFault fault) {
  switch (fault) {
  case WordFault::UnterminatedQuote: return "unterminated quoted name";
  case WordFault::UnknownEscape: return "unknown escape in a quoted name";
  case WordFault::QuoteInWord:
  case WordFault::CharacterInWord: return "unexpected character in a word";
  case WordFault::QuoteRunsOn:
  case WordFault::Spacing: return "words must be separated by one space";
  }
  return "unreadable line";
}

// Reads the text one line at a time: next() splits a line into tokens_, and the typed readers take
// a token of that line by its index. They do not check the index, so a caller settles the token
// count first, with expectCount or a test of its own. Errors leave as a thrown Failure, which
// run() turns into a ReplayError, so no reader has to hand a failure back.
class Parser {
public:
  explicit Parser(std::string_view text) : text_(text) {}

  std::variant<Replay, ReplayError> run();

private:
  struct Failure {
    ReplayError error;
  };

  [[noreturn]] void fail(std::string what) { throw Failure{{lineNo_, shortened(std::move(what))}}; }
  [[noreturn]] void failFile(std::string what) { throw Failure{{0, shortened(std::move(what))}}; }
  // A message quotes what it found, which in an edited file may be a line of a megabyte.
  static std::string shortened(std::string what) {
    constexpr std::size_t kLongest = 200;
    // A message of 250 bytes keeps its first 197 and gains three dots, 200 in all.
    if (what.size() > kLongest) what = what.substr(0, kLongest - 3) + "...";
    return what;
  }

  // The next line's words; false at the end of the text.
  bool next();
  void expectLine(const char* what);
  void expectCount(std::size_t n);
  const std::string& word(std::size_t i);
  const std::string& name(std::size_t i);
  template <class T>
  T number(std::size_t i, const char* kind);
  std::uint64_t u64(std::size_t i);
  std::int32_t i32(std::size_t i);
  bool flag(std::size_t i);
  float f32(std::size_t i);
  double f64(std::size_t i);
  std::uint64_t hash(std::size_t i);
  engine::Vec2 screenSize(std::size_t i, float smallest);
  std::string keyword(const char* expected);

  void header(ReplayHeader& h);
  void frames(Replay& r);
  OutsideAction action();
  std::vector<std::string> names(std::size_t from, bool atLeastOne);

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t lineNo_ = 0;
  // Token 0 is the record's name and its values start at 1. References returned by word() and
  // name() point in here, so they hold only until next() splits another line.
  std::vector<Word> tokens_;
};

bool Parser::next() {
  if (pos_ >= text_.size()) return false;
  // Counted before the line is checked, so that an error names the line at fault, starting from 1.
  ++lineNo_;
  std::size_t eol = text_.find('\n', pos_);
  // A last line without its newline is refused even if it would read well: a file cut off in the
  // middle of a number could otherwise pass with a wrong value.
  if (eol == std::string_view::npos) fail("truncated: the last line is incomplete");
  if (eol - pos_ > kReplayMaxLine) fail("line longer than " + std::to_string(kReplayMaxLine) + " bytes");
  std::string_view line = text_.substr(pos_, eol - pos_);
  pos_ = eol + 1;
  if (line.empty()) fail("empty line");
  if (auto fault = splitWords(line, kReplayWords, tokens_)) fail(describe(*fault));
  if (tokens_.front().quoted) fail("a line starts with its record's name");
  return true;
}

void Parser::expectLine(const char* what) {
  if (!next()) failFile(std::string("truncated: it ends before ") + what);
}

// Counts the record's name too, so n is one more than the number of values: expectCount(2) accepts
// 'seed 5', and its message speaks of 1 value.
void Parser::expectCount(std::size_t n) {
  if (tokens_.size() != n) {
    fail("'" + tokens_.front().text + "' takes " + std::to_string(n - 1) + " value" + (n == 2 ? "" : "s") + ", got " +
         std::to_string(tokens_.size() - 1));
  }
}

const std::string& Parser::word(std::size_t i) {
  if (tokens_[i].quoted) fail("expected a word or number, got a quoted name");
  return tokens_[i].text;
}

const std::string& Parser::name(std::size_t i) {
  if (!tokens_[i].quoted) fail("expected a quoted name, got '" + tokens_[i].text + "'");
  return tokens_[i].text;
}

// Numbers of the kinds the format writes, with a message that says what is wrong with one that
// is not: a hand-edited file may hold anything.
template <class T>
T Parser::number(std::size_t i, const char* kind) {
  const std::string& s = word(i);
  T v{};
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec == std::errc::result_out_of_range) fail("'" + s + "' is out of range for " + kind);
  // from_chars stops at the first character it cannot use, so 12x would pass as 12 if the end of
  // the word were not compared as well.
  if (ec != std::errc() || end != s.data() + s.size()) fail(std::string("expected ") + kind + ", got '" + s + "'");
  if constexpr (std::is_floating_point_v<T>) {
    // from_chars reads the words inf and nan as floating-point values, so they have to be turned
    // away here.
    if (!std::isfinite(v)) fail("expected a finite number, got '" + s + "'");
  }
  return v;
}

std::uint64_t Parser::u64(std::size_t i) { return number<std::uint64_t>(i, "a whole number"); }

std::int32_t Parser::i32(std::size_t i) { return number<std::int32_t>(i, "a 32-bit integer"); }

bool Parser::flag(std::size_t i) {
  const std::string& s = word(i);
  if (s != "0" && s != "1") fail("expected 0 or 1, got '" + s + "'");
  return s == "1";
}

float Parser::f32(std::size_t i) { return number<float>(i, "a number"); }

double Parser::f64(std::size_t i) { return number<double>(i, "a number"); }

// Demands all 16 digits, leading zeros included, so a hash that lost a digit is not taken for a
// smaller number.
std::uint64_t Parser::hash(std::size_t i) {
  const std::string& s = word(i);
  std::uint64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
  if (s.size() != 16 || ec != std::errc() || end != s.data() + s.size()) {
    fail("expected a hash of 16 hex digits, got '" + s + "'");
  }
  return v;
}

// Takes tokens i and i + 1. The header passes 1 as the smallest side, a screen action 0.
engine::Vec2 Parser::screenSize(std::size_t i, float smallest) {
  engine::Vec2 size{f32(i), f32(i + 1)};
  if (!(size.x >= smallest && size.y >= smallest && size.x <= 65536 && size.y <= 65536)) {
    fail("the screen size must be from " + numberText(smallest) + " to 65536 pixels each way");
  }
  return size;
}

// Reads the next line and insists on its name, which is what fixes the order of the header's
// records.
std::string Parser::keyword(const char* expected) {
  expectLine((std::string("the '") + expected + "' line").c_str());
  if (tokens_.front().text != expected) {
    fail("expected the '" + std::string(expected) + "' line, got '" + tokens_.front().text + "'");
  }
  return expected;
}

// Checks the version before the other records, so a file of another format version is refused for
// that reason and not for some unfamiliar line further down.
void Parser::header(ReplayHeader& h) {
  if (!next()) failFile("empty file");
  if (tokens_.front().text != "roadbrawl-replay") fail("not a replay: it does not start with 'roadbrawl-replay'");
  expectCount(2);
  std::uint64_t version = u64(1);
  if (version != kReplayFormatVersion) {
    fail("format version " + std::to_string(version) + "; this build reads version " +
         std::to_string(kReplayFormatVersion));
  }
  keyword("build");
  expectCount(2);
  h.build = word(1);
  keyword("data");
  expectCount(2);
  h.data = word(1);
  keyword("seed");
  expectCount(2);
  h.seed = u64(1);
  keyword("scene");
  expectCount(2);
  h.scene = name(1);
  keyword("screen");
  expectCount(3);
  h.screen = screenSize(1, 1);
  keyword("debug-keys");
  expectCount(2);
  h.debugKeys = flag(1);
  keyword("drawn");
  expectCount(2);
  h.drawn = flag(1);
  keyword("windowed");
  expectCount(2);
  h.windowed = flag(1);
  keyword("accelerometer");
  expectCount(2);
  h.deviceAccelerometer = flag(1);
  keyword("store");
  expectCount(2);
  std::uint64_t n = u64(1);
  if (n > kMaxStoreEntries) fail("more than " + std::to_string(kMaxStoreEntries) + " stored entries");
  std::set<std::string, std::less<>> seen;
  for (std::uint64_t i = 0; i < n; ++i) {
    keyword("s");
    expectCount(3);
    const std::string& key = name(1);
    // Two entries for one key would leave it unclear which value the run started with.
    if (!seen.insert(key).second) fail("the key " + quote(key) + " is stored twice");
    h.store.emplace_back(key, i32(2));
  }
  keyword("frames");
  expectCount(1);
}

// Returns the names from the given token on, in file order, and refuses a repeated one. An empty
// list is an error only with atLeastOne: kp and bp are written just when something was pressed,
// whereas an empty kh or bh is a real state.
std::vector<std::string> Parser::names(std::size_t from, bool atLeastOne) {
  if (atLeastOne && tokens_.size() <= from) fail("'" + tokens_.front().text + "' needs at least one name");
  std::vector<std::string> out;
  std::set<std::string, std::less<>> seen;
  for (std::size_t i = from; i < tokens_.size(); ++i) {
    if (!seen.insert(name(i)).second) fail("the name " + quote(tokens_[i].text) + " is given twice");
    out.push_back(tokens_[i].text);
  }
  return out;
}

// Reads the action on the current 'a' line. Parts that a kind does not use stay empty or 0, and an
// on/off value is kept as 1 or 0 in the integer.
OutsideAction Parser::action() {
  if (tokens_.size() < 2) fail("'a' needs an action");
  const std::string& what = word(1);
  OutsideAction a;
  if (what == "ad-ready") {
    expectCount(4);
    a = {OutsideAction::Kind::AdReady, name(2), flag(3) ? 1 : 0, {}};
  } else if (what == "ad-result") {
    expectCount(4);
    const std::string& r = word(3);
    engine::ShowResult result = r == "finished"  ? engine::ShowResult::Finished
                                : r == "skipped" ? engine::ShowResult::Skipped
                                                 : engine::ShowResult::Failed;
    // The mapping above gives Failed for a word it does not know, so this test must come before
    // the result is used.
    if (r != "finished" && r != "skipped" && r != "failed") fail("unknown advert result '" + r + "'");
    a = {OutsideAction::Kind::AdResult, name(2), static_cast<std::int32_t>(result), {}};
  } else if (what == "pref") {
    expectCount(4);
    a = {OutsideAction::Kind::Pref, name(2), i32(3), {}};
  } else if (what == "autopilot") {
    expectCount(3);
    a = {OutsideAction::Kind::Autopilot, {}, flag(2) ? 1 : 0, {}};
  } else if (what == "notice") {
    expectCount(3);
    a = {OutsideAction::Kind::Notice, name(2), 0, {}};
  } else if (what == "screen") {
    expectCount(4);
    // A minimised window may report no size at all.
    a = {OutsideAction::Kind::ScreenSize, {}, 0, screenSize(2, 0)};
  } else {
    fail("unknown action '" + what + "'");
  }
  return a;
}

// Gathers records into one ReplayStep until an f line closes it. Two things carry over from step
// to step: delta, which holds until the next dt, and the clock in marks, which adds up the real
// time again to find the frames that need a hash.
void Parser::frames(Replay& r) {
  RealTimeMarks marks;
  ReplayStep step;
  std::optional<double> delta;
  std::set<std::string> given; // the change records of the frame to come, each once
  bool anything = false;       // something precedes the frame to come
  bool hashDue = false;        // the last frame passed a second, whose hash must follow
  std::uint64_t dueSecond = 0;

  // Refuses a second record of the same kind before one frame, since it would override the first
  // unnoticed. Actions, pointer events and GUI clicks do not pass through here, as one frame may
  // have several of them.
  auto once = [&](const std::string& tag) {
    if (!given.insert(tag).second) fail("'" + tag + "' twice before one frame");
    anything = true;
  };
  for (;;) {
    if (!next()) {
      failFile("truncated: it ends after frame " + std::to_string(r.frames) + " without its 'end' line");
    }
    const std::string tag = tokens_.front().text;
    if (tag == "a") {
      step.actions.push_back(action());
      anything = true;
    } else if (tag == "dt") {
      once(tag);
      expectCount(2);
      double d = f64(1);
      if (!(d >= 0 && d <= kMaxRealDelta)) fail("a real time step must be from 0 to 1e6 s, got " + tokens_[1].text);
      delta = d;
    } else if (tag == "kp" || tag == "bp") {
      once(tag);
      (tag == "kp" ? step.input.keysPressed : step.input.buttonsPressed) = names(1, true);
    } else if (tag == "kh" || tag == "bh") {
      once(tag);
      (tag == "kh" ? step.input.keysHeld : step.input.buttonsHeld) = names(1, false);
    } else if (tag == "pe") {
      anything = true;
      expectCount(4);
      const std::string& k = word(1);
      engine::PointerEvent e{engine::PointerEvent::Kind::Press, {f32(2), f32(3)}};
      if (k == "release") e.kind = engine::PointerEvent::Kind::Release;
      else if (k == "cancel") e.kind = engine::PointerEvent::Kind::Cancel;
      else if (k != "press") fail("unknown pointer event '" + k + "'");
      step.input.pointerEvents.push_back(e);
    } else if (tag == "ax" || tag == "ax-") {
      expectCount(tag == "ax" ? 3 : 2);
      const std::string& axis = name(1);
      // Keyed by the axis name, so several axes can change before one frame but each only once; ax
      // and ax- share the key and so exclude each other for the same axis.
      once("axis " + quote(axis));
      step.input.axes.emplace_back(axis, tag == "ax" ? std::optional<float>(f32(2)) : std::nullopt);
    } else if (tag == "acc") {
      once(tag);
      expectCount(4);
      step.input.acceleration = engine::Vec3{f32(1), f32(2), f32(3)};
    } else if (tag == "ptr") {
      once(tag);
      expectCount(3);
      step.input.pointer = engine::Vec2{f32(1), f32(2)};
    } else if (tag == "t") {
      once(tag);
      // A bare 't' passes, 0 % 3 being 0, and gives an empty list: every touch has ended.
      if ((tokens_.size() - 1) % 3 != 0) fail("'t' takes an id, x and y for each touch");
      std::vector<engine::Touch> touches;
      for (std::size_t i = 1; i < tokens_.size(); i += 3) touches.push_back({i32(i), {f32(i + 1), f32(i + 2)}});
      step.input.touches = std::move(touches);
    } else if (tag == "fo") {
      once(tag);
      expectCount(2);
      step.input.focus = flag(1);
    } else if (tag == "gc") {
      anything = true;
      expectCount(2);
      step.guiClicks.push_back(name(1));
    } else if (tag == "f") {
      if (tokens_.size() > 2) fail("'f' takes at most 1 value");
      std::uint64_t n = tokens_.size() == 2 ? u64(1) : 1;
      if (n < 1) fail("'f' runs at least one frame");
      if (!delta) fail("a frame before the first 'dt'");
      if (hashDue) fail("the hash of second " + std::to_string(dueSecond) + " is missing before this frame");
      // Compared as a difference because r.frames + n could wrap round for a huge n. The
      // subtraction cannot, since this same test keeps r.frames within the limit.
      if (n > kReplayMaxFrames - r.frames) fail("more than " + std::to_string(kReplayMaxFrames) + " frames");
      // Steps the clock through each frame of the run. Only the last one may pass a second,
      // because the hash line has to come right after the frame that did. With a dt of 0.5 from
      // the start, 'f 2' followed by an 'h' line for second 1 is right, but 'f 3' fails at its
      // second frame.
      for (std::uint64_t i = 0; i < n; ++i) {
        if (auto second = marks.advance(*delta)) {
          if (i + 1 < n) fail("the hash of second " + std::to_string(*second) + " is missing inside this run");
          hashDue = true;
          dueSecond = *second;
        }
      }
      step.realDelta = *delta;
      step.count = n;
      r.frames += n;
      r.steps.push_back(std::move(step));
      // Replaces the moved-from step with a fresh one, its count back at 1 and no input left over;
      // delta stays as it is.
      step = {};
      given.clear();
      anything = false;
    } else if (tag == "h") {
      expectCount(3);
      std::uint64_t second = u64(1);
      // The hash belongs straight after the frame that passed its second, so no record for the
      // next frame may stand between them. Clearing hashDue below also keeps a second hash from
      // following the first.
      if (anything || !hashDue || dueSecond != second) {
        fail("a hash for second " + std::to_string(second) + " where none is due");
      }
      r.checks.push_back({r.frames, second, hash(2)});
      hashDue = false;
    } else if (tag == "end") {
      expectCount(3);
      if (hashDue) fail("the hash of second " + std::to_string(dueSecond) + " is missing before the end");
      // Tests the input records rather than the anything flag, because actions with no frame after
      // them are allowed here: they become finalActions.
      if (!given.empty() || !step.input.pointerEvents.empty() || !step.guiClicks.empty()) {
        fail("input changes with no frame after them");
      }
      if (u64(1) != r.frames) {
        fail("the end says " + tokens_[1].text + " frames, the file has " + std::to_string(r.frames));
      }
      r.endHash = hash(2);
      r.finalActions = std::move(step.actions);
      if (pos_ != text_.size()) {
        // The offending line has not been read yet, so the count moves on by one to name it.
        ++lineNo_;
        fail("nothing may follow the 'end' line");
      }
      return;
    } else {
      fail("unknown record '" + tag + "'");
    }
  }
}

// The one place that catches a Failure; whatever the Replay held by then is dropped, so a caller
// gets a complete replay or an error.
std::variant<Replay, ReplayError> Parser::run() {
  try {
    Replay r;
    header(r.header);
    frames(r);
    return r;
  } catch (const Failure& f) {
    return f.error;
  }
}

} // namespace

// ---------------------------------------------------------------- changes

bool InputChange::empty() const {
  // A held list that is present but empty still counts as a change, because it says that the last
  // key or button was let go.
  return keysPressed.empty() && buttonsPressed.empty() && pointerEvents.empty() && !keysHeld && !buttonsHeld &&
         axes.empty() && !acceleration && !pointer && !touches && !focus;
}

// Builds what applyChange needs to turn before into now. Presses and pointer events are copied
// whole, as they belong to one frame, while the rest is given only where it differs.
InputChange inputChange(const engine::LatchedInput& before, const engine::LatchedInput& now) {
  InputChange c;
  c.keysPressed.assign(now.keysPressed.begin(), now.keysPressed.end());
  c.buttonsPressed.assign(now.buttonsPressed.begin(), now.buttonsPressed.end());
  c.pointerEvents = now.pointerEvents;
  if (now.keysHeld != before.keysHeld) c.keysHeld.emplace(now.keysHeld.begin(), now.keysHeld.end());
  if (now.buttonsHeld != before.buttonsHeld) c.buttonsHeld.emplace(now.buttonsHeld.begin(), now.buttonsHeld.end());
  for (const auto& [name, value] : now.axes) {
    auto it = before.axes.find(name);
    if (it == before.axes.end() || !sameBits(it->second, value)) c.axes.emplace_back(name, value);
  }
  // The loop above sees only axes that exist now, so this one finds those that are gone and
  // records them without a value.
  for (const auto& [name, value] : before.axes) {
    if (!now.axes.count(name)) c.axes.emplace_back(name, std::nullopt);
  }
  if (!sameBits(now.acceleration, before.acceleration)) c.acceleration = now.acceleration;
  if (!sameBits(now.pointer, before.pointer)) c.pointer = now.pointer;
  if (!sameTouches(now.touches, before.touches)) c.touches = now.touches;
  if (now.focus != before.focus) c.focus = now.focus;
  return c;
}

// Presses and pointer events are overwritten even when the change has none, which clears those of
// the frame before. The optional parts leave the state alone when absent, so a default InputChange
// stands for a frame with no news.
void applyChange(engine::LatchedInput& s, const InputChange& c) {
  s.keysPressed = {c.keysPressed.begin(), c.keysPressed.end()};
  s.buttonsPressed = {c.buttonsPressed.begin(), c.buttonsPressed.end()};
  s.pointerEvents = c.pointerEvents;
  if (c.keysHeld) s.keysHeld = {c.keysHeld->begin(), c.keysHeld->end()};
  if (c.buttonsHeld) s.buttonsHeld = {c.buttonsHeld->begin(), c.buttonsHeld->end()};
  for (const auto& [name, value] : c.axes) {
    if (value) s.axes[name] = *value;
    else s.axes.erase(name);
  }
  if (c.acceleration) s.acceleration = *c.acceleration;
  if (c.pointer) s.pointer = *c.pointer;
  if (c.touches) s.touches = *c.touches;
  if (c.focus) s.focus = *c.focus;
}

// Adds the step to the sum and reports a passed second once. A long step gives only the last
// second it passed: 3.5 from the start returns 3 and sets next_ to 4, with no report for 1 or 2.
// Recording and parsing must feed the same steps in the same order, or they may disagree on the
// frame where a second falls.
std::optional<std::uint64_t> RealTimeMarks::advance(double realDelta) {
  // A little slack, so that sixty steps of 1/60 s make a second although their sum falls short of 1.
  constexpr double kSlack = 1e-9;
  sum_ += realDelta;
  if (sum_ + kSlack < static_cast<double>(next_)) return std::nullopt;
  auto passed = static_cast<std::uint64_t>(std::floor(sum_ + kSlack));
  next_ = passed + 1;
  return passed;
}

// ---------------------------------------------------------------- the writer

std::string numberText(double v) {
  // Without a precision argument to_chars gives the shortest text that reads back to the same
  // value, and 64 bytes are enough for any double.
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : "nan";
}

// A float must not go through the double overload: 0.1f would come out as 0.10000000149011612
// instead of 0.1.
std::string numberText(float v) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : "nan";
}

// Writes the lines in the order that Parser::header demands, so a change here needs the same
// change there. The build and data values go out unquoted and are read back as single words, so
// neither may contain a space.
void ReplayWriter::header(const ReplayHeader& h) {
  out_ << "roadbrawl-replay " << kReplayFormatVersion << '\n'
       << "build " << h.build << '\n'
       << "data " << h.data << '\n'
       << "seed " << h.seed << '\n'
       << "scene " << quote(h.scene) << '\n'
       << "screen " << numberText(h.screen.x) << ' ' << numberText(h.screen.y) << '\n'
       << "debug-keys " << (h.debugKeys ? 1 : 0) << '\n'
       << "drawn " << (h.drawn ? 1 : 0) << '\n'
       << "windowed " << (h.windowed ? 1 : 0) << '\n'
       << "accelerometer " << (h.deviceAccelerometer ? 1 : 0) << '\n'
       << "store " << h.store.size() << '\n';
  for (const auto& [key, value] : h.store) out_ << "s " << quote(key) << ' ' << value << '\n';
  out_ << "frames\n";
}

// Writes the f line for the frames counted so far. It has to come before any record that belongs
// to a later frame; with no frame counted it does nothing.
void ReplayWriter::flushRun() {
  if (run_ == 0) return;
  out_ << 'f';
  if (run_ > 1) out_ << ' ' << run_;
  out_ << '\n';
  run_ = 0;
}

// Ends the current run first, because the action takes effect before the next frame and not among
// the frames already counted.
void ReplayWriter::action(const OutsideAction& a) {
  flushRun();
  out_ << "a ";
  switch (a.kind) {
  case OutsideAction::Kind::AdReady: out_ << "ad-ready " << quote(a.name) << ' ' << (a.value ? 1 : 0); break;
  case OutsideAction::Kind::AdResult: out_ << "ad-result " << quote(a.name) << ' ' << showResultText(a.value); break;
  case OutsideAction::Kind::Pref: out_ << "pref " << quote(a.name) << ' ' << a.value; break;
  case OutsideAction::Kind::Autopilot: out_ << "autopilot " << (a.value ? 1 : 0); break;
  case OutsideAction::Kind::ScreenSize: out_ << "screen " << numberText(a.size.x) << ' ' << numberText(a.size.y); break;
  case OutsideAction::Kind::Notice: out_ << "notice " << quote(a.name); break;
  }
  out_ << '\n';
  pendingLines_ = true;
}

// Writes the frame's changes but holds back its f line: run_ becomes 1, and the line follows when
// something ends the run. The delay lets quiet frames join the count and lets guiClick still add a
// record to this frame.
void ReplayWriter::frame(double realDelta, const InputChange& c) {
  const auto bits = std::bit_cast<std::uint64_t>(realDelta);
  // A frame joins the run only if it changes nothing and has the same step to the bit. It may
  // follow a frame with a press, since a press counts only for the first frame of a run: a first
  // frame whose sole change is a pressed key, then two quiet ones, come out as dt, kp and 'f 3'.
  if (!pendingLines_ && c.empty() && deltaBits_ == bits && run_ > 0) {
    ++run_;
    return;
  }
  flushRun();
  // deltaBits_ is empty before the first frame, so that frame gets the dt line without which the
  // parser refuses to run it.
  if (deltaBits_ != bits) out_ << "dt " << numberText(realDelta) << '\n';
  deltaBits_ = bits;
  if (!c.keysPressed.empty()) writeNames(out_, "kp", c.keysPressed);
  if (!c.buttonsPressed.empty()) writeNames(out_, "bp", c.buttonsPressed);
  for (const auto& e : c.pointerEvents) {
    out_ << "pe " << pointerKindText(e.kind) << ' ' << numberText(e.position.x) << ' ' << numberText(e.position.y)
         << '\n';
  }
  if (c.keysHeld) writeNames(out_, "kh", *c.keysHeld);
  if (c.buttonsHeld) writeNames(out_, "bh", *c.buttonsHeld);
  for (const auto& [name, value] : c.axes) {
    if (value) out_ << "ax " << quote(name) << ' ' << numberText(*value) << '\n';
    else out_ << "ax- " << quote(name) << '\n';
  }
  if (c.acceleration) {
    out_ << "acc " << numberText(c.acceleration->x) << ' ' << numberText(c.acceleration->y) << ' '
         << numberText(c.acceleration->z) << '\n';
  }
  if (c.pointer) out_ << "ptr " << numberText(c.pointer->x) << ' ' << numberText(c.pointer->y) << '\n';
  if (c.touches) {
    out_ << 't';
    for (const auto& t : *c.touches) {
      out_ << ' ' << t.id << ' ' << numberText(t.position.x) << ' ' << numberText(t.position.y);
    }
    out_ << '\n';
  }
  if (c.focus) out_ << "fo " << (*c.focus ? 1 : 0) << '\n';
  run_ = 1;
  pendingLines_ = false;
}

// Adds a click to the frame still waiting for its f line. With five frames counted it writes 'f
// 4', then the click, and leaves one frame in the run. Quiet frames can still join after that, as
// a click counts for the first frame of its run.
void ReplayWriter::guiClick(const std::string& control) {
  // The click belongs to the last frame of the run, which must then stand alone.
  if (run_ > 1) {
    --run_;
    flushRun();
    run_ = 1;
  }
  out_ << "gc " << quote(control) << '\n';
}

// Must be called straight after the frame for which RealTimeMarks::advance gave this second, or
// the parser refuses the file. The f line goes out first, as the hash describes the state after
// that frame.
void ReplayWriter::check(std::uint64_t second, std::uint64_t hash) {
  flushRun();
  out_ << "h " << second << ' ' << hashText(hash) << '\n';
}

// The count must equal the number of calls to frame(), because the parser compares it with the sum
// of its f lines.
void ReplayWriter::end(std::uint64_t frames, std::uint64_t hash) {
  flushRun();
  out_ << "end " << frames << ' ' << hashText(hash) << '\n';
}

// The result holds its own strings, so the text need only last for the call.
std::variant<Replay, ReplayError> parseReplay(std::string_view text) { return Parser(text).run(); }

} // namespace rb::harness
