#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rb::harness {

// One word of a line: bare, or written in double quotes (and then free to hold spaces).
struct Word {
  std::string text;
  bool quoted = false;
};

// How a kind of file spells its words. Scripts are written by hand; replays are written by the game
// and read back to the byte, so their reader forgives nothing.
struct WordSyntax {
  enum class Spacing {
    // Any run of spaces, tabs and carriage returns parts words, and a '#' opening a word ends the line.
    Loose,
    // Exactly one space parts words, none ends the line; bare words are printable ASCII only.
    Exact,
  };
  enum class Escapes {
    Kept,    // \" and \\ stand for the quote and the backslash; any other backslash is itself
    Checked, // \" \\ and \xHH only; any other escape is a fault
  };
  Spacing spacing = Spacing::Loose;
  Escapes escapes = Escapes::Kept;
};

// What is wrong with a line; each reader says it in its own words.
enum class WordFault {
  UnterminatedQuote,
  UnknownEscape,
  QuoteInWord,
  CharacterInWord, // only where bare words are printable ASCII
  QuoteRunsOn,     // something other than a separator right after a closing quote
  Spacing,         // more or less than one space between words, or one at either end
};

// Splits `line` into `words` (cleared first); a fault leaves them partly read.
std::optional<WordFault> splitWords(std::string_view line, const WordSyntax& syntax, std::vector<Word>& words);

} // namespace rb::harness
