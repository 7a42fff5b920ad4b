/*
 * Maps a toggle's value to an actor's forward or reverse run; with no actor set, nothing plays.
 */
#include "widget/setting_button.h"

namespace rb::Quorvo::Widget {

void SettingButton::OnToggleSet(bool value) {
  Quorvo::Actor::Actor* actor = ToggleButtonActor.get();
  if (!actor) return;
  if (value) {
    actor->PerformActing();
  } else {
    actor->PerformReverseActing();
  }
}

} // namespace rb::Quorvo::Widget
