/*
 * Bakes TrueType data into a FontAtlas and checks the result from several sides: which characters
 * it holds, its metrics, where each glyph's ink lies, kerning, fallback and the errors for input
 * that is no usable font. Tests of the real fonts load from a path and run once per DejaVu file,
 * while the finer atlas checks share the font their fixture provides. Broken fonts are made by
 * cutting or replacing the bytes of a real one, either written into a temporary directory or
 * passed straight from memory. A failed load has to return an empty optional and put the path or
 * given name into `error`. The last part swaps an environment variable to see which font path is
 * chosen.
 */
#include "text_test_support.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace rb::engine::test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_view_literals;

// A file that can't be opened gives an empty string, not an error, so a caller that needs the
// bytes has to check. The stream buffer iterators keep whitespace, which formatted reading would
// skip.
std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A fresh directory per test, removed afterwards.
class FontFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps test processes running at once apart. A parameterised test's name holds
    // a slash ("FailsWithAMessageNamingTheFile/Missing"), so the path can be two levels deep and
    // needs create_directories.
    dir_ = fs::temp_directory_path() / ("rb_text_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left if it died before TearDown.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
};

// ----- the real fonts -----

class RealFontTest : public ::testing::TestWithParam<const char*> {};

TEST_P(RealFontTest, BakesTheGameCharactersIntoOneAtlas) {
  std::string error;
  const auto font = FontAtlas::load(GetParam(), error);
  ASSERT_TRUE(font.has_value()) << error;
  EXPECT_EQ(font->name(), GetParam());
  EXPECT_EQ(font->width(), 1024);
  EXPECT_GT(font->height(), 0);
  EXPECT_LE(font->height(), 4096);
  // One byte of coverage per texel; the factors are widened before they are multiplied.
  EXPECT_EQ(font->pixels().size(), static_cast<std::size_t>(font->width()) * static_cast<std::size_t>(font->height()));

  std::vector<char32_t> wanted;
  for (char32_t c = 0x20; c <= 0x7E; ++c) wanted.push_back(c);
  for (char32_t c = 0xA0; c <= 0xFF; ++c) wanted.push_back(c);
  // En dash, em dash, ellipsis, black star and the replacement character, on top of printable
  // ASCII and the upper half of Latin-1: 95 + 96 + 5 = 196 characters.
  wanted.insert(wanted.end(), {0x2013, 0x2014, 0x2026, 0x2605, 0xFFFD});
  for (char32_t c : wanted) EXPECT_NE(font->find(c), nullptr) << "U+" << std::hex << static_cast<unsigned>(c);
  EXPECT_EQ(font->fallbackCodepoint(), char32_t{0xFFFD});
}

