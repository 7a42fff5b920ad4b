#pragma once

#include "front_end/car_paint.h"
#include "front_end/selection_menu.h"
#include "platform/engine/component.h"

#include <memory>
#include <vector>

namespace rb {

// The garage's paint shop: each press puts the next paint on the car shown on the turntable, and
// the car keeps it, in the garage and in every level, until it is painted again.
class ColorManager : public engine::Component {
public:
  engine::Ref<SelectionMenu> garage;
  std::vector<engine::Ref<CarPaint>> cars; // the display cars' paint, by car index

  void OnClick();

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override {
    remap(garage);
    for (auto& car : cars) remap(car);
  }
};

} // namespace rb
