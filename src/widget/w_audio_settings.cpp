/*
 * Answers the close click by asking the world's manager, if there is one, to pop a fixed id.
 */
#include "widget/w_audio_settings.h"

#include "platform/engine/world.h"
#include "widget/widget_manager.h"

namespace rb::Quorvo::Widget {

void wAudioSettings::OnCloseButtonClick() {
  if (auto* manager = WidgetManager::Instance(world())) manager->Pop(WidgetName::AudioSetting, false);
}

} // namespace rb::Quorvo::Widget
