#pragma once

#include "platform/engine/component.h"

#include <memory>
#include <vector>

namespace rb::engine {

class VehicleRoot;

// What the drivetrain is asked for in one step, and what it passes on to the driven wheels.
struct DriveRequest {
  // In: what the driver's inputs ask for.
  int wantedDirection = 0; // +1 forward, -1 backward, 0 no drive
  float amount = 0;        // 0..1 of the drive force
  float brake = 0;         // 0..1
  float throttle = 0;      // the raw accelerator, 0..1, for a manual gearbox
  float rawBrake = 0;      // the raw brake, 0..1, for a manual gearbox
  float forwardSpeed = 0;  // (m/s)
  float topSpeed = 35;
  float reverseSpeed = 10;
  bool upPress = false, downPress = false;
  float upHold = 0, downHold = 0;
  // Out: what the wheels get.
  int direction = 0;
  float forceScale = 1; // 0..1: rev limit and lugging of the chosen gear
};

// The drivetrain between the engine and the driven wheels, on a child object of the car.
class Transmission : public Component {
public:
  // Engine speed as a share of its limit, 0..1.
  float rpm() const { return rpm_; }

protected:
  friend class VehicleRoot;
  Transmission() = default;
  Transmission(const Transmission&) = default;
  // Picks the gear or ratio and fills the request's outputs.
  virtual void shift(DriveRequest& request, float dt) = 0;

  float rpm_ = 0;
};

// A gearbox: `gears` holds the ratios, index 0 the reverse gear, 1 neutral (ratio 0), 2 and up the
// forward gears from the lowest. The top gear reaches the car's top speed; each lower gear tops
// out at the speed its ratio allows. Automatic: the gear follows the direction of travel and the
// speed; shift presses override it for a moment. Manual: only the presses shift, the accelerator
// drives in the gear's direction and the brake only brakes.
class GearboxTransmission : public Transmission {
public:
  std::vector<float> gears{-3.4f, 0, 3.6f, 2.4f, 1.7f, 1.3f, 1.0f};
  bool automatic = true;

  int currentGear() const { return gear_; }
  // Speed (m/s) at which gear `index` reaches its rev limit, for a car of the given top speed.
  float gearTopSpeed(int index, float topSpeed, float reverseSpeed) const;

  std::unique_ptr<Component> clone() const override;

protected:
  void shift(DriveRequest& request, float dt) override;

private:
  int lastGear() const { return static_cast<int>(gears.size()) - 1; }
  float ratio(int index) const;
  void autoShift(const DriveRequest& request);

  int gear_ = 1;
  float overrideLeft_ = 0; // (s) an automatic box follows the presses until this runs out
  float shiftWait_ = 0;    // (s) before the next automatic change up or down
};

// A continuously variable transmission: the ratio slides from `maxRatio` at a standstill to
// `minRatio` at top speed. With `automatic` off the shift holds move it instead (and each press
// steps it by a tenth of the range), and a high ratio caps the speed.
class ContinuousTransmission : public Transmission {
public:
  float minRatio = 0.5f;
  float maxRatio = 2.5f;
  bool automatic = true;
  float shiftRate = 1; // ratio per second at a full shift hold, when not automatic

  float currentRatio() const { return ratio_; }

  std::unique_ptr<Component> clone() const override;

protected:
  void shift(DriveRequest& request, float dt) override;

private:
  float ratio_ = -1; // below 0: not yet set, starts at maxRatio
};

} // namespace rb::engine
