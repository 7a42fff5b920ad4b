/*
 * Parses JSON text into a tree of DataValue by recursive descent. parseData runs one Parser over
 * the text; value() looks at the next byte and hands over to the routine for that kind, and
 * objects and arrays call value() again for what they hold. All routines move one shared cursor,
 * at_, and return false on a fault, which unwinds the whole parse. The fault's byte offset becomes
 * a line and column at the very end.
 */
#include "platform/data/data_value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <vector>

namespace rb::engine {

// The map's transparent comparison lets the key be looked up without building a std::string. The
// result points into the object, so it must not be used after the object is gone.
const DataValue* DataValue::find(std::string_view key) const {
  const Object* o = asObject();
  if (!o) return nullptr;
  auto it = o->find(key);
  return it == o->end() ? nullptr : &it->second;
}

namespace {

constexpr std::size_t kMaxDepth = 64;

// JSON read straight into the game's values. Faults name the byte where reading stopped: the
// first one that cannot belong there, or a number's last.
class Parser {
public:
  // The view is kept, not copied, so the text must outlive the parser.
  explicit Parser(std::string_view text) : t_(text) {
    if (t_.starts_with("\xEF\xBB\xBF")) at_ = 3; // a byte-order mark is no content
  }

  std::optional<DataValue> parseAll() {
    DataValue v;
    if (!value(v, 0)) return std::nullopt;
    space();
    // Content after the first complete value is a fault: "{} x" stops at the x.
    if (at_ < t_.size()) {
      fail(at_, "not valid JSON");
      return std::nullopt;
    }
    return v;
  }

  std::string error;
  std::size_t errorAt = 0;
  bool tooDeep = false;

private:
  // The items of the arrays being read, by depth, so that each array is made once at its size.
  std::vector<std::vector<DataValue>> pending_;
  // Keeps the first fault reported, with an empty error meaning none so far. It returns false so
  // that a caller can report and give up in one statement.
  bool fail(std::size_t at, const char* what) {
    if (error.empty()) {
      errorAt = at;
      error = what;
    }
    return false;
  }
  void space() {
    while (at_ < t_.size() && (t_[at_] == ' ' || t_[at_] == '\t' || t_[at_] == '\n' || t_[at_] == '\r')) ++at_;
  }
  // Checks the word alone, not what follows it: in "truex" the word passes, and the x is refused
  // by whichever routine reads on.
  bool literal(std::string_view word) {
    for (char c : word) {
      if (at_ >= t_.size() || t_[at_] != c) return fail(at_, "not valid JSON");
      ++at_;
    }
    return true;
  }

  bool value(DataValue& out, std::size_t depth) {
    // Bounds the recursion, and so the stack a file can use. The outermost value has depth 0, so a
    // value inside 65 nested arrays is the first refused. No offset is set here, which is why
    // parseData leaves out the position when tooDeep is set.
    if (depth > kMaxDepth) {
      tooDeep = true;
      error = "nested more than " + std::to_string(kMaxDepth) + " levels deep";
      return false;
    }
    space();
    if (at_ >= t_.size()) return fail(at_, "not valid JSON");
    switch (t_[at_]) {
    case '{': return object(out, depth);
    case '[': return array(out, depth);
    case '"': {
      std::string s;
      if (!string(s)) return false;
      out = DataValue(std::move(s));
      return true;
    }
    // The value is set before the word is checked; if the check fails, the whole result is
    // dropped, so it is not seen.
    case 't': out = DataValue(true); return literal("true");
    case 'f': out = DataValue(false); return literal("false");
    case 'n': out = DataValue(); return literal("null");
    // Any other byte lands here too; number() refuses it at its first digit check.
    default: return number(out);
    }
  }

  bool object(DataValue& out, std::size_t depth) {
    ++at_;
    DataValue::Object members;
    space();
    if (at_ < t_.size() && t_[at_] == '}') {
      ++at_;
      out = DataValue(std::move(members));
      return true;
    }
    for (;;) {
      space();
      // After a comma the loop comes back here and demands a key, so {"a":1,} fails at the closing
      // brace.
      if (at_ >= t_.size() || t_[at_] != '"') return fail(at_, "not valid JSON");
      std::string key;
      if (!string(key)) return false;
      space();
      if (at_ >= t_.size() || t_[at_] != ':') return fail(at_, "not valid JSON");
      ++at_;
      DataValue v;
      if (!value(v, depth + 1)) return false;
      members.insert_or_assign(std::move(key), std::move(v)); // a key given twice keeps its last value
      space();
      if (at_ < t_.size() && t_[at_] == ',') {
        ++at_;
        continue;
      }
      if (at_ < t_.size() && t_[at_] == '}') {
        ++at_;
        out = DataValue(std::move(members));
        return true;
      }
      return fail(at_, "not valid JSON");
    }
  }

