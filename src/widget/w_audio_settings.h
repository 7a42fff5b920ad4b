#pragma once

#include "widget/closable_widget.h"

namespace rb::Quorvo::Widget {

// The audio settings widget; it closes the audio id, whatever id it was opened under.
class wAudioSettings : public ClosableWidget {
public:
  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void OnCloseButtonClick() override;
};

} // namespace rb::Quorvo::Widget
