#pragma once

#include "widget/closable_widget.h"

namespace rb::Quorvo::Widget {

// A generic pop-up whose close button closes the top widget, whichever it is.
class wPopUp : public ClosableWidget {
public:
  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }

  void OnCloseButtonClick() override;
  void UpdateWidget() override {}
  // Removes the close button's listener.
  void Reset() { ClosableWidget::onDestroy(); }
};

} // namespace rb::Quorvo::Widget