  bool array(DataValue& out, std::size_t depth) {
    ++at_;
    space();
    if (at_ < t_.size() && t_[at_] == ']') {
      ++at_;
      out = DataValue(DataValue::Array{});
      return true;
    }
    // One list per depth is enough, as two arrays at the same depth are not open at once.
    if (pending_.size() <= depth) pending_.resize(depth + 1);
    for (;;) {
      DataValue v;
      if (!value(v, depth + 1)) return false;
      // Indexed afresh after value() returns: a deeper array may have resized pending_, which
      // would leave a reference taken before the call dangling.
      pending_[depth].push_back(std::move(v));
      space();
      if (at_ < t_.size() && t_[at_] == ',') {
        ++at_;
        continue;
      }
      if (at_ < t_.size() && t_[at_] == ']') {
        ++at_;
        std::vector<DataValue>& items = pending_[depth];
        // The size is known by now, so the array is allocated once and the items are moved in.
        out = DataValue(DataValue::Array(std::make_move_iterator(items.begin()), std::make_move_iterator(items.end())));
        // The next array at this depth needs an empty list; clear() also keeps the capacity for
        // it.
        items.clear();
        return true;
      }
      return fail(at_, "not valid JSON");
    }
  }

  // Reads exactly four hex digits and leaves at_ just past them, so a caller that refuses the code
  // reports at_ - 1, the last digit.
  bool hex4(unsigned& code) {
    code = 0;
    for (int k = 0; k < 4; ++k) {
      if (at_ >= t_.size()) return fail(at_, "not valid JSON");
      const char c = t_[at_];
      unsigned d = 0;
      if (c >= '0' && c <= '9') {
        d = unsigned(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        d = unsigned(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        d = unsigned(c - 'A' + 10);
      } else {
        return fail(at_, "not valid JSON");
      }
      code = code * 16 + d;
      ++at_;
    }
    return true;
  }

  // Appends the code point as one to four bytes of UTF-8: 0xE9 gives C3 A9. The caller has already
  // joined or refused surrogate halves.
  static void utf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out += char(code);
    } else if (code < 0x800) {
      out += char(0xC0 | (code >> 6));
      out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += char(0xE0 | (code >> 12));
      out += char(0x80 | ((code >> 6) & 0x3F));
      out += char(0x80 | (code & 0x3F));
    } else {
      out += char(0xF0 | (code >> 18));
      out += char(0x80 | ((code >> 12) & 0x3F));
      out += char(0x80 | ((code >> 6) & 0x3F));
      out += char(0x80 | (code & 0x3F));
    }
  }

  bool string(std::string& out) {
    ++at_; // the opening quote
    for (;;) {
      if (at_ >= t_.size()) return fail(at_, "not valid JSON");
      const char c = t_[at_];
      if (c == '"') {
        ++at_;
        return true;
      }
      // The cast matters where char is signed: bytes of 0x80 and above would be negative and be
      // taken for control characters.
      if (static_cast<unsigned char>(c) < 0x20) return fail(at_, "not valid JSON");
      if (c != '\\') {
        // Copies a run of plain bytes in one append; it starts one further on because c has been
        // checked already.
        std::size_t end = at_ + 1;
        while (end < t_.size() && t_[end] != '"' && t_[end] != '\\' && static_cast<unsigned char>(t_[end]) >= 0x20)
          ++end;
        out.append(t_, at_, end - at_);
        at_ = end;
        continue;
      }
      ++at_;
      if (at_ >= t_.size()) return fail(at_, "not valid JSON");
      const char e = t_[at_++];
      switch (e) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '/': out += '/'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        unsigned code = 0;
        if (!hex4(code)) return false;
        // A second half with no first half before it stands for no character.
        if (code >= 0xDC00 && code <= 0xDFFF) return fail(at_ - 1, "not valid JSON");
        if (code >= 0xD800 && code <= 0xDBFF) {
          // The first half of a pair: the second must follow at once.
          if (at_ + 1 >= t_.size() || t_[at_] != '\\' || t_[at_ + 1] != 'u') return fail(at_, "not valid JSON");
          at_ += 2;
          unsigned low = 0;
          if (!hex4(low)) return false;
          if (low < 0xDC00 || low > 0xDFFF) return fail(at_ - 1, "not valid JSON");
          // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
          code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        utf8(out, code);
        break;
      }
      default: return fail(at_ - 1, "not valid JSON");
      }
    }
  }

