/*
 * Keeps the garage plate in step with the car on show by polling the menu's index each frame and
 * redrawing only when it differs from shown_. Drawing goes through show, which sets the name and
 * has fillBar scale each figure against the roster's extremes. figureBarShare turns that position
 * into a fill amount.
 */
#include "front_end/car_plate.h"

#include "front_end/selection_menu.h"

#include <algorithm>

namespace rb {

// A value of 40 between 30 and 50 lies halfway, giving 0.15 + 0.85 * 0.5 = 0.575. The negated test
// also keeps equal extremes away from the division.
float figureBarShare(float value, float lowest, float highest) {
  if (!(highest > lowest)) return 1;
  const float along = std::clamp((value - lowest) / (highest - lowest), 0.0f, 1.0f);
  return CarPlate::kSliver + (1 - CarPlate::kSliver) * along;
}

namespace {
// Needs a non-empty roster, because both extremes are dereferenced; show ensures this by checking
// its index against the size first.
template <class Figure>
void fillBar(const engine::Ref<engine::Image>& bar, const std::vector<CarFigures>& cars, float value, Figure figure) {
  engine::Image* image = bar.get();
  if (!image) return;
  const auto [lo, hi] = std::minmax_element(
      cars.begin(), cars.end(), [&](const CarFigures& a, const CarFigures& b) { return figure(a) < figure(b); });
  image->setFillAmount(figureBarShare(value, figure(*lo), figure(*hi)));
}
} // namespace

void CarPlate::onActivate() {
  shown_ = -1;
  if (const SelectionMenu* g = garage.get()) show(g->shownVehicleIndex());
}

// The garage steps through its cars by its buttons; the plate follows whichever is shown.
void CarPlate::onFrame() {
  if (const SelectionMenu* g = garage.get(); g && g->shownVehicleIndex() != shown_) show(g->shownVehicleIndex());
}

void CarPlate::show(int index) {
  // An index without figures leaves shown_ and the plate untouched, so onFrame tries again on the
  // next frame.
  if (index < 0 || static_cast<std::size_t>(index) >= cars.size()) return;
  shown_ = index;
  const CarFigures& car = cars[static_cast<std::size_t>(index)];
  if (engine::Text* t = name.get()) t->text = car.name;
  fillBar(speedBar, cars, car.topSpeed, [](const CarFigures& c) { return c.topSpeed; });
  fillBar(accelerationBar, cars, car.acceleration, [](const CarFigures& c) { return c.acceleration; });
  fillBar(strengthBar, cars, car.strength, [](const CarFigures& c) { return c.strength; });
}

} // namespace rb
