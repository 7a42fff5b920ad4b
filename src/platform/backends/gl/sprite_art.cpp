#include "platform/backends/gl/sprite_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace rb::gl {

namespace {

using Shape = std::function<bool(float, float)>; // x, y in -1..1, y up

bool inCircle(float x, float y, float cx, float cy, float r) {
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}
bool inBox(float x, float y, float x0, float y0, float x1, float y1) {
  return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

bool inRoundBox(float x, float y, float hw, float hh, float r) {
  float dx = std::max(std::abs(x) - (hw - r), 0.0f), dy = std::max(std::abs(y) - (hh - r), 0.0f);
  return std::abs(x) <= hw && std::abs(y) <= hh && dx * dx + dy * dy <= r * r;
}

bool inStar(float x, float y) {
  // Five points: a point is inside when it is inside the pentagon or one of the five tips.
  constexpr float kPi = 3.14159265f;
  float angle = std::atan2(x, y); // 0 at the top point
  float r = std::sqrt(x * x + y * y);
  float sector = 2 * kPi / 5;
  float a = std::fmod(std::abs(angle) + sector / 2, sector) - sector / 2; // -sector/2..sector/2 from a tip
  const float outer = 0.95f, inner = 0.42f;
  // The edge from the tip (angle 0, radius outer) to the notch (angle sector/2, radius inner).
  float tipX = 0, tipY = outer;
  float notchX = inner * std::sin(sector / 2), notchY = inner * std::cos(sector / 2);
  float px = r * std::sin(std::abs(a)), py = r * std::cos(std::abs(a));
  float ex = notchX - tipX, ey = notchY - tipY;
  // Inside when on the centre's side of the tip-notch edge.
  float side = ex * (py - tipY) - ey * (px - tipX);
  float centreSide = ex * (0 - tipY) - ey * (0 - tipX);
  return side * centreSide >= 0;
}

bool inWheel(float x, float y) {
  float r = std::sqrt(x * x + y * y);
  if (r > 0.95f) return false;
  if (r > 0.75f) return true; // rim
  if (r < 0.2f) return true;  // hub
  float a = std::atan2(y, x);
  for (float spoke : {3.14159265f / 2, 3.14159265f * 7 / 6, -3.14159265f / 6}) {
    float d = std::abs(std::remainder(a - spoke, 2 * 3.14159265f));
    if (d * r < 0.11f) return true;
  }
  return false;
}

bool inArrow(float x, float y) {
  // Pointing right: a head and a shaft.
  bool head = x >= 0.05f && x <= 0.9f && std::abs(y) <= (0.9f - x) * 0.95f + 0.0f && std::abs(y) <= 0.8f;
  bool shaft = inBox(x, y, -0.85f, -0.25f, 0.1f, 0.25f);
  return head || shaft;
}

bool inPedal(float x, float y, bool gas) {
  float hw = gas ? 0.55f : 0.85f, hh = gas ? 0.95f : 0.6f;
  if (!inRoundBox(x, y, hw, hh, 0.2f)) return false;
  // Grooves across the pad.
  float rel = (y + hh) / (2 * hh);
  float band = std::fmod(rel * 6, 1.0f);
  bool groove = std::abs(x) < hw - 0.15f && rel > 0.1f && rel < 0.9f && band > 0.7f;
  return !groove;
}

bool inLock(float x, float y) {
  bool body = inRoundBox(x, y + 0.3f, 0.7f, 0.55f, 0.12f);
  float r = std::sqrt(x * x + (y - 0.25f) * (y - 0.25f));
  bool shackle = y >= 0.25f && r >= 0.32f && r <= 0.52f;
  bool keyhole = inCircle(x, y, 0, -0.2f, 0.14f) || inBox(x, y, -0.06f, -0.55f, 0.06f, -0.2f);
  return (body && !keyhole) || shackle;
}

// The right-pointing arrow turned counterclockwise by `eighths` of a turn.
Shape turnedArrow(int eighths) {
  const float a = static_cast<float>(eighths) * 3.14159265f / 4;
  const float c = std::cos(a), s = std::sin(a);
  return [c, s](float x, float y) { return inArrow(c * x + s * y, -s * x + c * y); };
}

struct Entry {
  std::string_view name;
  Shape shape;
};

const std::array<Entry, 16>& shapes() {
  static const std::array<Entry, 16> list{{
      {"star", inStar},
      {"wheel", inWheel},
      {"arrow_right", inArrow},
      {"arrow_left", [](float x, float y) { return inArrow(-x, y); }},
      {"pedal_gas", [](float x, float y) { return inPedal(x, y, true); }},
      {"pedal_brake", [](float x, float y) { return inPedal(x, y, false); }},
      {"lock", inLock},
      {"circle", [](float x, float y) { return inCircle(x, y, 0, 0, 0.95f); }},
      {"solid", [](float, float) { return true; }},
      {"arrow_up_right", turnedArrow(1)},
      {"arrow_up", turnedArrow(2)},
      {"arrow_up_left", turnedArrow(3)},
      {"arrow_down_left", turnedArrow(5)},
      {"arrow_down", turnedArrow(6)},
      {"arrow_down_right", turnedArrow(7)},
      // A backing plate; stretched over a wide box its corners stay round enough to read as a panel.
      {"plate", [](float x, float y) { return inRoundBox(x, y, 1, 1, 0.45f); }},
  }};
  return list;
}

int indexOf(std::string_view name) {
  const auto& list = shapes();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].name == name) return static_cast<int>(i);
  return -1;
}