  // Needs at least one digit, which is what refuses "-", "1." and "1e".
  bool digits() {
    const std::size_t from = at_;
    while (at_ < t_.size() && t_[at_] >= '0' && t_[at_] <= '9') ++at_;
    return at_ > from;
  }

  // A number of at most 15 digits and no exponent, as nearly all in the game's files are: its
  // digits and the power of ten that divides them are both exact doubles, so one division gives
  // the nearest double, the same as the general reading.
  static bool shortDecimal(std::string_view text, double& out) {
    static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // The text has passed the grammar in number(), so beyond a leading minus it holds digits and
    // at most one point. "-12.50" gives digits 1250 and after 2, hence 1250 / 100 = 12.5, then
    // -12.5.
    const bool negative = !text.empty() && text[0] == '-';
    std::uint64_t digits = 0;
    int count = 0, after = 0;
    bool point = false;
    for (std::size_t i = negative ? 1 : 0; i < text.size(); ++i) {
      if (text[i] == '.') {
        point = true;
        continue;
      }
      // Leading zeros count too, so some short values take the general path; the cap also keeps
      // after within kTens.
      if (++count > 15) return false;
      digits = digits * 10 + static_cast<std::uint64_t>(text[i] - '0');
      if (point) ++after;
    }
    const double value = static_cast<double>(digits) / kTens[after];
    out = negative ? -value : value;
    return true;
  }

  bool number(DataValue& out) {
    const std::size_t from = at_;
    bool whole = true;
    if (t_[at_] == '-') ++at_;
    if (at_ >= t_.size()) return fail(at_, "not valid JSON");
    // A leading zero ends the whole part, so in "012" the 1 is left over and refused by the
    // caller.
    if (t_[at_] == '0') {
      ++at_;
    } else if (!digits()) {
      return fail(at_, "not valid JSON");
    }
    if (at_ < t_.size() && t_[at_] == '.') {
      whole = false;
      ++at_;
      if (!digits()) return fail(at_, "not valid JSON");
    }
    const bool exponent = at_ < t_.size() && (t_[at_] == 'e' || t_[at_] == 'E');
    if (exponent) {
      whole = false;
      ++at_;
      if (at_ < t_.size() && (t_[at_] == '+' || t_[at_] == '-')) ++at_;
      if (!digits()) return fail(at_, "not valid JSON");
    }
    double d = 0;
    if (!exponent && shortDecimal(t_.substr(from, at_ - from), d)) {
      // -0.0 equals 0, so "-0" loses its sign here, while "-0.0", not being whole, keeps it.
      if (whole && d == 0) d = 0;
      out = DataValue(d);
      return true;
    }
    const auto [end, fault] = std::from_chars(t_.data() + from, t_.data() + at_, d);
    if (fault == std::errc::result_out_of_range) {
      // Too small a number is read as what is nearest; too large one is no number at all.
      const std::string copy(t_.substr(from, at_ - from));
      // from_chars leaves d unchanged when out of range, so strtod decides: 1e400 comes back
      // infinite and is refused. It needs the copy because the view has no terminator.
      d = std::strtod(copy.c_str(), nullptr);
      if (!std::isfinite(d)) return fail(at_ - 1, "not valid JSON (a number too large)");
    } else if (fault != std::errc() || end != t_.data() + at_) {
      return fail(from, "not valid JSON");
    }
    if (whole && d == 0) d = 0; // "-0" is the whole number nought
    out = DataValue(d);
    return true;
  }

  std::string_view t_;
  std::size_t at_ = 0;
};

// A person wants the line and column of the byte.
std::string lineAndColumn(std::string_view text, std::size_t byte) {
  const std::size_t end = std::min(byte, text.size());
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

} // namespace

DataParseResult parseData(std::string_view text) {
  DataParseResult r;
  Parser p(text);
  r.value = p.parseAll();
  if (!r.value) r.error = p.tooDeep ? p.error : lineAndColumn(text, p.errorAt) + ": " + p.error;
  return r;
}

} // namespace rb::engine
