#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/tracked.h"
#include "platform/vehicle/impact_tracker.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace rb::engine {

class HoverWheel;
class RigidBody;
class StuntDetector;
class Transmission;
class VehicleAssist;
class VehicleDamage;
class VehicleEngine;
class Wheel;
struct VehicleStep;

// The per-car component of the vehicle layer, on the car's root object beside its RigidBody.
// The driver's inputs go in through the setters; every fixed step (before the physics step) it
// works the car's wheels, hover pads, drivetrain, drag, boost, damage, assists and stunts in
// child order, and at the very end calls afterVehicleStep().
class VehicleRoot : public Component {
public:
  // --- tuning
  float topSpeed = 35;          // (m/s) where full throttle settles on flat ground
  float acceleration = 8;       // (m/s²) at low speed
  float brakeDeceleration = 12; // (m/s²)
  float steerAngleLow = 33;     // (deg) at a standstill
  float steerAngleHigh = 7;     // (deg) at top speed
  float steerTime = 0.2f;       // (s) from straight to full lock
  float downforce = 0.5f;       // × m·g at top speed, with all wheels down
  float boostForce = 0.5f;      // × acceleration, while the engine boosts
  bool brakeIsReverse = true;   // the brake drives backwards below 1 m/s of forward speed
  float reverseSpeed = 10;      // (m/s)
  float cameraDistanceChange = 0, cameraHeightChange = 0;
  float airControl = 6;         // (rad/s²)
  float maxAirSpin = 5;         // (rad/s)
  float coastDeceleration = 1;  // (m/s²) rolling resistance off the throttle
  float ebrakeGrip = 0.25f;     // share of the e-brake wheels' grip left at full e-brake
  float gripRecoveryTime = 1.5f; // (s) for that grip to come back
  std::uint32_t wheelCastLayers = ~(1u << 2); // layers the wheels stand on

  // --- state the game may set or scale
  bool hover = false;  // the car floats on hover wheels
  float burnout = 0;   // 0..1: wheel spin of the driven wheels, recomputed every fixed step

  // --- driver inputs, each clamped to its range
  void setAccel(float v);
  void setBrake(float v);
  void setSteer(float v);
  void setEbrake(float v);
  void setBoost(bool v) { boost_ = v; }
  void setPitch(float v);
  void setYaw(float v);
  void setRoll(float v);
  void pressUpshift() { upPress_ = true; }
  void pressDownshift() { downPress_ = true; }
  void setUpshiftHold(float v);
  void setDownshiftHold(float v);
  float accelInput() const { return accel_; }
  float brakeInput() const { return brake_; }
  float steerInput() const { return steer_; }
  float ebrakeInput() const { return ebrake_; }
  bool boostButton() const { return boost_; }
  float pitchInput() const { return pitch_; }
  float yawInput() const { return yaw_; }
  float rollInput() const { return roll_; }
  float upshiftHold() const { return upHold_; }
  float downshiftHold() const { return downHold_; }
  bool takeUpshiftPress() { return std::exchange(upPress_, false); }
  bool takeDownshiftPress() { return std::exchange(downPress_, false); }
  // The signed drive the inputs ask for: throttle, less the brake when the brake is reverse.
  float driveInput() const { return accel_ - (brakeIsReverse ? brake_ : 0); }

  // --- state
  Vec3 velocity() const;      // world (m/s)
  Vec3 localVelocity() const; // car frame, z forward
  float speed() const { return velocity().length(); }
  float forwardSpeed() const { return localVelocity().z; }
  Vec3 forwardDir() const;
  Vec3 rightDir() const;
  Vec3 upDir() const;
  int groundedWheels() const { return grounded_; }
  int wheelCount() const { return wheelCount_; }
  bool crashing() const; // an impact this step or within the last 0.2 s
  Vec3 groundNormal() const { return hasGround_ ? groundNormal_ : upDir(); }
  Vec3 groundFrameForward() const { return groundNormal(); }
  Vec3 groundFrameUp() const { return forwardDir(); }
  float steerAngle() const { return steerAngle_; } // (deg) of the steered wheels now
  bool reversing() const { return direction_ < 0; } // driving backwards this step
  float engineRpm() const { return rpm_; }          // 0..1
  VehicleEngine* engine() const;
  RigidBody* body() const;
  const std::vector<Wheel*>& wheels() const { return wheels_; } // as of the last fixed step

  std::unique_ptr<Component> clone() const override;

protected:
  // Called at the very end of the fixed step, after everything of the step has been worked out.
  virtual void afterVehicleStep() {}

  void onFixedStep() final;

private:
  void gatherParts();
  void updateSteering(float dt);
  void senseImpacts(const VehicleStep& s);
  struct Drive {
    int direction = 0;
    float amount = 0; // 0..1 after the engine and the drivetrain
    float brake = 0;  // 0..1
    bool hold = false;
  };
  Drive planDrive(const VehicleStep& s);
  void driveWheels(const VehicleStep& s, const Drive& drive);
  void applyBodyForces(const VehicleStep& s, const Drive& drive);
  void resetState();

  // inputs
  float accel_ = 0, brake_ = 0, steer_ = 0, ebrake_ = 0;
  bool boost_ = false;
  float pitch_ = 0, yaw_ = 0, roll_ = 0;
  bool upPress_ = false, downPress_ = false;
  float upHold_ = 0, downHold_ = 0;

  // parts, gathered every fixed step in child order
  std::vector<Wheel*> wheels_;
  std::vector<HoverWheel*> hoverWheels_;
  Ref<VehicleEngine> engine_;
  bool engineLooked_ = false;
  Transmission* transmission_ = nullptr;
  VehicleAssist* assist_ = nullptr;
  VehicleDamage* damage_ = nullptr;
  StuntDetector* stunts_ = nullptr;

  // step state
  double time_ = 0;
  float steerState_ = 0;
  float steerAngle_ = 0;
  int direction_ = 0;
  float rpm_ = 0;
  int grounded_ = 0;
  int wheelCount_ = 0;
  bool hasGround_ = false;
  Vec3 groundNormal_{0, 1, 0};
  double lastCrash_ = -1e9;
  bool warned_ = false;
  ImpactTracker impacts_;
};

} // namespace rb::engine
