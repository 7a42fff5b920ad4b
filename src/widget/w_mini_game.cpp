/*
 * Runs the mini game from the space key and the close button. A key press goes through the manager
 * twice: once to find the main menu that draws the number, and once to have this widget's update
 * called back.
 */
#include "widget/w_mini_game.h"

#include "platform/engine/world.h"
#include "widget/w_main_menu.h"
#include "widget/widget_manager.h"

#include <string>

namespace rb::Quorvo::Widget {

void wMiniGame::remapRefs(const engine::RefRemap& remap) {
  Widget::remapRefs(remap);
  remap(m_closeButton);
  remap(m_text);
}

void wMiniGame::Bind(engine::Button& closeButton, engine::Text& text) {
  m_closeButton = closeButton;
  m_text = text;
}

void wMiniGame::onCreate() {
  Widget::onCreate();
  m_closeListener = ListenToClick(m_closeButton, "m_closeButton", [this] { OnCloseButtonClick(); });
}

void wMiniGame::onDestroy() { StopListening(m_closeButton, m_closeListener); }

void wMiniGame::onFrame() {
  if (!world().input().keyPressed("space")) return;
  WidgetManager* manager = WidgetManager::Instance(world());
  if (!manager) return;
  // The cast gives null when no widget is found or when it is of another type; the text then keeps
  // its former number.
  if (auto* mainMenu = dynamic_cast<wMainMenu*>(manager->GetWidget(WidgetName::MainMenu))) {
    if (engine::Text* text = m_text.get()) {
      text->text = "Your Lucky # " + std::to_string(mainMenu->GetRandomGeneratedNumber());
    }
  }
  // Reached even if no number could be shown, so the update follows each press as long as a
  // manager exists.
  manager->UpdateWidget(WidgetName::MiniGame);
}

void wMiniGame::UpdateWidget() { world().log().info(kUpdateLogLine); }

// The main widget comes back with its show tweens.
void wMiniGame::OnCloseButtonClick() {
  if (auto* manager = WidgetManager::Instance(world())) manager->Pop(true);
}

} // namespace rb::Quorvo::Widget
