#include "platform/backends/gl/text_layout.h"

#include <algorithm>
#include <cmath>

namespace rb::engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
// Float sums of advances may land a hair past a width they match exactly.
constexpr float kWrapSlack = 1e-3f; // (canvas units)

// Decodes the character at `pos` and moves past it.
char32_t decodeNext(std::string_view s, std::size_t& pos) {
  const unsigned char b0 = static_cast<unsigned char>(s[pos++]);
  if (b0 < 0x80) return b0;
  int more = 0;
  char32_t cp = 0;
  // The range of the second byte excludes overlong forms, surrogates and values past U+10FFFF.
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    more = 1;
    cp = b0 & 0x1Fu;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    more = 2;
    cp = b0 & 0x0Fu;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    more = 3;
    cp = b0 & 0x07u;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return kReplacement;
  }
  for (int k = 0; k < more; ++k) {
    if (pos >= s.size()) return kReplacement;
    const unsigned char b = static_cast<unsigned char>(s[pos]);
    if (b < lo || b > hi) return kReplacement;
    lo = 0x80;
    hi = 0xBF;
    cp = (cp << 6) | (b & 0x3Fu);
    ++pos;
  }
  return cp;
}

enum class Kind {
  Glyph,      // drawn; a wrap may come before it
  Space,      // a wrap may replace it
  BreakAfter, // a hyphen or dash: a wrap may follow it inside a word
  Invisible,  // takes no room
  Newline,
};

Kind kindOf(char32_t c) {
  if (c == U'\n') return Kind::Newline;
  if (c == U' ' || c == U'\t' || c == 0x200B) return Kind::Space;
  if (c == U'-' || c == 0x2013 || c == 0x2014) return Kind::BreakAfter;
  if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xAD || c == 0x200C || c == 0x200D || c == 0x2060 || c == 0xFEFF) {
    return Kind::Invisible;
  }
  return Kind::Glyph;
}

struct Item {
  char32_t codepoint = 0;
  char32_t drawn = 0;           // the atlas glyph used; 0 for none
  const Glyph* glyph = nullptr; // null for none
  Kind kind = Kind::Glyph;
  std::size_t byteBegin = 0, byteEnd = 0;
};

std::vector<Item> itemsOf(const FontAtlas& font, std::string_view text) {
  std::vector<Item> items;
  items.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    Item item;
    item.byteBegin = pos;
    item.codepoint = decodeNext(text, pos);
    item.byteEnd = pos;
    item.kind = kindOf(item.codepoint);
    if (item.kind == Kind::Glyph || item.kind == Kind::BreakAfter) {
      item.glyph = font.find(item.codepoint);
      item.drawn = item.codepoint;
      if (item.glyph == nullptr) {
        item.glyph = &font.fallback();
        item.drawn = font.fallbackCodepoint();
      }
    } else if (item.kind == Kind::Space && item.codepoint != 0x200B) {
      item.glyph = font.find(U' ');
      item.drawn = item.glyph != nullptr ? U' ' : 0;
    }
    items.push_back(item);
  }
  return items;
}

// Walks a line's items keeping the pen position, so that breaking and placing add up the same.
class Pen {
public:
  Pen(const FontAtlas& font, float scale) : font_(font), scale_(scale) {}

  // Where the item's glyph starts, and the pen after it.
  float stepStart(const Item& item) const {
    if (item.glyph == nullptr) return x_;
    return prev_ != 0 ? x_ + font_.kerning(prev_, item.drawn) * scale_ : x_;
  }
  float stepEnd(const Item& item) const {
    return item.glyph == nullptr ? x_ : stepStart(item) + item.glyph->advance * scale_;
  }
  void advance(const Item& item) {
    if (item.glyph == nullptr) return;
    x_ = stepEnd(item);
    prev_ = item.drawn;
  }
  float x() const { return x_; }

private:
  const FontAtlas& font_;
  float scale_;
  float x_ = 0;
  char32_t prev_ = 0;
};

