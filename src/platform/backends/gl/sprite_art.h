#pragma once

#include "platform/ui/ui_types.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace rb::gl {

// The UI's pictures (stars, the steering wheel, arrows, pedals, the lock), drawn by the game into
// one coverage atlas at start: the shapes are simple enough that files would add nothing.
class SpriteAtlas {
public:
  static constexpr int kCell = 128;
  static constexpr int kColumns = 4;
  static constexpr int kSize = kCell * kColumns;

  SpriteAtlas();

  // The sprite's cell in texture coordinates (0..1, origin at the first row); none for a name the
  // atlas does not draw, which the UI shows as a plain rectangle.
  std::optional<engine::Rect> uv(std::string_view sprite) const;
  // A texel that is fully covered, for untextured quads.
  engine::Rect solid() const;
  const std::vector<std::uint8_t>& pixels() const { return pixels_; } // kSize * kSize, row 0 first
  float coverage(std::string_view sprite, float u, float v) const;    // u, v in 0..1 of the cell

private:
  std::vector<std::uint8_t> pixels_;
};

} // namespace rb::gl
