#include "game_flow/ui_manager.h"

#include "game_flow/game_manager.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

#include <string>

namespace rb {

void UIManager::onCreate() {
  GameManager::UI = this;
  // The garage is taken to be the screen that is up when the scene has loaded.
  currentScreen_ = SCREEN_NAME::SELECTION_MENU;
}

UIScreen* UIManager::find(SCREEN_NAME name) const {
  for (const auto& ref : UI_LIST) {
    if (UIScreen* s = ref.get(); s && s->Name == name) return s;
  }
  return nullptr;
}

// Hiding comes before showing, so showing the current screen runs its deactivation and activation
// steps once more.
void UIManager::Show(SCREEN_NAME sName) {
  UIScreen* next = find(sName);
  if (!next) {
    world().log().warning("no screen " + std::string(nameOf(sName)) + " in the screen list; nothing was shown");
    return;
  }
  // A save that failed is tried again at each change of screen, so that it is not left to the end.
  world().store().retrySaving();
  lastScreen_ = currentScreen_;
  currentScreen_ = next->Name;
  if (UIScreen* previous = find(lastScreen_)) previous->HideScreen();
  next->object().setActive(true);
}

} // namespace rb
