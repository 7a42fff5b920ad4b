/*
 * Answers the close click by popping this widget's own id, provided the world has a manager.
 */
#include "widget/w_game_settings.h"

#include "platform/engine/world.h"
#include "widget/widget_manager.h"

namespace rb::Quorvo::Widget {

void wGameSettings::OnCloseButtonClick() {
  if (auto* manager = WidgetManager::Instance(world())) manager->Pop(Id(), false);
}

} // namespace rb::Quorvo::Widget
