#pragma once

#include "platform/engine/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

#include <string>

namespace rb::content {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;
using engine::World;

// Anchors of a box inside its parent, as fractions of the parent (0,0 bottom left).
namespace anchor {
inline constexpr Vec2 center{0.5f, 0.5f};
inline constexpr Vec2 top{0.5f, 1};
inline constexpr Vec2 bottom{0.5f, 0};
inline constexpr Vec2 left{0, 0.5f};
inline constexpr Vec2 right{1, 0.5f};
inline constexpr Vec2 topLeft{0, 1};
inline constexpr Vec2 topRight{1, 1};
inline constexpr Vec2 bottomLeft{0, 0};
inline constexpr Vec2 bottomRight{1, 0};
} // namespace anchor

namespace palette {
inline constexpr Color panel{0.08f, 0.09f, 0.12f, 0.92f};
inline constexpr Color overlay{0, 0, 0, 0.6f};
inline constexpr Color button{0.93f, 0.45f, 0.12f, 1};
inline constexpr Color buttonDark{0.25f, 0.27f, 0.33f, 1};
inline constexpr Color text{1, 1, 1, 1};
inline constexpr Color gold{1, 0.82f, 0.2f, 1};
inline constexpr Color danger{0.85f, 0.12f, 0.1f, 1};
} // namespace palette

// Where a box sits: its anchor in the parent, the offset of its matching edge, and its size.
struct Place {
  Vec2 anchor = anchor::center;
  Vec2 position{};
  Vec2 size{200, 60};
};

SceneObject& makeCanvas(World& world, const std::string& name, int sortOrder, SceneObject* parent = nullptr);
// A box filling its parent, with a background image.
SceneObject& makePanel(World& world, SceneObject& parent, const std::string& name, Color color);
SceneObject& makeBox(World& world, SceneObject& parent, const std::string& name, Place place);
engine::Image& makeImage(World& world, SceneObject& parent, const std::string& name, Place place, Color color,
                         const std::string& sprite = "");
engine::Text& makeText(World& world, SceneObject& parent, const std::string& name, const std::string& text, Place place,
                       int fontSize = 28);
// A button with a background and a child "Label" text showing `label`.
engine::Button& makeButton(World& world, SceneObject& parent, const std::string& name, const std::string& label,
                           Place place, Color color = palette::button);

// Motion: a screen's contents slide up into place whenever it opens, over its still backdrop; a
// box pops in whenever it is shown; a text's number counts up whenever it grows (`fromZero`: its
// first number too).
void slidesIn(SceneObject& screen);
void popsIn(SceneObject& box);
void countsUp(engine::Text& text, bool fromZero = false);

// In-game readouts that must read over any level, from snow to night: a dark translucent plate
// with rounded corners, and a text with a dark rim round its glyphs. Neither takes the pointer.
inline constexpr Color kHudPlate{0.04f, 0.05f, 0.08f, 0.8f};
engine::Image& hudPlate(World& world, SceneObject& parent, const std::string& name, Place place,
                        const std::string& sprite = "plate");
engine::Text& hudText(World& world, SceneObject& parent, const std::string& name, const std::string& text, Place place,
                      int fontSize);

} // namespace rb::content
