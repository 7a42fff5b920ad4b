// The one word splitter in both of its spellings: scripts written by hand and replays written by the
// game, each read exactly as its own reader read it before they shared one.
#include "harness/word_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace rb::harness {
namespace {

// Case keeps its syntax by reference, so both settings live at namespace scope, where they outlast
// the table built inside the test.
constexpr WordSyntax kLoose{WordSyntax::Spacing::Loose, WordSyntax::Escapes::Kept};
constexpr WordSyntax kExact{WordSyntax::Spacing::Exact, WordSyntax::Escapes::Checked};

// A row expects either words or a fault. Once a fault is set, its words column is left empty and
// is not compared.
struct Case {
  const char* name;
  const WordSyntax& syntax;
  std::string line;
  std::vector<Word> words; // when it reads
  std::optional<WordFault> fault;
};

// The flag counts as much as the text: kLoose reads x "" as a quoted empty word, while kExact
// reads the leading space of " f" as a bare empty one.
Word bare(std::string text) { return {std::move(text), false}; }
Word quoted(std::string text) { return {std::move(text), true}; }

// Each row splits one line on its own, and the fault is compared before the words. A row has to
// name the syntax it describes, since the same text can differ: two blanks split words under
// kLoose and are a Spacing fault under kExact.
TEST(WordReader, SplitsEachSpellingAsItsReaderDid) {
  const Case cases[] = {
      // hand-written: any run of blanks, comments, lenient escapes
      {"blanks of every kind", kLoose, " \tframes  10\r", {bare("frames"), bare("10")}, {}},
      {"a comment ends the line", kLoose, "dump # what now", {bare("dump")}, {}},
      {"a comment alone", kLoose, "  # nothing", {}, {}},
      {"a hash inside a word is the word's", kLoose, "tap @a#b", {bare("tap"), bare("@a#b")}, {}},
      {"quoted text keeps its spaces", kLoose, "tap \"Free Play\"", {bare("tap"), quoted("Free Play")}, {}},
      {"escaped quote and backslash", kLoose, R"(x "a\"b\\c")", {bare("x"), quoted("a\"b\\c")}, {}},
      {"any other backslash stays", kLoose, R"(x "a\nb\x41")", {bare("x"), quoted(R"(a\nb\x41)")}, {}},
      {"an empty quote", kLoose, "x \"\"", {bare("x"), quoted("")}, {}},
      {"a quote then a tab", kLoose, "x \"a\"\ty", {bare("x"), quoted("a"), bare("y")}, {}},
      {"bytes beyond ASCII in a word", kLoose, "x \xC3\xA9t\xC3\xA9", {bare("x"), bare("\xC3\xA9t\xC3\xA9")}, {}},
      {"unterminated", kLoose, "tap \"Play", {}, WordFault::UnterminatedQuote},
      {"a trailing backslash does not close", kLoose, "tap \"Play\\", {}, WordFault::UnterminatedQuote},
      {"an escaped quote does not close", kLoose, "tap \"Play\\\"", {}, WordFault::UnterminatedQuote},
      {"a quote runs into a word", kLoose, "tap \"Play\"x", {}, WordFault::QuoteRunsOn},
      {"a quote runs into a comment", kLoose, "tap \"Play\"#", {}, WordFault::QuoteRunsOn},
      {"a quote inside a word", kLoose, "tap Pl\"ay", {}, WordFault::QuoteInWord},
      // written by the game: one space exactly, checked escapes, printable words
      {"words one space apart", kExact, "ax \"Steer\" -0.5", {bare("ax"), quoted("Steer"), bare("-0.5")}, {}},
      {"hex escapes", kExact, R"(s "a\x41\x7f\\\"")", {bare("s"), quoted("aA\x7f\\\"")}, {}},
      {"a hash is a word", kExact, "# x", {bare("#"), bare("x")}, {}},
      {"a leading space reads an empty word", kExact, " f", {bare(""), bare("f")}, {}},
      {"two spaces", kExact, "f  2", {}, WordFault::Spacing},
      {"a trailing space", kExact, "f ", {}, WordFault::Spacing},
      {"a space alone", kExact, " ", {}, WordFault::Spacing},
      {"a tab", kExact, "f\t2", {}, WordFault::CharacterInWord},
      {"a carriage return", kExact, "f 2\r", {}, WordFault::CharacterInWord},
      {"a byte beyond ASCII", kExact, "f \xC3\xA9", {}, WordFault::CharacterInWord},
      {"a quote inside a word", kExact, "f a\"b", {}, WordFault::QuoteInWord},
      {"a quote runs into a word", kExact, "s \"a\"b", {}, WordFault::QuoteRunsOn},
      {"an unknown escape", kExact, R"(s "a\n")", {}, WordFault::UnknownEscape},
      {"a short hex escape", kExact, R"(s "a\x4")", {}, WordFault::UnknownEscape},
      {"a hex escape of no digits", kExact, R"(s "\xg0")", {}, WordFault::UnknownEscape},
      {"a backslash at the end", kExact, "s \"a\\", {}, WordFault::UnterminatedQuote},
      {"unterminated", kExact, "s \"a", {}, WordFault::UnterminatedQuote},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts with a word in it so that a splitter which appended to old contents would fail. The
    // line "  # nothing" must leave 0 words, not this 1.
    std::vector<Word> words{bare("left over")};
    std::optional<WordFault> fault = splitWords(c.line, c.syntax, words);
    // Two empty optionals compare equal, so a row without a fault also demands that none is
    // reported.
    EXPECT_EQ(fault, c.fault);
    // What a failed split leaves in words is not pinned down here, so this test makes no promise
    // about it.
    if (c.fault) continue;
    // Ends the test on a mismatch, because the loop below indexes both vectors by the size of the
    // first and would read past the end of a shorter c.words.
    ASSERT_EQ(words.size(), c.words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
      EXPECT_EQ(words[i].text, c.words[i].text) << "word " << i;
      EXPECT_EQ(words[i].quoted, c.words[i].quoted) << "word " << i;
    }
  }
}

} // namespace
} // namespace rb::harness
