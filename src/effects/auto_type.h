#pragma once

#include "platform/engine/component.h"
#include "platform/engine/routine.h"
#include "platform/ui/graphic.h"

#include <memory>
#include <string>

namespace rb {

// Types the text its control showed at the first frame letter by letter, behind a blinking cursor,
// over and over until StopTyping(). Every wait is in game time.
class AutoType : public engine::Component {
public:
  float letterPause = 0.1f; // (s) after each typed letter
  engine::Ref<engine::Text> Typer;
  bool AutoPlay = false;

  AutoType() = default;
  AutoType(const AutoType& o) : Component(o), letterPause(o.letterPause), Typer(o.Typer), AutoPlay(o.AutoPlay) {}

  // Shows the control and starts a typing routine from the cursor on; one already running goes on
  // beside it.
  void StartTyping();
  // Ends every routine of this component and hides the control.
  void StopTyping();

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override { remap(Typer); }

protected:
  void onFirstFrame() override;

private:
  engine::Routine TypeText();

  std::string message;
};

} // namespace rb
