/*
 * Cuts one line of text into words, bare or double-quoted, in a single pass from left to right.
 * All steps share one cursor: a word is read, then the step after it brings the cursor to the next
 * word or the end. The first fault stops the pass and goes straight back to the caller, so no
 * result means that no fault was met.
 */
#include "harness/word_reader.h"

namespace rb::harness {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class LineReader {
public:
  LineReader(std::string_view line, const WordSyntax& syntax) : line_(line), syntax_(syntax) {}

  std::optional<WordFault> read(std::vector<Word>& words) {
    words.clear();
    skipSeparators();
    while (!atEnd()) {
      if (loose() && line_[i_] == '#') break;
      Word w;
      // A quote opens a quoted word only as the word's first character; later in a bare word it is
      // a fault.
      if (auto fault = line_[i_] == '"' ? quoted(w) : bare(w)) return fault;
      words.push_back(std::move(w));
      if (auto fault = afterWord()) return fault;
    }
    return std::nullopt;
  }

private:
  bool loose() const { return syntax_.spacing == WordSyntax::Spacing::Loose; }
  bool atEnd() const { return i_ >= line_.size(); }
  bool isSeparator(char c) const { return c == ' ' || (loose() && (c == '\t' || c == '\r')); }

  void skipSeparators() {
    if (!loose()) return;
    while (!atEnd() && isSeparator(line_[i_])) ++i_;
  }

  std::optional<WordFault> quoted(Word& w) {
    w.quoted = true;
    ++i_;
    for (;;) {
      if (atEnd()) return WordFault::UnterminatedQuote;
      char c = line_[i_++];
      if (c == '"') break;
      if (c != '\\') {
        w.text += c;
        continue;
      }
      if (auto fault = escape(w)) return fault;
    }
    // The closing quote must end the word: "a"b is a fault, not two words or one joined word.
    if (!atEnd() && !isSeparator(line_[i_])) return WordFault::QuoteRunsOn;
    return std::nullopt;
  }

  // After a backslash inside quotes.
  std::optional<WordFault> escape(Word& w) {
    const bool checked = syntax_.escapes == WordSyntax::Escapes::Checked;
    if (!atEnd() && (line_[i_] == '"' || line_[i_] == '\\')) {
      w.text += line_[i_++];
      return std::nullopt;
    }
    // Only the backslash is added here. The character after it is still unread, so the loop in
    // quoted() takes it next and \n stays two characters.
    if (!checked) {
      w.text += '\\';
      return std::nullopt;
    }
    if (atEnd()) return WordFault::UnterminatedQuote;
    // The cursor is on the x, so three characters must remain. \x41 gives 4 * 16 + 1 = 65, and
    // \x22 adds a quote without closing the word.
    if (line_[i_] == 'x' && i_ + 3 <= line_.size() && hexDigit(line_[i_ + 1]) >= 0 && hexDigit(line_[i_ + 2]) >= 0) {
      w.text += static_cast<char>(hexDigit(line_[i_ + 1]) * 16 + hexDigit(line_[i_ + 2]));
      i_ += 3;
      return std::nullopt;
    }
    return WordFault::UnknownEscape;
  }

  std::optional<WordFault> bare(Word& w) {
    while (!atEnd() && !isSeparator(line_[i_])) {
      const auto c = static_cast<unsigned char>(line_[i_]);
      if (c == '"') return WordFault::QuoteInWord;
      if (!loose() && (c < 0x21 || c > 0x7e)) return WordFault::CharacterInWord;
      w.text += line_[i_++];
    }
    return std::nullopt;
  }

  std::optional<WordFault> afterWord() {
    if (loose()) {
      skipSeparators();
      return std::nullopt;
    }
    if (atEnd()) return std::nullopt;
    ++i_; // the one space that a word and a quote both stop at
    if (atEnd() || line_[i_] == ' ') return WordFault::Spacing;
    return std::nullopt;
  }

  std::string_view line_;
  const WordSyntax& syntax_;
  std::size_t i_ = 0;
};

} // namespace

std::optional<WordFault> splitWords(std::string_view line, const WordSyntax& syntax, std::vector<Word>& words) {
  return LineReader(line, syntax).read(words);
}

} // namespace rb::harness
