#pragma once

#include "platform/engine/world.h"
#include "platform/gui/immediate_gui.h"

#include <memory>
#include <utility>

namespace rb::engine {

class RecordingGui;

// Where components find the immediate-mode GUI in their onGui step. It starts out with a
// RecordingGui, which headless runs and tests keep; a window can put a drawing GUI in its place.
class GuiSystem : public System {
public:
  static GuiSystem& of(World& world) { return world.require<GuiSystem>(); }

  GuiSystem();
  ~GuiSystem() override;

  ImmediateGui& gui() { return *gui_; }
  // The recording GUI when that is the one in use, else null.
  RecordingGui* recording();

  // Puts `gui` in place of the current one from the next frame's onGui pass on.
  template <class T>
  T& use(std::unique_ptr<T> gui) {
    T& ref = *gui;
    gui_ = std::move(gui);
    return ref;
  }

  void onInput(World& world) override;

private:
  std::unique_ptr<ImmediateGui> gui_;
};

} // namespace rb::engine
