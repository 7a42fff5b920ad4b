/*
 * Turns a TrueType or OpenType font into one coverage bitmap plus the measures needed to lay out
 * text. load() reads the file and hands the bytes to fromMemory(), which checks the table
 * directory before stb_truetype parses anything, picks the codepoints the font has, packs their
 * glyphs, crops the bitmap and records quads and kerning. The codepoint and glyph lists stay
 * parallel and ascending from the first step on, because the lookups at the end are binary
 * searches over them. Baked measures are in atlas pixels and are scaled to a font size only when
 * asked for.
 */
#include "platform/backends/gl/font_atlas.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace rb::engine {
namespace {

// What the game's texts may hold beyond ASCII and Latin-1.
constexpr char32_t kExtraCodepoints[] = {
    0x2013, 0x2014,                 // en and em dash
    0x2018, 0x2019, 0x201C, 0x201D, // curly quotes
    0x2022, 0x2026,                 // bullet, ellipsis
    0x20AC, 0x2122,                 // euro, trade mark
    0x2190, 0x2191, 0x2192, 0x2193, // arrows
    0x2605, 0x2606,                 // black and white star
    0xFFFD,                         // replacement character
};

// The sort order carries over into codepoints_, which is searched by bisection. The two loops skip
// the control codes 0x7F to 0x9F, and the extras all lie above 0xFF, so no codepoint comes up
// twice.
std::vector<char32_t> candidateCodepoints() {
  std::vector<char32_t> result;
  for (char32_t c = 0x20; c <= 0x7E; ++c) result.push_back(c);
  for (char32_t c = 0xA0; c <= 0xFF; ++c) result.push_back(c);
  result.insert(result.end(), std::begin(kExtraCodepoints), std::end(kExtraCodepoints));
  std::sort(result.begin(), result.end());
  return result;
}

// Font files are big-endian. Neither reader checks bounds, so the caller must have made sure that
// the bytes from `at` on exist.
std::uint32_t readU32(std::span<const std::uint8_t> d, std::size_t at) {
  return (std::uint32_t{d[at]} << 24) | (std::uint32_t{d[at + 1]} << 16) | (std::uint32_t{d[at + 2]} << 8) | d[at + 3];
}
std::uint16_t readU16(std::span<const std::uint8_t> d, std::size_t at) {
  return static_cast<std::uint16_t>((d[at] << 8) | d[at + 1]);
}

struct TableSpan {
  std::size_t offset = 0, length = 0;
  bool found = false;
};

// stb_truetype trusts the font's table directory and the sizes of the fixed tables it reads, so
// a truncated or foreign file would send it past the end of the data. Returns the problem, or
// an empty string.
std::string checkTableDirectory(std::span<const std::uint8_t> d, std::size_t fontOffset) {
  if (fontOffset + 12 > d.size()) return "the font header is cut short";
  const std::uint32_t version = readU32(d, fontOffset);
  if (version != 0x00010000 && version != 0x74727565 /* true */ && version != 0x4F54544F /* OTTO */) {
    return "it is not a TrueType or OpenType font";
  }
  const std::size_t tableCount = readU16(d, fontOffset + 4);
  // The header takes 12 bytes and each directory record 16: a font with 15 tables needs 12 + 240 =
  // 252 bytes from fontOffset on. The record reads below rely on this.
  if (fontOffset + 12 + tableCount * 16 > d.size()) return "its table directory is cut short";

  auto table = [&](const char* tag) {
    TableSpan span;
    for (std::size_t i = 0; i < tableCount; ++i) {
      const std::size_t record = fontOffset + 12 + i * 16;
      if (std::equal(tag, tag + 4, d.begin() + static_cast<std::ptrdiff_t>(record))) {
        span = {readU32(d, record + 8), readU32(d, record + 12), true};
      }
    }
    return span;
  };
  // This has to pass before any table's content is read, since the reads below follow the offsets
  // given here. Offsets count from the start of the data, not from fontOffset. The sum is 64 bits
  // wide because in 32 bits an offset of 0xFFFFFFF0 plus a length of 0x20 would wrap to 0x10 and
  // pass.
  for (std::size_t i = 0; i < tableCount; ++i) {
    const std::size_t record = fontOffset + 12 + i * 16;
    const std::uint64_t end = std::uint64_t{readU32(d, record + 8)} + readU32(d, record + 12);
    if (end > d.size()) return "a table lies past the end of the file (is it truncated?)";
  }
  struct Required {
    const char* tag;
    std::size_t minLength;
  };
  // The minimum lengths also cover the two counts read below: bytes 2 and 3 of 'cmap', bytes 34
  // and 35 of 'hhea'.
  for (const Required& r :
       {Required{"cmap", 4}, Required{"head", 54}, Required{"hhea", 36}, Required{"hmtx", 4}, Required{"maxp", 6}}) {
    const TableSpan span = table(r.tag);
    if (!span.found) return std::string("it has no '") + r.tag + "' table";
    if (span.length < r.minLength) return std::string("its '") + r.tag + "' table is too short";
  }
  const TableSpan cmap = table("cmap");
  // A 4-byte header, then 8 bytes per encoding record: 3 records need 28 bytes.
  if (cmap.length < 4 + std::size_t{readU16(d, cmap.offset + 2)} * 8) return "its 'cmap' table is too short";
  const TableSpan hhea = table("hhea");
  const std::size_t metricsCount = readU16(d, hhea.offset + 34);
  if (table("hmtx").length < metricsCount * 4) return "its 'hmtx' table is too short";
  return {};
}

std::string describe(const std::string& name, const std::string& problem) { return "font '" + name + "': " + problem; }

} // namespace

