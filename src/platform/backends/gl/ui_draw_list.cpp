#include "platform/backends/gl/ui_draw_list.h"

#include "platform/backends/gl/text_layout.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text_counter.h"
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>

namespace rb::gl {

namespace {

using engine::Affine2;
using engine::Color;
using engine::Rect;
using engine::Vec2;

struct Pending {
  int sortOrder;
  std::size_t sequence;
  const engine::Graphic* graphic;
};

Color withAlpha(Color c, float alpha) { return {c.r, c.g, c.b, alpha}; }

void addSprite(std::vector<UiQuad>& out, Rect r, Rect uv, Color c, const Affine2& m) {
  out.push_back({r, uv.x, uv.y, uv.x + uv.width, uv.y + uv.height, c, UiTexture::Sprites, m});
}

// A sliced image keeps its sprite's corners at a fixed size, whatever the box's shape, and
// stretches only the middle row and column of the sprite between them: a plate stays round-cornered
// on a long thin bar.
void addSliced(std::vector<UiQuad>& out, Rect r, Rect uv, Color c, const Affine2& m, float scale) {
  const float corner = std::min({engine::kSlicedCorner * scale, r.width * 0.5f, r.height * 0.5f});
  const float xs[4] = {r.x, r.x + corner, r.x + r.width - corner, r.x + r.width};
  const float ys[4] = {r.y, r.y + corner, r.y + r.height - corner, r.y + r.height};
  const float midU = uv.x + uv.width * 0.5f, midV = uv.y + uv.height * 0.5f;
  const float us[4] = {uv.x, midU, midU, uv.x + uv.width};
  // The sprite's rows run top first, the screen's bottom first.
  const float vs[4] = {uv.y + uv.height, midV, midV, uv.y};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      const Rect part{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
      if (part.width <= 0 || part.height <= 0) continue;
      out.push_back({part, us[col], vs[row + 1], us[col + 1], vs[row], c, UiTexture::Sprites, m});
    }
}

// The part of the box and of its sprite that a filled image shows.
void fill(const engine::Image& image, Rect& r, Rect& uv) {
  float t = std::clamp(image.fillAmount(), 0.0f, 1.0f);
  if (image.fillMethod == engine::FillMethod::Vertical) {
    r.height *= t;
    // The sprite's rows run top first: keep its bottom part.
    uv.y += uv.height * (1 - t);
    uv.height *= t;
  } else {
    // A radial fill is shown as a bar too: the game fills only bars.
    r.width *= t;
    uv.width *= t;
  }
}

void addImage(std::vector<UiQuad>& out, const engine::Image& image, Rect r, const Affine2& m,
              const engine::UiSystem& ui, const SpriteAtlas& sprites) {
  Color c = withAlpha(image.color, image.effectiveAlpha());
  const engine::SceneObject& o = image.object();
  if (auto* s = o.getComponent<engine::Selectable>(); s && !dynamic_cast<const engine::Slider*>(s)) {
    if (!s->isInteractable()) c.a *= 0.5f;
    else if (ui.pressed() == s) c = {c.r * 0.7f, c.g * 0.7f, c.b * 0.7f, c.a};
  }
  auto spriteUv = image.sprite.empty() ? std::nullopt : sprites.uv(image.sprite);
  Rect uv = spriteUv ? *spriteUv : sprites.solid();
  if (image.type == engine::ImageType::Filled) fill(image, r, uv);
  if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
  if (image.type == engine::ImageType::Sliced && spriteUv) addSliced(out, r, uv, c, m, ui.scaleFactor());
  else addSprite(out, r, uv, c, m);

  if (auto* slider = o.getComponent<engine::Slider>()) {
    float inset = std::min(2.0f, r.height * 0.2f);
    Rect bar{r.x + inset, r.y + inset, (r.width - 2 * inset) * std::clamp(slider->normalizedValue(), 0.0f, 1.0f),
             r.height - 2 * inset};
    if (bar.width > 0)
      addSprite(out, bar, sprites.solid(), withAlpha({0.98f, 0.76f, 0.2f, 1}, engine::CanvasGroup::alphaAt(o)), m);
  }
}

void addText(std::vector<UiQuad>& out, const engine::Text& text, Rect r, const Affine2& m, float scale,
             const engine::FontAtlas& font) {
  const auto* counter = text.object().getComponent<engine::TextCounter>();
  const std::string shown = counter ? counter->shownText(text) : text.text;
  if (shown.empty()) return;
  Color c = withAlpha(text.color, text.effectiveAlpha());
  if (c.a <= 0) return;
  engine::TextLayout layout =
      engine::layoutText(font, shown, static_cast<float>(text.fontSize) * scale, r, text.alignment);
  if (text.outlineWidth > 0) {
    // The glyphs again in the rim's colour under the text, shifted to the four diagonals: each
    // copy reaches the width both across and up, so four give an even rim at half the cost of eight.
    const float w = text.outlineWidth * scale;
    const Vec2 shifts[] = {{w, w}, {-w, w}, {w, -w}, {-w, -w}};
    const Color rim = withAlpha(text.outlineColor, text.outlineColor.a * engine::CanvasGroup::alphaAt(text.object()));
    if (rim.a > 0) {
      for (const Vec2 shift : shifts) {
        for (const auto& g : layout.quads) {
          const Rect moved{g.rect.x + shift.x, g.rect.y + shift.y, g.rect.width, g.rect.height};
          out.push_back({moved, g.u0, g.v0, g.u1, g.v1, rim, UiTexture::Font, m});
        }
      }
    }
  }
  for (const auto& g : layout.quads) out.push_back({g.rect, g.u0, g.v0, g.u1, g.v1, c, UiTexture::Font, m});
}

} // namespace

std::vector<UiQuad> collectUi(const engine::World& world, const engine::UiSystem& ui, const SpriteAtlas& sprites,
                              const engine::FontAtlas* font) {
  std::vector<Pending> pending;
  world.visitActive([&](engine::SceneObject& o) {
    for (auto* g : o.getComponents<engine::Graphic>()) {
      if (!g->enabled()) continue;
      engine::Canvas* canvas = engine::rootCanvasOf(o);
      if (!canvas) continue;
      pending.push_back({canvas->sortOrder, pending.size(), g});
    }
    return true;
  });
  std::stable_sort(pending.begin(), pending.end(),
                   [](const Pending& a, const Pending& b) { return a.sortOrder < b.sortOrder; });

  std::vector<UiQuad> out;
  const float scale = ui.scaleFactor();
  for (const Pending& p : pending) {
    const engine::RectTransform* rt = p.graphic->rectTransform();
    if (!rt) continue;
    Rect r = ui.layoutRectOf(*rt);
    Affine2 m = ui.drawnAffineOf(*rt);
    // A box scaled to nothing shows nothing, and its glyphs would only be specks.
    if (m.determinant() == 0) continue;
    if (auto* image = dynamic_cast<const engine::Image*>(p.graphic)) addImage(out, *image, r, m, ui, sprites);
    else if (auto* text = dynamic_cast<const engine::Text*>(p.graphic); text && font)
      addText(out, *text, r, m, scale, *font);
  }
  return out;
}

} // namespace rb::gl
