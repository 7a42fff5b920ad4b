/*
 * Clicks the Button on the same object when the key is pressed, provided that a pointer press at
 * the button's centre would reach it.
 */
#include "platform/ui/key_shortcut.h"

#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"

namespace rb::engine {

bool KeyShortcut::reachable() const {
  const auto* button = object().getComponent<Button>();
  const auto* rect = object().getComponent<RectTransform>();
  const auto* ui = world().system<UiSystem>();
  if (!button || !rect || !ui || !button->isInteractable()) return false;
  return ui->selectableAt(ui->screenRectOf(*rect).center()) == button;
}

void KeyShortcut::onActivate() { activatedAtFrame_ = world().frameCount(); }

void KeyShortcut::onFrame() {
  // A shortcut activated in frame 10 returns here during frame 10 and first reacts in frame 11.
  if (key.empty() || activatedAtFrame_ >= world().frameCount()) return;
  if (!world().input().keyPressed(key) || !reachable()) return;
  object().getComponent<Button>()->click();
}

} // namespace rb::engine
