/*
 * Draws the picker and handles its presses in the same pass, as immediate-mode controls report a
 * press from the call that draws them. Presses go through choose, which stores the index and
 * applies the material; until the first one, the models keep the materials they came with.
 * currentSky has to stay a valid index into mats, since it is used unchecked.
 */
#include "effects/gui.h"

#include "platform/engine/world.h"
#include "platform/gui/gui_system.h"

#include <string>

namespace rb {

namespace {

constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kListButton{1, 0.75f, 0.5f, 1};

} // namespace

// Boxes in pixels from the top-left corner; W / 2 is a whole-number division, as the layout was
// worked out on whole pixels.
void Gui::onGui() {
  if (mats.empty()) return;
  engine::ImmediateGui& gui = engine::GuiSystem::of(world()).gui();
  const engine::Vec2 screen = gui.screenSize();
  const int w = static_cast<int>(screen.x);
  const int h = static_cast<int>(screen.y);
  const auto px = [](int v) { return static_cast<float>(v); };
  const int count = static_cast<int>(mats.size());

  gui.setColor(kWhite);
  gui.label({px(w / 2 - 75), 10, 200, 30}, "Skysphere : " + mats[static_cast<std::size_t>(currentSky)]->name);
  toggle = gui.toggle({px(w / 2 - 50), px(h - 30), 200, 30}, toggle, "Toogle buttons");

  if (toggle) {
    // An odd count gives the right column the extra button: of 5 materials, 0 and 1 go left and 2
    // to 4 go right, starting again at row 0.
    const int half = count / 2;
    for (int i = 0; i < count; ++i) {
      const bool left = i < half;
      const int row = left ? i : i - half;
      gui.setColor(kListButton);
      if (gui.button({left ? 10.0f : px(w - 120), px(10 + 30 * row), 110, 20},
                     mats[static_cast<std::size_t>(i)]->name)) {
        choose(i);
      }
    }
    return;
  }
  // Both ends wrap: with 5 materials, Prev at 0 goes to 4 and Next at 4 goes to 0.
  if (gui.button({5, 5, 50, 30}, "Prev")) choose(currentSky == 0 ? count - 1 : currentSky - 1);
  if (gui.button({px(w - 55), 5, 50, 30}, "Next")) choose(currentSky == count - 1 ? 0 : currentSky + 1);
}

void Gui::choose(std::int32_t index) {
  currentSky = index;
  ApplyMaterial();
}

// A model without a renderer is passed over.
void Gui::ApplyMaterial() {
  const auto& chosen = mats[static_cast<std::size_t>(currentSky)];
  for (const auto& model : models) {
    engine::SceneObject* o = model.get();
    if (auto* r = o ? o->getComponent<engine::Renderer>() : nullptr) r->material = chosen;
  }
}

} // namespace rb
