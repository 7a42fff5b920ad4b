/*
 * Routes the close button's click to the derived class's handler, registered once the base
 * creation step has run.
 */
#include "widget/closable_widget.h"

namespace rb::Quorvo::Widget {

void ClosableWidget::remapRefs(const engine::RefRemap& remap) {
  Widget::remapRefs(remap);
  remap(m_closeButton);
}

void ClosableWidget::onCreate() {
  Widget::onCreate();
  m_closeListener = ListenToClick(m_closeButton, "m_closeButton", [this] { OnCloseButtonClick(); });
}

} // namespace rb::Quorvo::Widget