std::filesystem::path defaultFontPath() {
  const char* chosen = std::getenv("ROADBRAWL_FONT");
  if (chosen != nullptr && *chosen != '\0') return chosen;
  return kDejaVuSansBoldPath;
}

std::optional<FontAtlas> FontAtlas::load(const std::filesystem::path& file, std::string& error,
                                         const FontAtlasSettings& settings) {
  const std::string name = file.string();
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    error = describe(name, "the file does not exist");
    return std::nullopt;
  }
  // Opening a directory as a stream can succeed on Linux, so it is ruled out first to give a clear
  // message.
  if (std::filesystem::is_directory(file, ec)) {
    error = describe(name, "it is a directory, not a font file");
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = describe(name, "the file cannot be opened for reading");
    return std::nullopt;
  }
  std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) {
    error = describe(name, "reading the file failed");
    return std::nullopt;
  }
  return fromMemory(data, name, error, settings);
}

std::optional<FontAtlas> FontAtlas::fromMemory(std::span<const std::uint8_t> fontData, const std::string& name,
                                               std::string& error, const FontAtlasSettings& settings) {
  auto fail = [&](const std::string& problem) {
    error = describe(name, problem);
    return std::nullopt;
  };
  if (fontData.empty()) return fail("the file is empty");
  // Written as !(x > 0) so that a NaN height is refused too.
  if (!(settings.pixelHeight > 0) || settings.oversample < 1 || settings.padding < 0 || settings.atlasWidth < 1 ||
      settings.maxAtlasHeight < 1) {
    return fail("the atlas settings are out of range");
  }

  // Everything stb needs from the data is taken out before this returns, so it is not kept.
  const unsigned char* data = fontData.data();
  // A font collection keeps the offset of its first font in bytes 12 to 15, so it needs 16 bytes
  // before stb may look that offset up.
  if (fontData.size() < 12 || (readU32(fontData, 0) == 0x74746366 /* ttcf */ && fontData.size() < 16)) {
    return fail("the file is too short to be a font");
  }
  const int fontOffset = stbtt_GetFontOffsetForIndex(data, 0);
  if (fontOffset < 0) return fail("it is not a TrueType or OpenType font");
  if (std::string problem = checkTableDirectory(fontData, static_cast<std::size_t>(fontOffset)); !problem.empty()) {
    return fail(problem);
  }
  stbtt_fontinfo info;
  if (stbtt_InitFont(&info, data, fontOffset) == 0) return fail("stb_truetype cannot read it");

  FontAtlas atlas;
  atlas.name_ = name;
  std::vector<int> glyphIndices;
  for (char32_t c : candidateCodepoints()) {
    const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(c));
    // Index 0 is the font's missing-glyph box. Leaving it out lets find() return null for such a
    // codepoint, and glyphIndices stays parallel to codepoints_.
    if (index > 0) {
      atlas.codepoints_.push_back(c);
      glyphIndices.push_back(index);
    }
  }
  const auto has = [&](char32_t c) {
    return std::binary_search(atlas.codepoints_.begin(), atlas.codepoints_.end(), c);
  };
  if (!has(U'?') && !has(0xFFFD)) {
    return fail("it has neither '?' nor U+FFFD, so missing characters could not be shown");
  }

  const float scale = stbtt_ScaleForPixelHeight(&info, settings.pixelHeight);
  // The scale makes ascent to descent pixelHeight tall, while font sizes mean the em square. With
  // 2000 units per em and 2500 from ascent to descent, a height of 64 gives a scale of 0.0256 and
  // an em of 51.2 atlas pixels.
  atlas.emPixels_ = scale / stbtt_ScaleForMappingEmToPixels(&info, 1);
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  atlas.bakedLine_ = {ascent * scale, descent * scale, lineGap * scale};

  std::vector<int> packCodepoints(atlas.codepoints_.begin(), atlas.codepoints_.end());
  std::vector<stbtt_packedchar> packed(packCodepoints.size());
  const int width = settings.atlasWidth;
  std::vector<std::uint8_t> canvas(static_cast<std::size_t>(width) * static_cast<std::size_t>(settings.maxAtlasHeight));
  stbtt_pack_context context;
  if (stbtt_PackBegin(&context, canvas.data(), width, settings.maxAtlasHeight, 0, settings.padding, nullptr) == 0) {
    return fail("out of memory while baking the atlas");
  }
  const auto oversample = static_cast<unsigned>(settings.oversample);
  stbtt_PackSetOversampling(&context, oversample, oversample);
  stbtt_pack_range range{};
  // A positive size means ascent to descent, the same measure as `scale` above, so glyphs, line
  // metrics and kerning agree. The range only points at packCodepoints and packed, which must
  // outlive the packing call.
  range.font_size = settings.pixelHeight;
  range.array_of_unicode_codepoints = packCodepoints.data();
  range.num_chars = static_cast<int>(packCodepoints.size());
  range.chardata_for_range = packed.data();
  const bool fitted = stbtt_PackFontRanges(&context, data, 0, &range, 1) != 0;
  // Ends the packing before the result is looked at, so that the packer's memory is released on
  // failure too.
  stbtt_PackEnd(&context);
  if (!fitted) {
    return fail("its glyphs do not fit in a " + std::to_string(width) + " x " +
                std::to_string(settings.maxAtlasHeight) + " atlas");
  }

  // The packer fills the canvas from the top, so the rows below the lowest glyph are empty.
  int usedRows = 1;
  for (const stbtt_packedchar& p : packed) usedRows = std::max(usedRows, p.y1 + settings.padding);
  atlas.width_ = width;
  // The height must be final before the texture coordinates are worked out, as they are divided by
  // it. With the lowest glyph ending at row 700 and a padding of 4, 704 rows stay; cutting the
  // tail leaves the rows above untouched.
  atlas.height_ = std::min(usedRows, settings.maxAtlasHeight);
  canvas.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(atlas.height_));
  atlas.pixels_ = std::move(canvas);

  const float w = static_cast<float>(atlas.width_), h = static_cast<float>(atlas.height_);
  for (std::size_t i = 0; i < packed.size(); ++i) {
    const stbtt_packedchar& p = packed[i];
    // The packer gives even a space a texel of filter border; a glyph without ink needs no quad.
    if (stbtt_IsGlyphEmpty(&info, glyphIndices[i]) != 0) {
      // The zero extents make hasQuad() false, while the advance still moves the pen.
      atlas.glyphs_.push_back({.advance = p.xadvance});
    } else {
      // stb measures y downwards from the baseline and Glyph upwards, so the offsets swap places
      // and change sign: yoff -40 and yoff2 5 become top 40 and bottom -5. Offsets are in
      // unenlarged pixels but x0 to y1 in oversampled texels, so at an oversampling of 2 a quad 20
      // wide covers 40 texels.
      atlas.glyphs_.push_back({p.xadvance, p.xoff, -p.yoff2, p.xoff2, -p.yoff, p.x0 / w, p.y0 / h, p.x1 / w, p.y1 / h});
    }
  }
  // Only right for a codepoint that was baked; the check for '?' or U+FFFD above guarantees that
  // for the fallback.
  const auto indexOf = [&](char32_t c) {
    return static_cast<std::size_t>(std::lower_bound(atlas.codepoints_.begin(), atlas.codepoints_.end(), c) -
                                    atlas.codepoints_.begin());
  };
  atlas.fallbackIndex_ = has(0xFFFD) ? indexOf(0xFFFD) : indexOf(U'?');

  // Kerning depends on the order of the pair, so both orders are asked for. Only non-zero values
  // are stored, and kerning() reads a missing key as 0.
  for (std::size_t a = 0; a < glyphIndices.size(); ++a) {
    for (std::size_t b = 0; b < glyphIndices.size(); ++b) {
      const int kern = stbtt_GetGlyphKernAdvance(&info, glyphIndices[a], glyphIndices[b]);
      if (kern != 0) atlas.kerning_[pairKey(atlas.codepoints_[a], atlas.codepoints_[b])] = kern * scale;
    }
  }
  return atlas;
}

const Glyph* FontAtlas::find(char32_t codepoint) const {
  const auto it = std::lower_bound(codepoints_.begin(), codepoints_.end(), codepoint);
  // lower_bound stops at the next higher codepoint when the one asked for is absent, hence the
  // second test.
  if (it == codepoints_.end() || *it != codepoint) return nullptr;
  return &glyphs_[static_cast<std::size_t>(it - codepoints_.begin())];
}

const Glyph& FontAtlas::glyphOrFallback(char32_t codepoint) const {
  const Glyph* glyph = find(codepoint);
  return glyph != nullptr ? *glyph : fallback();
}

float FontAtlas::kerning(char32_t first, char32_t second) const {
  if (kerning_.empty()) return 0;
  const auto it = kerning_.find(pairKey(first, second));
  return it != kerning_.end() ? it->second : 0;
}

LineMetrics FontAtlas::lineMetrics(float fontSize) const {
  // With the em of 51.2 from above, size 20 gives a factor of 0.390625, which turns a baked ascent
  // of 51.2 into 20 and a descent of -12.8 into -5.
  const float s = scaleFor(fontSize);
  return {bakedLine_.ascent * s, bakedLine_.descent * s, bakedLine_.lineGap * s};
}

} // namespace rb::engine
