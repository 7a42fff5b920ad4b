#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace rb {

// On the computer's cars: one that falls below the world is put down at the free spot nearest to
// where it last stood on its wheels, at rest, so that a fight or a race can always be finished.
class FallRescue : public engine::Component {
public:
  float fallLimit = -10; // world height below which the car is rescued (m)

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }

protected:
  void onActivate() override { hasFooting_ = false; }
  void onFixedStep() override;

private:
  bool hasFooting_ = false;
  engine::Vec3 footing_{};     // world position where the car last had its wheels down (m)
  engine::Quat footingRot_{};
};

} // namespace rb
