/*
 * Records each control as a call and answers it from queued clicks, matched by text alone.
 * button() and toggle() use up one click each; startFrame() clears the calls.
 */
#include "platform/gui/recording_gui.h"

#include <algorithm>

namespace rb::engine {

void RecordingGui::label(GuiRect box, std::string_view text) {
  calls_.push_back({GuiCall::Kind::Label, box, std::string(text), tint_});
}

bool RecordingGui::button(GuiRect box, std::string_view text) {
  calls_.push_back({GuiCall::Kind::Button, box, std::string(text), tint_});
  return takeClick(text);
}

bool RecordingGui::toggle(GuiRect box, bool on, std::string_view text) {
  calls_.push_back({GuiCall::Kind::Toggle, box, std::string(text), tint_, on});
  return takeClick(text) ? !on : on;
}

void RecordingGui::startFrame(Vec2 uiScreenPx) {
  screen_ = uiScreenPx;
  tint_ = {1, 1, 1, 1};
  calls_.clear();
  // Dropping comes before marking, so a click made between frames lasts one full pass. The other
  // order would erase it before a control could take it.
  std::erase_if(clicks_, [](const Click& c) { return c.offered; });
  for (Click& c : clicks_) c.offered = true;
}

const GuiCall* RecordingGui::find(GuiCall::Kind kind, std::string_view text) const {
  auto it =
      std::find_if(calls_.begin(), calls_.end(), [&](const GuiCall& c) { return c.kind == kind && c.text == text; });
  // Points into calls_, so the next recorded control or startFrame() can leave it dangling.
  return it == calls_.end() ? nullptr : &*it;
}

bool RecordingGui::takeClick(std::string_view text) {
  auto it = std::find_if(clicks_.begin(), clicks_.end(), [&](const Click& c) { return c.text == text; });
  if (it == clicks_.end()) return false;
  clicks_.erase(it);
  return true;
}

} // namespace rb::engine
