#pragma once

#include "platform/engine/component.h"

#include <memory>

namespace rb::Quorvo::Widget {

// Opens the main widget, with its show tweens, at the first frame of its scene.
class LoadMainMenuWidget : public engine::Component {
public:
  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }

protected:
  void onFirstFrame() override;
};

} // namespace rb::Quorvo::Widget