TEST_P(RealFontTest, FontSizeIsTheEmSize) {
  std::string error;
  const auto font = FontAtlas::load(GetParam(), error);
  ASSERT_TRUE(font.has_value()) << error;
  // DejaVu's capitals are 0.73 em tall; the quad adds a texel or two of filter border.
  const Glyph& h = *font->find(U'H');
  // Glyph edges are in baked units with y pointing up; scaleFor turns them into pixels at size
  // 100. Capitals of 0.73 em give about 73, and the border accounts for the room up to 78. Were
  // the size taken as ascent to descent (1.17 em), they would come to only about 62.
  const float capHeight = (h.top - h.bottom) * font->scaleFor(100);
  EXPECT_GT(capHeight, 72);
  EXPECT_LT(capHeight, 78);
  // DejaVu reaches above and below its em square (ascent 0.93, descent 0.24).
  const LineMetrics line = font->lineMetrics(100);
  EXPECT_NEAR(line.ascent, 92.8f, 0.5f);
  EXPECT_NEAR(line.descent, -23.6f, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(DejaVu, RealFontTest, ::testing::Values(kDejaVuSansBoldPath, kDejaVuSansPath));

class FontAtlasTest : public TextTest {};

TEST_F(FontAtlasTest, LineMetricsScaleWithTheFontSize) {
  const LineMetrics unit = font().lineMetrics(1);
  // The tolerances grow with the size, so that rounding is judged relative to the value.
  for (float size : {10.0f, 26.0f, 44.0f, 88.0f}) {
    const LineMetrics m = font().lineMetrics(size);
    EXPECT_NEAR(m.ascent, unit.ascent * size, 1e-3f * size) << size;
    EXPECT_NEAR(m.descent, unit.descent * size, 1e-3f * size) << size;
    EXPECT_NEAR(m.lineAdvance(), unit.lineAdvance() * size, 1e-3f * size) << size;
    EXPECT_NEAR(font().scaleFor(size), font().scaleFor(1) * size, 1e-6f * size) << size;
  }
  EXPECT_GT(unit.ascent, 0);
  EXPECT_LT(unit.descent, 0);
}

// Each glyph's atlas area is its quad at the oversampled resolution, lies inside the atlas, holds
// ink when the glyph has any, and overlaps no other glyph; no ink lies outside the glyph areas.
TEST_F(FontAtlasTest, GlyphAreasMatchTheirQuadsAndHoldTheirInk) {
  const int w = font().width(), h = font().height();
  const auto pixels = font().pixels();
  // For each texel, the index in codepoints() of the glyph that claimed it, or -1 while nobody
  // has.
  std::vector<int> owner(pixels.size(), -1);
  for (std::size_t i = 0; i < font().codepoints().size(); ++i) {
    const char32_t c = font().codepoints()[i];
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<unsigned>(c));
    const Glyph& g = *font().find(c);
    // A glyph without a quad claims no texels, so ink baked for it would show up as stray below.
    if (!g.hasQuad()) continue;
    // These are assertions rather than expectations because the texel loops index `pixels` and
    // `owner` with them: coordinates within 0..1 keep every index in range.
    ASSERT_GE(g.u0, 0.0f);
    ASSERT_LT(g.u0, g.u1);
    ASSERT_LE(g.u1, 1.0f);
    ASSERT_GE(g.v0, 0.0f);
    ASSERT_LT(g.v0, g.v1);
    ASSERT_LE(g.v1, 1.0f);
    // Two texels per quad unit each way: a quad 10 wide covers 20 texels, a u span of 20/1024 in
    // an atlas 1024 wide.
    EXPECT_NEAR((g.u1 - g.u0) * static_cast<float>(w), (g.right - g.left) * 2, 0.01f);
    EXPECT_NEAR((g.v1 - g.v0) * static_cast<float>(h), (g.top - g.bottom) * 2, 0.01f);

    // Rounded, since u * width may land just below the whole texel and truncating would shift the
    // area by one. x1 and y1 are exclusive, so glyphs may touch without overlapping.
    const int x0 = static_cast<int>(std::lround(g.u0 * static_cast<float>(w)));
    const int x1 = static_cast<int>(std::lround(g.u1 * static_cast<float>(w)));
    const int y0 = static_cast<int>(std::lround(g.v0 * static_cast<float>(h)));
    const int y1 = static_cast<int>(std::lround(g.v1 * static_cast<float>(h)));
    int ink = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
        ASSERT_EQ(owner[at], -1) << "overlaps glyph " << owner[at];
        owner[at] = static_cast<int>(i);
        ink += pixels[at];
      }
    }
    EXPECT_GT(ink, 0);
  }
  std::size_t strayInk = 0;
  for (std::size_t at = 0; at < pixels.size(); ++at) strayInk += (owner[at] == -1 && pixels[at] != 0) ? 1 : 0;
  EXPECT_EQ(strayInk, 0u);
}

TEST_F(FontAtlasTest, MissingCharactersFallBackToTheReplacementGlyph) {
  for (char32_t c : {char32_t{0x4E2D}, char32_t{0x1F600}, char32_t{0x0416}}) {
    EXPECT_EQ(font().find(c), nullptr);
    // Compares addresses: the fallback is the one stored glyph, not a copy.
    EXPECT_EQ(&font().glyphOrFallback(c), &font().fallback());
  }
  EXPECT_EQ(&font().glyphOrFallback(U'A'), font().find(U'A'));
  EXPECT_TRUE(font().fallback().hasQuad());
  // A space is present but draws nothing; its advance alone moves the pen.
  EXPECT_FALSE(font().find(U' ')->hasQuad());
  EXPECT_GT(font().find(U' ')->advance, 0);
}

TEST_F(FontAtlasTest, KernsThePairsTheFontKerns) {
  EXPECT_LT(font().kerning(U'A', U'V'), 0);
  EXPECT_LT(font().kerning(U'T', U'o'), 0);
  // A character the atlas lacks kerns with nothing, on either side of the pair.
  EXPECT_EQ(font().kerning(U'A', 0x4E2D), 0);
  EXPECT_EQ(font().kerning(0x4E2D, U'A'), 0);
}

// ----- files that are not fonts -----

struct BadFontCase {
  const char* name;
  std::string (*contents)(const std::string& realFont); // null: no file at all
  // Text that must occur somewhere in the error message.
  const char* problem;
};

