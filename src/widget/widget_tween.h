#pragma once

#include "platform/engine/component.h"
#include "widget/tweens.h"

#include <memory>

namespace rb::Quorvo::Widget {

// Holds the tween settings of the widget on the same object. The widget reads the settings
// through a shared pointer, so that the hide handle they keep is the same for both.
class WidgetTween : public engine::Component {
public:
  std::shared_ptr<Tweens> TweenData = std::make_shared<Tweens>();

  WidgetTween() = default;
  // A copy has settings of its own, equal to the original's.
  WidgetTween(const WidgetTween& o)
      : Component(o), TweenData(o.TweenData ? std::make_shared<Tweens>(*o.TweenData) : nullptr) {}

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
};

} // namespace rb::Quorvo::Widget