struct LineRange {
  std::size_t begin = 0, end = 0; // items; end leaves out trailing spaces
  float width = 0;                // (canvas units)
};

std::size_t trailingSpacesStart(const std::vector<Item>& items, std::size_t begin, std::size_t end) {
  while (end > begin && items[end - 1].kind == Kind::Space) --end;
  return end;
}

// Greedy wrapping of the paragraph [begin, end), which holds no newline. Each wrap rescans only
// the word it moved to the next line, so long texts stay linear.
void breakParagraph(const FontAtlas& font, const std::vector<Item>& items, std::size_t begin, std::size_t end,
                    float scale, float maxWidth, std::vector<LineRange>& lines) {
  std::size_t lineStart = begin;
  while (true) {
    Pen pen(font, scale);
    float widthToLastGlyph = 0;
    std::size_t breakEnd = lineStart; // the last wrap opportunity: the line would end before it
    float breakWidth = 0;
    std::size_t i = lineStart;
    bool wrapped = false;
    for (; i < end; ++i) {
      const Item& item = items[i];
      const bool afterGlyph = i > lineStart && items[i - 1].kind != Kind::Space;
      if (item.kind == Kind::Space) {
        if (afterGlyph) {
          breakEnd = i;
          breakWidth = widthToLastGlyph;
        }
        pen.advance(item);
        continue;
      }
      // i > lineStart: a line holds at least one character, however narrow the box.
      if (item.glyph != nullptr && i > lineStart && pen.stepEnd(item) > maxWidth + kWrapSlack) {
        if (breakEnd > lineStart) {
          lines.push_back({lineStart, breakEnd, breakWidth});
          i = breakEnd;
        } else {
          lines.push_back({lineStart, i, widthToLastGlyph});
        }
        wrapped = true;
        break;
      }
      pen.advance(item);
      if (item.glyph != nullptr) widthToLastGlyph = pen.x();
      if (item.kind == Kind::BreakAfter && afterGlyph) {
        breakEnd = i + 1;
        breakWidth = widthToLastGlyph;
      }
    }
    if (!wrapped) {
      lines.push_back({lineStart, trailingSpacesStart(items, lineStart, end), widthToLastGlyph});
      return;
    }
    // A glyph made the wrap, so the skipped spaces are followed by one.
    while (items[i].kind == Kind::Space) ++i;
    lineStart = i;
  }
}

std::vector<LineRange> breakLines(const FontAtlas& font, const std::vector<Item>& items, float scale, float maxWidth) {
  std::vector<LineRange> lines;
  std::size_t paragraph = 0;
  for (std::size_t i = 0; i <= items.size(); ++i) {
    if (i == items.size() || items[i].kind == Kind::Newline) {
      breakParagraph(font, items, paragraph, i, scale, maxWidth, lines);
      paragraph = i + 1;
    }
  }
  return lines;
}

float horizontalFraction(TextAlignment align) {
  switch (align) {
  case TextAlignment::UpperLeft:
  case TextAlignment::MiddleLeft:
  case TextAlignment::LowerLeft: return 0;
  case TextAlignment::UpperCenter:
  case TextAlignment::MiddleCenter:
  case TextAlignment::LowerCenter: return 0.5f;
  case TextAlignment::UpperRight:
  case TextAlignment::MiddleRight:
  case TextAlignment::LowerRight: return 1;
  }
  return 0;
}

// 1 puts the block's top on the box's top, 0 its bottom on the box's bottom.
float verticalFraction(TextAlignment align) {
  switch (align) {
  case TextAlignment::UpperLeft:
  case TextAlignment::UpperCenter:
  case TextAlignment::UpperRight: return 1;
  case TextAlignment::MiddleLeft:
  case TextAlignment::MiddleCenter:
  case TextAlignment::MiddleRight: return 0.5f;
  case TextAlignment::LowerLeft:
  case TextAlignment::LowerCenter:
  case TextAlignment::LowerRight: return 0;
  }
  return 1;
}

