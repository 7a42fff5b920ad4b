/*
 * Wires the main menu's two buttons to pushes on the world's widget manager. Creation registers
 * the click listeners and destruction removes them, with the listener ids linking the two. The
 * random number is drawn here on behalf of the mini game.
 */
#include "widget/w_main_menu.h"

#include "platform/engine/world.h"
#include "widget/widget_manager.h"

namespace rb::Quorvo::Widget {

// The listener ids are not copied and start at 0: they stand for the source's registrations, and a
// copy makes its own in onCreate.
wMainMenu::wMainMenu(const wMainMenu& o)
    : Widget(o), m_settingButton(o.m_settingButton), m_miniGameButton(o.m_miniGameButton) {}

void wMainMenu::remapRefs(const engine::RefRemap& remap) {
  Widget::remapRefs(remap);
  remap(m_settingButton);
  remap(m_miniGameButton);
}

void wMainMenu::Bind(engine::Button& settingButton, engine::Button& miniGameButton) {
  m_settingButton = settingButton;
  m_miniGameButton = miniGameButton;
}

void wMainMenu::onCreate() {
  Widget::onCreate();
  m_settingListener = ListenToClick(m_settingButton, "m_settingButton", [this] { OnSettingButtonClick(); });
  m_miniGameListener = ListenToClick(m_miniGameButton, "m_miniGameButton", [this] { OnMiniGameButtonClick(); });
}

void wMainMenu::onDestroy() {
  // Needs the same button reference that was used to register, since the id is removed from that
  // button's click event.
  StopListening(m_settingButton, m_settingListener);
  StopListening(m_miniGameButton, m_miniGameListener);
}

// The settings widget opens over this one, which stays visible but takes no input meanwhile.
void wMainMenu::OnSettingButtonClick() {
  if (auto* manager = WidgetManager::Instance(world())) manager->Push(WidgetName::Setting, false, true, false, false);
}

// The mini-game widget takes this one's place on screen.
void wMainMenu::OnMiniGameButtonClick() {
  if (auto* manager = WidgetManager::Instance(world())) manager->Push(WidgetName::MiniGame, true, false, false, false);
}

std::int32_t wMainMenu::GetRandomGeneratedNumber() { return world().random().range(1, 99); }

} // namespace rb::Quorvo::Widget
