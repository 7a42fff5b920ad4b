#pragma once

#include "platform/engine/component.h"

#include <cstdint>
#include <memory>
#include <string>

namespace rb::engine {

class Button;

// On a Button's object: a press of `key` (an input key name: "escape", "c", "pad.start", ...)
// clicks the button, as a pointer click would, when the player could click it now: the button is
// active in the hierarchy and interactable, and the control a press at its centre would reach is
// the button itself, not a screen over it. A shortcut that came up during a frame waits for the
// next press, so that one key press that opens a screen does not also work that screen's shortcut.
class KeyShortcut : public Component {
public:
  std::string key;

  std::unique_ptr<Component> clone() const override { return cloneAs(*this); }

  // Whether a press of the key would click its button now.
  bool reachable() const;

protected:
  void onActivate() override;
  void onFrame() override;

private:
  std::uint64_t activatedAtFrame_ = 0;
};

} // namespace rb::engine
