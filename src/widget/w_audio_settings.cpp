#include "widget/w_audio_settings.h"

#include "platform/engine/world.h"
#include "widget/widget_manager.h"

namespace rb::Quorvo::Widget {

void wAudioSettings::remapRefs(const engine::RefRemap& remap) {
  Widget::remapRefs(remap);
  remap(m_closeButton);
}

void wAudioSettings::onCreate() {
  Widget::onCreate();
  m_closeListener = ListenToClick(m_closeButton, "m_closeButton", [this] { OnCloseButtonClick(); });
}

void wAudioSettings::onDestroy() { StopListening(m_closeButton, m_closeListener); }

void wAudioSettings::OnCloseButtonClick() {
  if (auto* manager = WidgetManager::Instance(world())) manager->Pop(WidgetName::AudioSetting, false);
}

} // namespace rb::Quorvo::Widget
