#pragma once

#include "platform/backends/gl/font_atlas.h"
#include "platform/engine/math.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_types.h"

#include <cstddef>
#include <limits>
#include <string_view>
#include <vector>

namespace rb::engine {

// One glyph to draw.
struct GlyphQuad {
  Rect rect; // canvas units, origin bottom left, y up
  // Atlas coordinates of rect's top-left (u0, v0) and bottom-right (u1, v1) corners, as in Glyph.
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  char32_t codepoint = 0; // the character of the text; one the atlas lacks is drawn with its fallback glyph
};

struct TextLine {
  // From the pen's start to the advance of the last character that is not a space, and from the
  // line's descent to its ascent (canvas units).
  Rect rect;
  std::size_t byteBegin = 0, byteEnd = 0; // this line's part of the text, trailing spaces left out
  std::size_t firstQuad = 0, quadCount = 0;
  float baseline = 0; // (canvas units)
};

struct TextLayout {
  std::vector<GlyphQuad> quads;
  std::vector<TextLine> lines;
  // The block of lines: as wide as the widest line, from the first line's ascent to the last
  // one's descent. Without lines, a point placed by the alignment.
  Rect bounds;
};

// Lays text out as a UI text component shows it:
// - the text is UTF-8; a malformed sequence counts as one U+FFFD (see decodeUtf8);
// - '\n' starts a new line; '\r', other control characters, soft hyphens and zero-width joiners
//   take no room; a tab is as wide as a space;
// - lines wrap at box.width: after a run of spaces (which the break swallows) or after a hyphen
//   or dash inside a word. A word wider than the box is broken between two characters, so that
//   no line is wider than the box, unless one character alone is;
// - the lines are aligned one by one inside the box horizontally, and as a block vertically;
//   a block taller than the box overflows it, above and below as the alignment has it;
// - characters the atlas lacks are drawn with its fallback glyph (U+FFFD or '?');
// - empty text, and a font size that is not positive, give no lines and no quads.
// fontSize is the em size (see FontAtlas), in the units of the box: canvas units, or screen
// pixels when both are scaled to the screen.
TextLayout layoutText(const FontAtlas& font, std::string_view utf8, float fontSize, Rect box, TextAlignment align);

// The size of the block layoutText makes when its lines wrap at maxWidth.
Vec2 measureText(const FontAtlas& font, std::string_view utf8, float fontSize,
                 float maxWidth = std::numeric_limits<float>::infinity());

// Every malformed sequence (a stray or missing continuation byte, an overlong form, a surrogate,
// a value past U+10FFFF) becomes one U+FFFD covering its longest valid-looking prefix, or one
// byte, in the way the Unicode standard recommends.
std::vector<char32_t> decodeUtf8(std::string_view utf8);

} // namespace rb::engine
