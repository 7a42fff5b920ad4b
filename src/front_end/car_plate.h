#pragma once

#include "platform/engine/component.h"
#include "platform/engine/tracked.h"
#include "platform/ui/graphic.h"

#include <string>
#include <vector>

namespace rb {

class SelectionMenu;

// What the garage tells of a car, as the car data gives it.
struct CarFigures {
  std::string name;
  float topSpeed = 0;     // (m/s)
  float acceleration = 0; // (m/s²)
  float strength = 0;     // resistance to damage, 0..1
};

// How much of a figure's bar is filled: where the value lies between the roster's lowest and
// highest, from a sliver (so that the weakest car still shows a bar) to full. A roster whose cars
// are all alike fills every bar.
float figureBarShare(float value, float lowest, float highest);

// The plate that names the car on the garage's turntable and draws its speed, acceleration and
// strength as bars against the whole roster, so that stepping through the cars compares them.
class CarPlate : public engine::Component {
public:
  static constexpr float kSliver = 0.15f;

  engine::Ref<SelectionMenu> garage;
  engine::Ref<engine::Text> name;
  engine::Ref<engine::Image> speedBar;
  engine::Ref<engine::Image> accelerationBar;
  engine::Ref<engine::Image> strengthBar;
  std::vector<CarFigures> cars; // by car index

  // The car whose figures the plate shows, or -1 before it has shown one.
  int shownCar() const { return shown_; }

protected:
  void onActivate() override;
  void onFrame() override;

private:
  void show(int index);

  int shown_ = -1;
};

} // namespace rb
