#pragma once

#include "game_flow/screen_name.h"
#include "game_flow/ui_screen.h"
#include "platform/engine/component.h"

#include <vector>

namespace rb {

// Switches between the screens of the loaded scene: showing one hides the one shown before it.
class UIManager : public engine::Component {
public:
  std::vector<engine::Ref<UIScreen>> UI_LIST;

  SCREEN_NAME CurrentScreen() const { return currentScreen_; }
  void setCurrentScreen(SCREEN_NAME s) { currentScreen_ = s; }
  SCREEN_NAME LastScreen() const { return lastScreen_; }
  void setLastScreen(SCREEN_NAME s) { lastScreen_ = s; }

  void Show(SCREEN_NAME sName);

protected:
  void onCreate() override;

private:
  UIScreen* find(SCREEN_NAME name) const;

  SCREEN_NAME currentScreen_ = SCREEN_NAME::SELECTION_MENU;
  SCREEN_NAME lastScreen_ = SCREEN_NAME::SELECTION_MENU;
};

} // namespace rb
