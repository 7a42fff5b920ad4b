#include "widget/w_game_settings.h"

#include "platform/engine/world.h"
#include "widget/widget_manager.h"

namespace rb::Quorvo::Widget {

void wGameSettings::remapRefs(const engine::RefRemap& remap) {
  Widget::remapRefs(remap);
  remap(m_closeButton);
}

void wGameSettings::onCreate() {
  Widget::onCreate();
  m_closeListener = ListenToClick(m_closeButton, "m_closeButton", [this] { OnCloseButtonClick(); });
}

void wGameSettings::onDestroy() { StopListening(m_closeButton, m_closeListener); }

void wGameSettings::OnCloseButtonClick() {
  if (auto* manager = WidgetManager::Instance(world())) manager->Pop(Id(), false);
}

} // namespace rb::Quorvo::Widget