// Where a span of `size` starts inside [start, start + room]; exact at 0 even for an endless room.
float place(float start, float room, float size, float fraction) {
  return fraction == 0 ? start : start + (room - size) * fraction;
}

float blockHeight(const LineMetrics& m, std::size_t lineCount) {
  if (lineCount == 0) return 0;
  return m.ascent - m.descent + static_cast<float>(lineCount - 1) * m.lineAdvance();
}

bool usableSize(float fontSize) { return fontSize > 0 && std::isfinite(fontSize); }

} // namespace

std::vector<char32_t> decodeUtf8(std::string_view utf8) {
  std::vector<char32_t> result;
  for (std::size_t pos = 0; pos < utf8.size();) result.push_back(decodeNext(utf8, pos));
  return result;
}

TextLayout layoutText(const FontAtlas& font, std::string_view utf8, float fontSize, Rect box, TextAlignment align) {
  const float fx = horizontalFraction(align);
  const float fy = verticalFraction(align);
  TextLayout layout;
  layout.bounds = {place(box.x, box.width, 0, fx), place(box.y, box.height, 0, fy), 0, 0};
  if (utf8.empty() || !usableSize(fontSize)) return layout;

  const float scale = font.scaleFor(fontSize);
  const std::vector<Item> items = itemsOf(font, utf8);
  const std::vector<LineRange> ranges = breakLines(font, items, scale, box.width);
  const LineMetrics metrics = font.lineMetrics(fontSize);
  const float height = blockHeight(metrics, ranges.size());
  const float top = place(box.y, box.height, height, fy) + height;

  float left = std::numeric_limits<float>::infinity();
  float right = -left;
  for (std::size_t k = 0; k < ranges.size(); ++k) {
    const LineRange& range = ranges[k];
    TextLine line;
    line.baseline = top - metrics.ascent - static_cast<float>(k) * metrics.lineAdvance();
    line.rect = {place(box.x, box.width, range.width, fx), line.baseline + metrics.descent, range.width,
                 metrics.ascent - metrics.descent};
    line.byteBegin = range.begin < items.size() ? items[range.begin].byteBegin : utf8.size();
    line.byteEnd = range.end > range.begin ? items[range.end - 1].byteEnd : line.byteBegin;
    line.firstQuad = layout.quads.size();
    Pen pen(font, scale);
    for (std::size_t i = range.begin; i < range.end; ++i) {
      const Item& item = items[i];
      if (item.glyph != nullptr && item.glyph->hasQuad()) {
        const Glyph& g = *item.glyph;
        const float x = line.rect.x + pen.stepStart(item) + g.left * scale;
        const Rect rect{x, line.baseline + g.bottom * scale, (g.right - g.left) * scale, (g.top - g.bottom) * scale};
        layout.quads.push_back({rect, g.u0, g.v0, g.u1, g.v1, item.codepoint});
      }
      pen.advance(item);
    }
    line.quadCount = layout.quads.size() - line.firstQuad;
    left = std::min(left, line.rect.x);
    right = std::max(right, line.rect.x + line.rect.width);
    layout.lines.push_back(line);
  }
  layout.bounds = {left, top - height, right - left, height};
  return layout;
}

Vec2 measureText(const FontAtlas& font, std::string_view utf8, float fontSize, float maxWidth) {
  if (utf8.empty() || !usableSize(fontSize)) return {};
  const std::vector<LineRange> ranges = breakLines(font, itemsOf(font, utf8), font.scaleFor(fontSize), maxWidth);
  float width = 0;
  for (const LineRange& range : ranges) width = std::max(width, range.width);
  return {width, blockHeight(font.lineMetrics(fontSize), ranges.size())};
}

} // namespace rb::engine
