/*
 * Each activation starts a routine that waits `seconds` and then deactivates the object.
 */
#include "game_flow/brief_display.h"

#include "platform/engine/scene_object.h"

namespace rb {

void BriefDisplay::onActivate() { startRoutine(hideLater()); }

engine::Routine BriefDisplay::hideLater() {
  co_await engine::waitSeconds(seconds);
  object().setActive(false);
}

} // namespace rb
