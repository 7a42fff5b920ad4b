#pragma once

#include "platform/gui/immediate_gui.h"

#include <string>
#include <string_view>
#include <vector>

namespace rb::engine {

// One control asked for in a pass.
struct GuiCall {
  enum class Kind { Label, Button, Toggle };
  Kind kind;
  GuiRect box;
  std::string text;
  Color tint;
  bool on = false; // a toggle's state as it was drawn
};

// The immediate-mode GUI where nothing is drawn (headless runs, tests): it keeps what the last pass
// asked for, and the player's clicks are made by calling click().
class RecordingGui : public ImmediateGui {
public:
  Vec2 screenSize() const override { return screen_; }
  void setColor(Color tint) override { tint_ = tint; }
  void label(GuiRect box, std::string_view text) override;
  bool button(GuiRect box, std::string_view text) override;
  bool toggle(GuiRect box, bool on, std::string_view text) override;
  // Forgets the last pass's controls and the clicks that a whole pass has left untaken.
  void startFrame(Vec2 uiScreenPx) override;

  // Clicks the control with this text in the next pass: a button then returns true, a toggle flips.
  void click(std::string text) { clicks_.push_back({std::move(text), false}); }

  // The controls of the current pass, or of the last one between frames, in the order asked.
  const std::vector<GuiCall>& calls() const { return calls_; }
  // The first control of that kind with exactly that text, or null.
  const GuiCall* find(GuiCall::Kind kind, std::string_view text) const;

private:
  struct Click {
    std::string text;
    bool offered; // a pass has begun since the click was made
  };
  bool takeClick(std::string_view text);

  Vec2 screen_{1280, 720};
  Color tint_{1, 1, 1, 1};
  std::vector<GuiCall> calls_;
  std::vector<Click> clicks_;
};

} // namespace rb::engine
