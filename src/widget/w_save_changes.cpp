/*
 * Wires the yes and no buttons to one shared close action. Both listeners are registered on
 * creation and removed on destruction through their stored ids.
 */
#include "widget/w_save_changes.h"

#include "platform/engine/world.h"
#include "widget/widget_manager.h"

namespace rb::Quorvo::Widget {

namespace {
void close(engine::World& world) {
  // Pops by a fixed id rather than by stack position, so this widget must be opened under
  // SaveSetting for its buttons to close it.
  if (auto* manager = WidgetManager::Instance(world)) manager->Pop(WidgetName::SaveSetting, false);
}
} // namespace

void wSaveChanges::remapRefs(const engine::RefRemap& remap) {
  Widget::remapRefs(remap);
  remap(m_yesButton);
  remap(m_noButton);
}

void wSaveChanges::Bind(engine::Button& yesButton, engine::Button& noButton) {
  m_yesButton = yesButton;
  m_noButton = noButton;
}

void wSaveChanges::onCreate() {
  Widget::onCreate();
  m_yesListener = ListenToClick(m_yesButton, "m_yesButton", [this] { OnYesButtonClick(); });
  m_noListener = ListenToClick(m_noButton, "m_noButton", [this] { OnNoButtonClick(); });
}

void wSaveChanges::onDestroy() {
  StopListening(m_yesButton, m_yesListener);
  StopListening(m_noButton, m_noListener);
}

void wSaveChanges::OnYesButtonClick() { close(world()); }
void wSaveChanges::OnNoButtonClick() { close(world()); }

} // namespace rb::Quorvo::Widget
