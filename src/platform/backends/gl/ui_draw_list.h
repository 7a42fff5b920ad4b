#pragma once

#include "platform/backends/gl/sprite_art.h"
#include "platform/ui/ui_types.h"

#include <array>
#include <vector>

namespace rb::engine {
class FontAtlas;
class UiSystem;
class World;
}

namespace rb::gl {

enum class UiTexture { Sprites, Font };

// One textured rectangle of the UI: `rect` is where the layout puts it, in screen pixels with the
// origin at the bottom left, and `transform` takes it to where it is drawn, turned, scaled or moved
// with its object and the objects over it.
struct UiQuad {
  engine::Rect rect;
  // Texture coordinates of the rectangle's top-left and bottom-right corners.
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  engine::Color color;
  UiTexture texture = UiTexture::Sprites;
  engine::Affine2 transform;

  // On the screen: top-left, top-right, bottom-right, bottom-left.
  std::array<engine::Vec2, 4> corners() const { return engine::cornersOf(rect, transform); }
};

// Every graphic of every canvas in drawing order: canvases by sort order (scene order on a tie),
// within a canvas parents before children. Texts are laid out in their box as it is laid out, and
// their glyphs then take the box's transform, so that they turn and scale with it. A text with an
// outline has its glyphs first drawn four times in the outline colour, shifted diagonally by the
// outline width across and up. A button's own
// image darkens while it is held and fades while it cannot be used; a slider's image shows its
// value as a bar.
std::vector<UiQuad> collectUi(const engine::World& world, const engine::UiSystem& ui, const SpriteAtlas& sprites,
                              const engine::FontAtlas* font);

} // namespace rb::gl
