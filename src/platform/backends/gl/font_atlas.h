#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace rb::engine {

// The game's font on Debian (fonts-dejavu-core).
inline constexpr const char* kDejaVuSansBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
inline constexpr const char* kDejaVuSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// ROADBRAWL_FONT when it is set and not empty, otherwise DejaVu Sans Bold.
std::filesystem::path defaultFontPath();

struct FontAtlasSettings {
  float pixelHeight = 64; // (atlas px) ascent to descent of the baked glyphs
  // Each glyph is rasterised this many times larger in both directions and box-filtered, which
  // keeps plain coverage sharp when it is drawn larger than pixelHeight and smooth when smaller.
  int oversample = 2;
  // (texels) empty border around each glyph, so that mipmaps down to a quarter of the size do
  // not blend in the neighbours
  int padding = 4;
  int atlasWidth = 1024;     // (texels)
  int maxAtlasHeight = 4096; // (texels) the atlas is cut down to the rows the glyphs take
};

// A baked glyph, in atlas pixels relative to the pen on the baseline, y up.
struct Glyph {
  float advance = 0;
  float left = 0, bottom = 0, right = 0, top = 0;
  // Atlas coordinates of the quad's top-left (u0, v0) and bottom-right (u1, v1) corners. Atlas
  // rows are stored top row first, so v grows downwards through the glyph.
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;

  bool hasQuad() const { return right > left && top > bottom; }
};

// In units of the font size asked for; descent is negative (below the baseline).
struct LineMetrics {
  float ascent = 0;
  float descent = 0;
  float lineGap = 0;

  // From one baseline to the next.
  float lineAdvance() const { return ascent - descent + lineGap; }
};

// A TrueType font baked once into a single-channel coverage atlas (one byte per texel, 0 empty,
// 255 covered; meant for linear filtering) together with the metrics needed to lay text out at
// any size. A font size is the em size, as in a UI text component: at font size 20 the
// font's em square is 20 units tall.
// Baked: printable ASCII, U+00A0-U+00FF and a few symbols (dashes, quotes, ellipsis, stars,
// arrows, U+FFFD), each only if the font has it.
class FontAtlas {
public:
  // Never throws; on failure `error` names the file and says what is wrong with it.
  static std::optional<FontAtlas> load(const std::filesystem::path& file, std::string& error,
                                       const FontAtlasSettings& settings = {});
  // `name` stands for the data in error messages (a file or resource name).
  static std::optional<FontAtlas> fromMemory(std::span<const std::uint8_t> fontData, const std::string& name,
                                             std::string& error, const FontAtlasSettings& settings = {});

  const std::string& name() const { return name_; }

  int width() const { return width_; }
  int height() const { return height_; }
  // width() * height() texels, rows top first.
  std::span<const std::uint8_t> pixels() const { return pixels_; }
  // Once the texels are in a texture only the glyphs' measures are needed: the texels (4 MB at the
  // default size) go, and pixels() is empty from then on.
  void dropPixels() { std::vector<std::uint8_t>().swap(pixels_); }

  // Null when the codepoint was not baked.
  const Glyph* find(char32_t codepoint) const;
  // The glyph drawn for codepoints the atlas lacks: U+FFFD, or '?' when the font has no U+FFFD.
  const Glyph& fallback() const { return glyphs_[fallbackIndex_]; }
  char32_t fallbackCodepoint() const { return codepoints_[fallbackIndex_]; }
  const Glyph& glyphOrFallback(char32_t codepoint) const;
  // The baked codepoints, ascending.
  const std::vector<char32_t>& codepoints() const { return codepoints_; }

  // (atlas px) added to the pen between the two glyphs; 0 for pairs the font does not kern or
  // that were not baked.
  float kerning(char32_t first, char32_t second) const;

  // Font-size units per atlas pixel.
  float scaleFor(float fontSize) const { return fontSize / emPixels_; }
  LineMetrics lineMetrics(float fontSize) const;
  // (atlas px) em size the glyphs were baked at.
  float emPixels() const { return emPixels_; }

private:
  FontAtlas() = default;
  static std::uint64_t pairKey(char32_t first, char32_t second) { return (std::uint64_t{first} << 32) | second; }

  std::string name_;
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::vector<char32_t> codepoints_; // ascending, parallel to glyphs_
  std::vector<Glyph> glyphs_;
  std::size_t fallbackIndex_ = 0;
  std::unordered_map<std::uint64_t, float> kerning_;
  float emPixels_ = 1;
  LineMetrics bakedLine_; // (atlas px)
};

} // namespace rb::engine
