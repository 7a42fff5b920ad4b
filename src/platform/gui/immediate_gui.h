#pragma once

#include "platform/engine/math.h"
#include "platform/ui/ui_types.h"

#include <string_view>

namespace rb::engine {

// A box of the immediate-mode GUI, in screen pixels from the top-left corner (y grows downwards).
struct GuiRect {
  float x = 0, y = 0, width = 0, height = 0;
};

// The immediate-mode GUI as components use it in their onGui step: each call draws one control for
// this pass only and answers what the player did with that control since the pass before.
// Controls are told apart by their text, so two controls of one pass should not share it.
class ImmediateGui {
public:
  virtual ~ImmediateGui() = default;

  // What the boxes are laid out in (pixels).
  virtual Vec2 screenSize() const = 0;
  // Tints the controls drawn after it in this pass; white draws them as they are.
  virtual void setColor(Color tint) = 0;
  virtual void label(GuiRect box, std::string_view text) = 0;
  // True when the player clicked the button since the last pass.
  virtual bool button(GuiRect box, std::string_view text) = 0;
  // The toggle's state after this pass: `on`, flipped when the player clicked it.
  virtual bool toggle(GuiRect box, bool on, std::string_view text) = 0;

  // Called by the GuiSystem at the start of every frame, before any onGui step; `uiScreenPx` is the
  // screen size the UI lays out in.
  virtual void startFrame(Vec2 uiScreenPx) { (void)uiScreenPx; }
};

} // namespace rb::engine
