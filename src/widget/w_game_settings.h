#pragma once

#include "widget/closable_widget.h"

namespace rb::Quorvo::Widget {

// The game settings widget; it closes the id it was opened under.
class wGameSettings : public ClosableWidget {
public:
  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void OnCloseButtonClick() override;
};

} // namespace rb::Quorvo::Widget
