/*
 * Pushes the main menu onto the world's widget manager; in a world without a manager nothing
 * opens.
 */
#include "widget/load_main_menu_widget.h"

#include "widget/widget_manager.h"

namespace rb::Quorvo::Widget {

void LoadMainMenuWidget::onFirstFrame() {
  if (auto* manager = WidgetManager::Instance(world())) manager->Push(WidgetName::MainMenu, true, false, false, false);
}

} // namespace rb::Quorvo::Widget
