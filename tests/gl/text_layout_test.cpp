/*
 * Checks UTF-8 decoding, text layout and text measuring against a real baked font. The decoding
 * cases need no font, while the layout fixtures inherit one shared atlas and stop at set-up if it
 * failed to load. Most layout tests lay out a short text, cut the source text by each line's byte
 * range, and compare the pieces, line rectangles and glyph quads with values derived from the
 * font's own metrics. The y axis points up throughout, so the first line has the highest baseline
 * and a box's top edge is y + height. A seeded random test closes the set by checking the rules
 * that hold for arbitrary bytes, sizes and boxes.
 */
#include "text_test_support.h"

#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace rb::engine::test {
namespace {

using namespace std::string_view_literals;

// Absolute tolerance in layout units. Floats near 1000 are about 0.00006 apart, so this absorbs a
// few roundings at the coordinates used here but not a real shift.
constexpr float kEps = 1e-3f;
// Holds 60 visible characters and single spaces, with no hyphen. The wrap test depends on all
// three: it counts the quads, rejoins lines with one space and takes spaces as the only places to
// break.
constexpr std::string_view kInstructions = "Ram the enemy car until its engine gives out. Keep your own engine alive.";

// The byte range is half-open, so an empty line has equal ends and gives an empty string.
std::string lineText(std::string_view text, const TextLine& line) {
  return std::string(text.substr(line.byteBegin, line.byteEnd - line.byteBegin));
}

std::vector<std::string> lineTexts(std::string_view text, const TextLayout& layout) {
  std::vector<std::string> result;
  for (const TextLine& line : layout.lines) result.push_back(lineText(text, line));
  return result;
}

bool finite(const Rect& r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

// ----- UTF-8 -----

struct DecodeCase {
  // Becomes the suffix of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  // A literal is split where a hex digit follows a hex escape, because "\xBFB" would read as one
  // escape. The case with a zero byte needs the sv suffix, since a view made from a plain literal
  // ends at the first zero.
  std::string_view bytes;
  std::vector<char32_t> expected;
};

// GoogleTest finds this by argument-dependent lookup; without it a failure would dump the struct's
// raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

// U+FFFD, the Unicode replacement character.
constexpr char32_t R = 0xFFFD;

// The number of replacements is the point of the malformed cases. A sequence that starts well and
// is then cut short counts once: E2 98 at the end gives one R. A byte that can't follow its lead
// ends the sequence at once, and each leftover byte counts by itself: after E0 only A0 to BF may
// come, so E0 80 AF gives three. The same rule gives three for a surrogate and four for a value
// past 10FFFF.
const DecodeCase kDecodeCases[] = {
    {"Ascii", "Gear: N", {'G', 'e', 'a', 'r', ':', ' ', 'N'}},
    {"TwoBytes", "\xC3\xA9t\xC3\xA9", {0xE9, 't', 0xE9}},
    {"ThreeBytes", "\xE2\x98\x85\xE2\x80\xA6", {0x2605, 0x2026}},
    {"FourBytes", "\xF0\x9F\x98\x80", {0x1F600}},
    {"Highest", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
    {"EmbeddedNul", "A\0B"sv, {'A', 0, 'B'}},
    {"StrayContinuation",
     "A\x80\xBF"
     "B",
     {'A', R, R, 'B'}},
    {"CutAtTheEnd", "A\xE2\x98", {'A', R}},
    {"CutBeforeAscii",
     "\xC3"
     "A",
     {R, 'A'}},
    {"CutBeforeLead", "\xE2\x98\xE2\x98\x85", {R, 0x2605}},
    {"OverlongTwoBytes", "\xC0\xAF", {R, R}},
    {"OverlongThreeBytes", "\xE0\x80\xAF", {R, R, R}},
    {"Surrogate", "\xED\xA0\x80", {R, R, R}},
    {"PastTheLastCodepoint", "\xF4\x90\x80\x80", {R, R, R, R}},
    {"ImpossibleBytes", "\xFE\xFF\xF8", {R, R, R}},
};

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, GivesTheCharactersWithOneReplacementPerBadSequence) {
  EXPECT_EQ(decodeUtf8(GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Utf8, DecodeTest, ::testing::ValuesIn(kDecodeCases),
                         [](const auto& param) { return std::string(param.param.name); });

// ----- layout -----

class LayoutTest : public TextTest {
protected:
  // Wraps at the box's width and aligns within the box.
  TextLayout layout(std::string_view text, float size, Rect box, TextAlignment align = TextAlignment::UpperLeft) {
    return layoutText(font(), text, size, box, align);
  }
  // Passes no maximum width, so the text isn't wrapped and the result is the pen's travel rather
  // than the extent of the ink.
  float width(std::string_view text, float size) { return measureText(font(), text, size).x; }
};

// The first round pairs a usable size with empty text; the other four pair real text with a size
// that can't be drawn. NaN compares unequal to 20, so it too gets the real text.
TEST_F(LayoutTest, NothingToShowGivesNothing) {
  const Rect box{10, 20, 300, 100};
  for (float size : {20.0f, 0.0f, -5.0f, std::nanf(""), INFINITY}) {
    const std::string_view text = size == 20.0f ? ""sv : "PAUSED"sv;
    const TextLayout l = layout(text, size, box, TextAlignment::MiddleCenter);
    EXPECT_TRUE(l.quads.empty()) << size;
    EXPECT_TRUE(l.lines.empty()) << size;
    // With nothing to show, the bounds shrink to the point the alignment picks: the centre of the
    // box, 10 + 300 / 2 = 160 and 20 + 100 / 2 = 70.
    EXPECT_EQ(l.bounds, (Rect{160, 70, 0, 0})) << size;
    EXPECT_EQ(measureText(font(), text, size), (Vec2{0, 0})) << size;
  }
}

TEST_F(LayoutTest, SpacesAndControlCharactersDrawNothing) {
  const TextLayout l = layout(" \t\r\x01\xC2\xAD ", 30, {0, 0, 500, 100});
  EXPECT_TRUE(l.quads.empty());
  // Text without any visible character still makes a line, unlike empty text, which makes none.
  ASSERT_EQ(l.lines.size(), 1u);
  // Spaces with nothing visible after them don't count towards a line's width.
  EXPECT_EQ(l.lines[0].rect.width, 0);
  // Control characters and soft hyphens take no room; a tab is a space.
  EXPECT_EQ(width("A\x01"
                  "B\r",
                  30),
            width("AB", 30));
  EXPECT_EQ(width("A\xC2\xAD"
                  "B",
                  30),
            width("AB", 30));
  EXPECT_EQ(width("A\tB", 30), width("A B", 30));
}

// Spells each alignment out as a column and a row, so the expected edges are worked out apart from
// the enum's values.
struct AlignmentCase {
  const char* name;
  TextAlignment align;
  int column; // 0 left, 1 centre, 2 right
  int row;    // 0 upper, 1 middle, 2 lower
};

void PrintTo(const AlignmentCase& c, std::ostream* os) { *os << c.name; }

// The random test picks from this table with a fixed modulus of 9, so a change in the number of
// rows must be made there too.
const AlignmentCase kAlignments[] = {
    {"UpperLeft", TextAlignment::UpperLeft, 0, 0},       {"UpperCenter", TextAlignment::UpperCenter, 1, 0},
    {"UpperRight", TextAlignment::UpperRight, 2, 0},     {"MiddleLeft", TextAlignment::MiddleLeft, 0, 1},
    {"MiddleCenter", TextAlignment::MiddleCenter, 1, 1}, {"MiddleRight", TextAlignment::MiddleRight, 2, 1},
    {"LowerLeft", TextAlignment::LowerLeft, 0, 2},       {"LowerCenter", TextAlignment::LowerCenter, 1, 2},
    {"LowerRight", TextAlignment::LowerRight, 2, 2},
};

// The parameter comes in through WithParamInterface because LayoutTest already derives from
// testing::Test, and TestWithParam would add a second such base.
class AlignmentTest : public LayoutTest, public ::testing::WithParamInterface<AlignmentCase> {};

// Each line sits at its side (or centre) of the box, the block at its top, middle or bottom, and
// the glyphs travel with their line.
TEST_P(AlignmentTest, PutsEachLineAndTheBlockWhereTheAlignmentSays) {
  // Wide enough that only the newlines break the text, which the count of three lines and the
  // unwrapped measurement below both rely on.
  const Rect box{100, 50, 700, 400};
  const std::string_view text = "ROAD BRAWL\nWRECKED\nGO";
  const float size = 44;
  const TextLayout l = layout(text, size, box, GetParam().align);
  // The same text in the same box, so any difference between the two layouts comes from the
  // alignment alone.
  const TextLayout reference = layout(text, size, box, TextAlignment::UpperLeft);
  ASSERT_EQ(l.lines.size(), 3u);
  ASSERT_EQ(l.quads.size(), reference.quads.size());

  for (std::size_t k = 0; k < l.lines.size(); ++k) {
    const Rect& r = l.lines[k].rect;
    switch (GetParam().column) {
    case 0: EXPECT_NEAR(r.x, box.x, kEps) << k; break;
    case 1: EXPECT_NEAR(r.center().x, box.center().x, kEps) << k; break;
    default: EXPECT_NEAR(r.x + r.width, box.x + box.width, kEps) << k; break;
    }
    // Lines differ in width, so each has its own horizontal shift. The glyphs of a line must move
    // by exactly that line's shift, not by the block's.
    const float dx = r.x - reference.lines[k].rect.x;
    const float dy = l.lines[k].baseline - reference.lines[k].baseline;
    for (std::size_t q = l.lines[k].firstQuad; q < l.lines[k].firstQuad + l.lines[k].quadCount; ++q) {
      EXPECT_NEAR(l.quads[q].rect.x, reference.quads[q].rect.x + dx, kEps);
      EXPECT_NEAR(l.quads[q].rect.y, reference.quads[q].rect.y + dy, kEps);
      // Compared exactly: alignment may move a glyph but not resize it.
      EXPECT_EQ(l.quads[q].rect.width, reference.quads[q].rect.width);
    }
  }
  const Rect& b = l.bounds;
  // Upper means the top edges meet at 50 + 400 = 450, middle that the centres meet at 250, and
  // lower that the bottom edges meet at 50.
  switch (GetParam().row) {
  case 0: EXPECT_NEAR(b.y + b.height, box.y + box.height, kEps); break;
  case 1: EXPECT_NEAR(b.center().y, box.center().y, kEps); break;
  default: EXPECT_NEAR(b.y, box.y, kEps); break;
  }
  switch (GetParam().column) {
  case 0: EXPECT_NEAR(b.x, box.x, kEps); break;
  case 1: EXPECT_NEAR(b.center().x, box.center().x, kEps); break;
  default: EXPECT_NEAR(b.x + b.width, box.x + box.width, kEps); break;
  }
  EXPECT_NEAR(b.width, measureText(font(), text, size).x, kEps);
  EXPECT_NEAR(b.height, measureText(font(), text, size).y, kEps);
  // The block spans its lines, and every glyph lies in its line's band.
  EXPECT_NEAR(b.y + b.height, l.lines.front().rect.y + l.lines.front().rect.height, kEps);
  EXPECT_NEAR(b.y, l.lines.back().rect.y, kEps);
  for (const TextLine& line : l.lines) {
    for (std::size_t q = line.firstQuad; q < line.firstQuad + line.quadCount; ++q) {
      EXPECT_GE(l.quads[q].rect.y, line.rect.y - kEps);
      EXPECT_LE(l.quads[q].rect.y + l.quads[q].rect.height, line.rect.y + line.rect.height + kEps);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Nine, AlignmentTest, ::testing::ValuesIn(kAlignments),
                         [](const auto& param) { return std::string(param.param.name); });

// The box is never a clip: a centred block spills equally above and below y = 110, while an upper
// one keeps its top at 120 and spills below the box.
TEST_F(LayoutTest, ABlockTallerThanTheBoxOverflowsAroundIt) {
  const Rect box{0, 100, 400, 20};
  const TextLayout middle = layout("ONE\nTWO\nTHREE", 40, box, TextAlignment::MiddleCenter);
  EXPECT_GT(middle.bounds.height, box.height);
  EXPECT_NEAR(middle.bounds.center().y, box.center().y, kEps);
  const TextLayout upper = layout("ONE\nTWO\nTHREE", 40, box, TextAlignment::UpperLeft);
  EXPECT_NEAR(upper.bounds.y + upper.bounds.height, box.y + box.height, kEps);
  EXPECT_LT(upper.bounds.y, box.y);
}

TEST_F(LayoutTest, NewlinesStartLinesOneLineAdvanceApart) {
  const std::string_view text = "WRECK\nTHEM\n\nALL";
  const TextLayout l = layout(text, 32, {0, 0, 1000, 500});
  EXPECT_EQ(lineTexts(text, l), (std::vector<std::string>{"WRECK", "THEM", "", "ALL"}));
  // 5 + 4 + 0 + 3 letters; newlines and the empty line add no quads.
  EXPECT_EQ(l.quads.size(), 12u);
  const float advance = font().lineMetrics(32).lineAdvance();
  for (std::size_t k = 1; k < l.lines.size(); ++k) {
    // The earlier baseline is the higher one, hence the order of the subtraction. The empty line
    // takes a full advance like the others.
    EXPECT_NEAR(l.lines[k - 1].baseline - l.lines[k].baseline, advance, kEps);
    EXPECT_NEAR(l.lines[k].rect.x, 0, kEps);
  }
  EXPECT_EQ(l.lines[2].quadCount, 0u);
  // A newline at the end opens one more, empty line. A carriage return breaks nothing and stays in
  // its line's bytes, though it draws nothing.
  EXPECT_EQ(layout("\n", 32, {0, 0, 1000, 500}).lines.size(), 2u);
  EXPECT_EQ(lineTexts("A\r\nB", layout("A\r\nB", 32, {0, 0, 1000, 500})), (std::vector<std::string>{"A\r", "B"}));
}

TEST_F(LayoutTest, LineHeightAndGlyphsScaleWithTheFontSize) {
  const Rect box{0, 0, 2000, 2000};
  const TextLayout base = layout("H\nH", 10, box);
  ASSERT_EQ(base.quads.size(), 2u);
  const float baseGap = base.lines[0].baseline - base.lines[1].baseline;
  for (float size : {14.0f, 26.0f, 44.0f, 88.0f}) {
    const TextLayout l = layout("H\nH", size, box);
    ASSERT_EQ(l.quads.size(), 2u);
    const float k = size / 10;
    // The tolerance grows with the size, because scaling up the size 10 layout scales its rounding
    // errors too: at size 44, k is 4.4 and the tolerance 0.044.
    EXPECT_NEAR(l.lines[0].baseline - l.lines[1].baseline, baseGap * k, 1e-3f * size) << size;
    EXPECT_NEAR(l.quads[0].rect.height, base.quads[0].rect.height * k, 1e-3f * size) << size;
    EXPECT_NEAR(l.quads[0].rect.width, base.quads[0].rect.width * k, 1e-3f * size) << size;
    EXPECT_NEAR(width("ROAD BRAWL", size), width("ROAD BRAWL", 10) * k, 1e-3f * size) << size;
  }
}

TEST_F(LayoutTest, KerningPullsPairsTogether) {
  const float size = 50;
  const float s = font().scaleFor(size);
  const float apart = (font().find(U'A')->advance + font().find(U'V')->advance) * s;
  EXPECT_NEAR(width("AV", size), apart + font().kerning(U'A', U'V') * s, kEps);
  // Demands a kerning of more than 1% of the size, here 0.5 units. Without this, a font with no
  // kerning for the pair would satisfy the equality above.
  EXPECT_LT(width("AV", size), apart - 0.01f * size);
  const TextLayout l = layout("AV", size, {0, 0, 500, 100});
  ASSERT_EQ(l.quads.size(), 2u);
  // Taking off the V's left bearing turns its ink edge back into the pen position, which must be
  // the A's advance plus the kerning, since the line starts at 0.
  EXPECT_NEAR(l.quads[1].rect.x - font().find(U'V')->left * s,
              (font().find(U'A')->advance + font().kerning(U'A', U'V')) * s, kEps);
}

TEST_F(LayoutTest, CharactersTheAtlasLacksAreDrawnWithTheFallbackGlyph) {
  const std::string_view text = "A\xE4\xB8\xAD\xF0\x9F\x98\x80\xFF"
                                "B";
  const TextLayout l = layout(text, 30, {0, 0, 1000, 100});
  ASSERT_EQ(l.quads.size(), 5u);
  // A quad keeps the character that was asked for, even when the fallback glyph is drawn in its
  // place.
  const std::vector<char32_t> expected{U'A', 0x4E2D, 0x1F600, 0xFFFD, U'B'};
  const Glyph& fallback = font().fallback();
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(l.quads[i].codepoint, expected[i]);
    const bool missing = i >= 1 && i <= 3;
    // The texture corner tells which glyph was drawn. Comparing with the flag checks both ways:
    // the three in the middle use the fallback, A and B don't.
    EXPECT_EQ(l.quads[i].u0 == fallback.u0 && l.quads[i].v0 == fallback.v0, missing) << i;
  }
}

// ----- wrapping -----

class WrapTest : public LayoutTest, public ::testing::WithParamInterface<float> {};

// Every line fits the box, no word is split, and no line could have taken the next word as well.
TEST_P(WrapTest, WrapsBetweenWordsAndKeepsEveryLineInTheBox) {
  const float size = 26;
  const Rect box{40, 0, GetParam(), 300};
  const TextLayout l = layout(kInstructions, size, box, TextAlignment::UpperCenter);
  const std::vector<std::string> lines = lineTexts(kInstructions, l);
  ASSERT_FALSE(lines.empty());
  std::string joined;
  // Puts back the one space swallowed at each break. A split word would gain a space here and a
  // space left on a line would be doubled, so the comparison catches both.
  for (const std::string& line : lines) joined += (joined.empty() ? "" : " ") + line;
  EXPECT_EQ(joined, kInstructions);

  for (std::size_t k = 0; k < l.lines.size(); ++k) {
    const Rect& r = l.lines[k].rect;
    EXPECT_GE(r.x, box.x - kEps) << lines[k];
    EXPECT_LE(r.x + r.width, box.x + box.width + kEps) << lines[k];
    if (k + 1 < lines.size()) {
      // On a line of one word find gives npos, and substr then takes the whole line.
      const std::string nextWord = lines[k + 1].substr(0, lines[k + 1].find(' '));
      EXPECT_GT(width(lines[k] + " " + nextWord, size), box.width) << lines[k];
    }
  }
  // Ink may reach a little past the pen (bold overhangs, the filter border), never much.
  for (const GlyphQuad& q : l.quads) {
    EXPECT_GE(q.rect.x, box.x - 0.06f * size);
    EXPECT_LE(q.rect.x + q.rect.width, box.x + box.width + 0.06f * size);
  }
  EXPECT_EQ(l.quads.size(), 60u); // the letters and full stops
}

// Each width must hold the longest word at size 26, or that word would be broken and the rejoined
// text would differ.
INSTANTIATE_TEST_SUITE_P(Widths, WrapTest, ::testing::Values(150.0f, 300.0f, 640.0f, 5000.0f));

TEST_F(LayoutTest, AWordWiderThanTheBoxIsBrokenBetweenCharacters) {
  const std::string text(30, 'W');
  const Rect box{0, 0, 200, 100};
  const TextLayout l = layout(text, 44, box);
  ASSERT_GT(l.lines.size(), 1u);
  std::string joined;
  for (const TextLine& line : l.lines) {
    EXPECT_LE(line.rect.width, box.width + kEps);
    EXPECT_GT(line.quadCount, 0u);
    joined += lineText(text, line);
  }
  // Joined with nothing in between, as a break inside a word swallows no characters.
  EXPECT_EQ(joined, text);
  EXPECT_EQ(l.quads.size(), 30u);
  // Only the last line may have room for one more W.
  const float w = width("W", 44);
  for (std::size_t k = 0; k + 1 < l.lines.size(); ++k) EXPECT_GT(l.lines[k].rect.width + w, box.width);
}

// A line takes at least one character even if it doesn't fit, so wrapping moves on at zero and
// negative widths too. The space is swallowed at a break, leaving four lines for five characters.
TEST_F(LayoutTest, ABoxNarrowerThanOneCharacterHoldsOneCharacterPerLine) {
  for (float boxWidth : {0.0f, 1.0f, -10.0f}) {
    const TextLayout l = layout("GO GO", 40, {0, 0, boxWidth, 100});
    EXPECT_EQ(lineTexts("GO GO", l), (std::vector<std::string>{"G", "O", "G", "O"})) << boxWidth;
  }
}

TEST_F(LayoutTest, WrapsAfterAHyphenInsideAWord) {
  const std::string_view text = "Wreck-them-all -5";
  const float size = 40;
  // One unit of slack lets the first line hold both hyphens, so the break comes after the last one
  // that fits rather than the first.
  const TextLayout l = layout(text, size, {0, 0, width("Wreck-them-", size) + 1, 300});
  EXPECT_EQ(lineTexts(text, l), (std::vector<std::string>{"Wreck-them-", "all -5"}));
  // A leading minus belongs to its number.
  const TextLayout minus = layout("x -500", size, {0, 0, width("x -5", size), 300});
  // Were the minus a place to break, the first line would be "x -". Instead "-500" moves down
  // whole and, being too wide for the box, is then broken between characters.
  EXPECT_EQ(lineTexts("x -500", minus), (std::vector<std::string>{"x", "-50", "0"}));
}

TEST_F(LayoutTest, AWrapSwallowsTheSpacesAtIt) {
  const float size = 30;
  const std::string_view text = "AAA      BBB";
  const TextLayout l = layout(text, size, {0, 0, width("AAA A", size) - 1, 300});
  EXPECT_EQ(lineTexts(text, l), (std::vector<std::string>{"AAA", "BBB"}));
  ASSERT_EQ(l.lines.size(), 2u);
  const TextLayout alone = layout("BBB", size, {0, 0, 1000, 300});
  // Quads 0 to 2 are the A's, so quad 3 is the first B. It must start where a lone "BBB" does,
  // with none of the six spaces carried over.
  EXPECT_NEAR(l.quads[3].rect.x, alone.quads[0].rect.x, kEps);
  EXPECT_NEAR(l.lines[1].rect.width, alone.lines[0].rect.width, kEps);
  // Spaces typed at the start of a line are kept.
  EXPECT_GT(layout("  BBB", size, {0, 0, 1000, 300}).quads[0].rect.x, alone.quads[0].rect.x + 0.3f * size);
}

TEST_F(LayoutTest, MeasureMatchesTheLaidOutBlock) {
  for (float maxWidth : {100.0f, 250.0f, 1000.0f}) {
    const TextLayout l = layout(kInstructions, 26, {0, 0, maxWidth, 10});
    const Vec2 size = measureText(font(), kInstructions, 26, maxWidth);
    EXPECT_NEAR(size.x, l.bounds.width, kEps) << maxWidth;
    EXPECT_NEAR(size.y, l.bounds.height, kEps) << maxWidth;
  }
  const Vec2 oneLine = measureText(font(), kInstructions, 26);
  // One line measures from ascent to descent, not a full line advance, which only separates
  // baselines.
  EXPECT_NEAR(oneLine.y, font().lineMetrics(26).ascent - font().lineMetrics(26).descent, kEps);
}

// ----- hostile input -----

TEST_F(LayoutTest, AHundredThousandCharactersLayOutInFull) {
  std::string words;
  while (words.size() < 100000) words += "brawl ";
  // Cuts the last repeat short: 16666 whole repeats make 99996 characters and "braw" the remaining
  // four, so 83334 letters are expected.
  words.resize(100000);
  const TextLayout l = layout(words, 20, {0, 0, 400, 300}, TextAlignment::MiddleCenter);
  std::size_t letters = 0;
  for (char c : words) letters += c != ' ' ? 1 : 0;
  EXPECT_EQ(l.quads.size(), letters);
  EXPECT_GT(l.lines.size(), 100u);
  for (const TextLine& line : l.lines) ASSERT_LE(line.rect.width, 400 + kEps);

  // With no space to break at, this text has to go through the breaking between characters for its
  // whole length.
  const std::string oneWord(100000, 'x');
  const TextLayout narrow = layout(oneWord, 20, {0, 0, 50, 300});
  EXPECT_EQ(narrow.quads.size(), oneWord.size());
  EXPECT_EQ(narrow.lines.back().byteEnd, oneWord.size());
}

// Random bytes, sizes, boxes and alignments, the same every run: layout stays finite, its line
// byte ranges tile the text in order, lines fit any box wide enough for one character, and
// measuring agrees with laying out.
TEST_F(LayoutTest, RandomBytesNeverBreakTheLayout) {
  // The standard fixes this generator's output for a given seed. The draws below use plain
  // remainders, because the library distributions may differ between implementations.
  std::mt19937 random(77);
  const std::string_view pieces[] = {"A",
                                     "w",
                                     " ",
                                     "  ",
                                     "\n",
                                     "-",
                                     "\xE2\x98\x85",
                                     "\xC3\xA9",
                                     "\xE2\x80\xA6",
                                     "\t",
                                     "\r",
                                     "\xC2\xA0",
                                     "\xE4\xB8\xAD",
                                     "\xF0\x9F\x98\x80"};
  // Indexed below with a fixed modulus of 6, so the two must change together.
  const float widths[] = {0, 1, 10, 60, 200, 1000};
  float widestAdvance = 0;
  for (char32_t c : font().codepoints()) widestAdvance = std::max(widestAdvance, font().find(c)->advance);

  for (int round = 0; round < 400; ++round) {
    std::string text;
    // Ranges from 0 to 59 pieces; 0 gives the empty text that must produce no lines.
    const int length = static_cast<int>(random() % 60);
    for (int i = 0; i < length; ++i) {
      if (random() % 3 == 0) {
        // About one piece in three is a raw byte, which often leaves malformed UTF-8 next to valid
        // characters.
        text += static_cast<char>(random() % 256);
      } else {
        text += pieces[random() % std::size(pieces)];
      }
    }
    const float size = 1 + static_cast<float>(random() % 100);
    // Braced initialisers are evaluated from left to right, so the draws are made in the same
    // order on each compiler.
    const Rect box{static_cast<float>(random() % 500), static_cast<float>(random() % 500), widths[random() % 6], 80};
    const auto align = kAlignments[random() % 9].align;
    SCOPED_TRACE(testing::Message() << "round " << round << " size " << size << " width " << box.width);

    const TextLayout l = layout(text, size, box, align);
    EXPECT_EQ(l.lines.empty(), text.empty());
    EXPECT_LE(l.quads.size(), decodeUtf8(text).size());
    EXPECT_TRUE(finite(l.bounds));
    for (const GlyphQuad& q : l.quads) ASSERT_TRUE(finite(q.rect));
    // Cursors for the end of the previous line's bytes and quads. The quads must follow on without
    // a gap; the bytes may skip what a break swallows.
    std::size_t byte = 0, quad = 0;
    // The wrap never leaves out more than spaces and newlines.
    for (const TextLine& line : l.lines) {
      ASSERT_LE(byte, line.byteBegin);
      ASSERT_LE(line.byteBegin, line.byteEnd);
      for (char c : std::string_view(text).substr(byte, line.byteBegin - byte)) {
        ASSERT_TRUE(c == ' ' || c == '\t' || c == '\n') << int(c);
      }
      byte = line.byteEnd;
      ASSERT_EQ(line.firstQuad, quad);
      quad += line.quadCount;
      // Narrower boxes are exempt, because a line holds at least one character however little room
      // there is. The factor 1.2 keeps clear of the limit.
      if (box.width >= widestAdvance * font().scaleFor(size) * 1.2f) {
        EXPECT_LE(line.rect.width, box.width + kEps);
      }
    }
    ASSERT_LE(byte, text.size());
    EXPECT_EQ(quad, l.quads.size());
    // A box width of 0 is passed on as well, so measuring must take it as a real width and not as
    // no limit.
    const Vec2 measured = measureText(font(), text, size, box.width);
    EXPECT_NEAR(measured.x, l.bounds.width, kEps);
    EXPECT_NEAR(measured.y, l.bounds.height, kEps);
  }
}

} // namespace
} // namespace rb::engine::test