// Coverage by 4 x 4 samples over the pixel, for smooth edges at every size. A pixel whose corners
// and centre agree lies wholly in or out: the shapes have no detail finer than a pixel, and most
// of the atlas is such pixels, which keeps the start of the game quick.
std::uint8_t cover(const Shape& shape, int px, int py) {
  auto at = [&](float fx, float fy) {
    float u = (static_cast<float>(px) + fx) / SpriteAtlas::kCell,
          v = (static_cast<float>(py) + fy) / SpriteAtlas::kCell;
    return shape(u * 2 - 1, 1 - v * 2);
  };
  const bool centre = at(0.5f, 0.5f);
  if (at(0, 0) == centre && at(1, 0) == centre && at(0, 1) == centre && at(1, 1) == centre) return centre ? 255 : 0;
  int hits = 0;
  for (int sy = 0; sy < 4; ++sy)
    for (int sx = 0; sx < 4; ++sx) {
      float u = (static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / 4) / SpriteAtlas::kCell;
      float v = (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / 4) / SpriteAtlas::kCell;
      if (shape(u * 2 - 1, 1 - v * 2)) ++hits;
    }
  return static_cast<std::uint8_t>(hits * 255 / 16);
}

} // namespace

SpriteAtlas::SpriteAtlas() : pixels_(static_cast<std::size_t>(kSize * kSize), 0) {
  const auto& list = shapes();
  for (std::size_t i = 0; i < list.size(); ++i) {
    int cx = static_cast<int>(i) % kColumns * kCell, cy = static_cast<int>(i) / kColumns * kCell;
    for (int y = 0; y < kCell; ++y)
      for (int x = 0; x < kCell; ++x)
        pixels_[static_cast<std::size_t>((cy + y) * kSize + cx + x)] = cover(list[i].shape, x, y);
  }
}

std::optional<engine::Rect> SpriteAtlas::uv(std::string_view sprite) const {
  int i = indexOf(sprite);
  if (i < 0 || sprite == "solid") return std::nullopt;
  float cell = 1.0f / kColumns;
  return engine::Rect{static_cast<float>(i % kColumns) * cell, static_cast<float>(i / kColumns) * cell, cell, cell};
}

engine::Rect SpriteAtlas::solid() const {
  int i = indexOf("solid");
  float cell = 1.0f / kColumns;
  // The middle of the solid cell, so that filtering never reaches its edge.
  return {(static_cast<float>(i % kColumns) + 0.5f) * cell, (static_cast<float>(i / kColumns) + 0.5f) * cell, 0, 0};
}

float SpriteAtlas::coverage(std::string_view sprite, float u, float v) const {
  int i = indexOf(sprite);
  if (i < 0) return 0;
  int x = std::clamp(static_cast<int>(u * kCell), 0, kCell - 1),
      y = std::clamp(static_cast<int>(v * kCell), 0, kCell - 1);
  int cx = i % kColumns * kCell, cy = i / kColumns * kCell;
  return pixels_[static_cast<std::size_t>((cy + y) * kSize + cx + x)] / 255.0f;
}

} // namespace rb::gl
