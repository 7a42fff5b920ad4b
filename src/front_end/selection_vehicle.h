#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"

#include <memory>

namespace rb {

// The garage's turntable: a display car turns slowly on the spot, and each showing puts it back
// where it was made, still at the angle it had reached.
class SelectionVehicle : public engine::Component {
public:
  static constexpr float kDegreesPerSecond = 20; // about its own up axis, per second of game time

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }

protected:
  void onCreate() override;
  void onActivate() override;
  void onFrame() override;

private:
  engine::Vec3 initPosition; // world space
};

} // namespace rb
