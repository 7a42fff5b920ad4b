/*
 * Answers the close click with a pop that names no id.
 */
#include "widget/w_pop_up.h"

#include "platform/engine/world.h"
#include "widget/widget_manager.h"

namespace rb::Quorvo::Widget {

void wPopUp::OnCloseButtonClick() {
  if (auto* manager = WidgetManager::Instance(world())) manager->Pop(false);
}

} // namespace rb::Quorvo::Widget
