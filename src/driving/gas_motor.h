#pragma once

#include "driving/motor.h"
#include "platform/vehicle/transmission.h"

namespace rb {

// The engine of the wheeled cars. Each fixed step it shapes the driver's throttle into the engine
// input, and works out the engine load for the sound: the revs at which the drivetrain turns the
// engine (forward speed against the top speed of the current gear, or through the current ratio),
// or, where they are lower, what the throttle alone asks for; in neutral or with every wheel off the ground the engine
// revs freely.
class GasMotor : public Motor {
public:
  // The load full throttle holds the engine at when the drivetrain turns it slower.
  float throttleLoad = 0.35f;

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override;

protected:
  void onFirstFrame() override;
  void onFixedStep() override;

private:
  bool revsFree() const;

  engine::Ref<engine::GearboxTransmission> gearbox; // the car's, if its transmission is one
};

} // namespace rb