// The cuts follow the TrueType layout, a 12-byte header and then 16 bytes per table record. 11
// bytes miss the header by one; 40 hold the header, one record and 12 bytes of the second; half
// the file keeps the directory but loses table data. NoTables is a whole header whose table count
// is zero. The PNG bytes need the sv suffix, as a plain literal would end at its first zero.
const BadFontCase kBadFonts[] = {
    {"Missing", nullptr, "does not exist"},
    {"Empty", [](const std::string&) { return std::string(); }, "empty"},
    {"TooShort", [](const std::string& real) { return real.substr(0, 11); }, "too short"},
    {"Text", [](const std::string&) { return std::string("ROAD BRAWL\nthis is a note, not a font\n"); },
     "not a TrueType"},
    {"Png", [](const std::string&) { return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10"sv); },
     "not a TrueType"},
    {"TruncatedDirectory", [](const std::string& real) { return real.substr(0, 40); }, "table directory is cut short"},
    {"Truncated", [](const std::string& real) { return real.substr(0, real.size() / 2); }, "past the end"},
    {"NoTables", [](const std::string& real) { return real.substr(0, 4) + std::string(8, '\0'); },
     "has no 'cmap' table"},
};

// GoogleTest finds this by overload and prints the case's name instead of the struct's raw bytes.
void PrintTo(const BadFontCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BadFontTest : public FontFileTest, public ::testing::WithParamInterface<BadFontCase> {};

TEST_P(BadFontTest, FailsWithAMessageNamingTheFile) {
  const fs::path file = dir_ / "HudFont.ttf";
  if (GetParam().contents != nullptr) writeBytes(file, GetParam().contents(readBytes(kDejaVuSansBoldPath)));
  std::string error;
  EXPECT_FALSE(FontAtlas::load(file, error).has_value());
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().problem), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Files, BadFontTest, ::testing::ValuesIn(kBadFonts),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(FontFileTest, ADirectoryIsNotAFont) {
  std::string error;
  EXPECT_FALSE(FontAtlas::load(dir_, error).has_value());
  EXPECT_NE(error.find(dir_.string()), std::string::npos) << error;
  EXPECT_NE(error.find("directory"), std::string::npos) << error;
}

// Cut anywhere, the font is either refused with its name or (cut only after its last table) still
// baked; the library never gets to read past the end of the data.
TEST(FontAtlasData, TruncationsAreRefusedOrHarmless) {
  const std::string real = readBytes(kDejaVuSansBoldPath);
  ASSERT_FALSE(real.empty());
  // A fixed seed repeats the same cuts on each run, so a failure can be reproduced.
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::size_t> cut(0, real.size());
  for (int round = 0; round < 40; ++round) {
    // The first round drops just the last byte; the others may cut anywhere, from no bytes at all
    // to the whole font.
    const std::size_t size = round == 0 ? real.size() - 1 : cut(random);
    // Copies only the kept bytes, so a read past the cut leaves the vector instead of quietly
    // finding the rest of the font.
    const std::vector<std::uint8_t> bytes(real.begin(), real.begin() + static_cast<std::ptrdiff_t>(size));
    std::string error;
    const auto font = FontAtlas::fromMemory(bytes, "cut.ttf", error);
    if (!font) {
      EXPECT_NE(error.find("cut.ttf"), std::string::npos) << error;
    }
    // Less than half the file can't hold all the tables and must fail; from half upwards either
    // outcome is accepted.
    if (size < real.size() / 2) {
      EXPECT_FALSE(font.has_value()) << size;
    }
  }
}

// ----- where the font comes from -----

// Sets or clears an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied at once, because setenv may invalidate the pointer getenv returned. A null `value`
    // clears the variable.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // A copy would put the old value back a second time, at the wrong moment.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
  // Not copied: the name has to outlive this object, as a string literal does.
  const char* name_;
  // Empty when the variable was unset, which differs from being set to an empty string.
  std::optional<std::string> old_;
};

TEST(DefaultFontPath, IsDejaVuSansBoldUnlessTheEnvironmentNamesAnother) {
  {
    ScopedEnv env("ROADBRAWL_FONT", nullptr);
    EXPECT_EQ(defaultFontPath(), fs::path(kDejaVuSansBoldPath));
  }
  {
    // A variable set to nothing counts as unset. Each block restores the environment before the
    // next begins.
    ScopedEnv env("ROADBRAWL_FONT", "");
    EXPECT_EQ(defaultFontPath(), fs::path(kDejaVuSansBoldPath));
  }
  {
    ScopedEnv env("ROADBRAWL_FONT", "/opt/fonts/Other.ttf");
    EXPECT_EQ(defaultFontPath(), fs::path("/opt/fonts/Other.ttf"));
  }
}

} // namespace
} // namespace rb::engine::test
