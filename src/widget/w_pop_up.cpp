#include "widget/w_pop_up.h"

#include "platform/engine/world.h"
#include "widget/widget_manager.h"

namespace rb::Quorvo::Widget {

void wPopUp::remapRefs(const engine::RefRemap& remap) {
  Widget::remapRefs(remap);
  remap(m_closeButton);
}

void wPopUp::onCreate() {
  Widget::onCreate();
  m_closeListener = ListenToClick(m_closeButton, "m_closeButton", [this] { OnCloseButtonClick(); });
}

void wPopUp::Reset() { StopListening(m_closeButton, m_closeListener); }

void wPopUp::OnCloseButtonClick() {
  if (auto* manager = WidgetManager::Instance(world())) manager->Pop(false);
}

} // namespace rb::Quorvo::Widget
