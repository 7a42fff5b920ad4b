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
class SceneObject;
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
  float airControl = 6;                       // (rad/s²)
  float maxAirSpin = 5;                       // (rad/s)
  float coastDeceleration = 1;                // (m/s²) rolling resistance off the throttle
  float wreckDeceleration = 3;                // (m/s²) a wrecked car's drag as it rolls to a stop
  float ebrakeGrip = 0.25f;                   // share of the e-brake wheels' grip left at full e-brake
  float gripRecoveryTime = 1.5f;              // (s) for that grip to come back
  std::uint32_t wheelCastLayers = ~(1u << 2); // layers the wheels stand on

  // --- state the game may set or scale
  bool hover = false; // the car floats on hover wheels
  // Held at a start: the car settles on its wheels but neither drives nor rolls, whatever its
  // driver asks, until let go.
  bool held = false;
  float burnout = 0; // 0..1: wheel spin of the driven wheels, recomputed every fixed step

  // --- driver inputs, each clamped to its range
  void setAccel(float v);
  void setBrake(float v);
  void setSteer(float v);
  void setEbrake(float v);
  void setBoost(bool v) { s_.boost = v; }
  void setPitch(float v);
  void setYaw(float v);
  void setRoll(float v);
  void pressUpshift() { s_.upPress = true; }
  void pressDownshift() { s_.downPress = true; }
  void setUpshiftHold(float v);
  void setDownshiftHold(float v);
  float accelInput() const { return s_.accel; }
  float brakeInput() const { return s_.brake; }
  float steerInput() const { return s_.steer; }
  float ebrakeInput() const { return s_.ebrake; }
  bool boostButton() const { return s_.boost; }
  float pitchInput() const { return s_.pitch; }
  float yawInput() const { return s_.yaw; }
  float rollInput() const { return s_.roll; }
  float upshiftHold() const { return s_.upHold; }
  float downshiftHold() const { return s_.downHold; }
  bool takeUpshiftPress() { return std::exchange(s_.upPress, false); }
  bool takeDownshiftPress() { return std::exchange(s_.downPress, false); }
  // The signed drive the inputs ask for: throttle, less the brake when the brake is reverse.
  float driveInput() const { return s_.accel - (brakeIsReverse ? s_.brake : 0); }

  // --- state
  Vec3 velocity() const;      // world (m/s)
  Vec3 localVelocity() const; // car frame, z forward
  float speed() const { return velocity().length(); }
  float forwardSpeed() const { return localVelocity().z; }
  Vec3 forwardDir() const;
  Vec3 rightDir() const;
  Vec3 upDir() const;
  int groundedWheels() const { return s_.grounded; }
  int wheelCount() const { return s_.wheelCount; }
  bool crashing() const; // an impact this step or within the last 0.2 s
  // The impacts that grew in the last fixed step, for the effects that show them.
  const std::vector<Impact>& stepImpacts() const { return s_.impacts.grown(); }
  Vec3 groundNormal() const { return s_.hasGround ? s_.groundNormal : upDir(); }
  Vec3 groundFrameForward() const { return groundNormal(); }
  Vec3 groundFrameUp() const { return forwardDir(); }
  float steerAngle() const { return s_.steerAngle; }  // (deg) of the steered wheels now
  bool reversing() const { return s_.direction < 0; } // driving backwards this step
  float engineRpm() const { return s_.rpm; }          // 0..1
  VehicleEngine* engine() const;
  RigidBody* body() const;
  // Its engine has no health left: the car takes no drive, steering or boost and rolls to a stop.
  bool wrecked() const;

  std::unique_ptr<Component> clone() const override;

protected:
  // Called at the very end of the fixed step, after everything of the step has been worked out.
  virtual void afterVehicleStep() {}

  void onFixedStep() final;

private:
  void gatherParts();
  void collectParts(SceneObject& o, VehicleEngine*& engine);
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
  void applyBodyForces(const VehicleStep& s);

  // Everything a car learns while it runs; a copy of the car starts without any of it.
  struct State {
    float accel = 0, brake = 0, steer = 0, ebrake = 0;
    bool boost = false;
    float pitch = 0, yaw = 0, roll = 0;
    bool upPress = false, downPress = false;
    float upHold = 0, downHold = 0;

    // Parts in child order, gathered again whenever the scene's structure has changed.
    std::vector<Wheel*> wheels;
    std::vector<HoverWheel*> hoverWheels;
    Transmission* transmission = nullptr;
    VehicleAssist* assist = nullptr;
    VehicleDamage* damage = nullptr;
    StuntDetector* stunts = nullptr;
    Ref<VehicleEngine> engine;
    bool engineLooked = false;
    bool partsGathered = false;
    std::uint64_t partsVersion = 0;

    double time = 0;
    float steerState = 0;
    float steerAngle = 0;
    int direction = 0;
    float rpm = 0;
    int grounded = 0;
    int wheelCount = 0;
    bool hasGround = false;
    Vec3 groundNormal{0, 1, 0};
    double lastCrash = -1e9;
    bool warned = false;
    ImpactTracker impacts;

    State() = default;
    State(const State&) : State() {}
    State& operator=(const State&) {
      *this = State();
      return *this;
    }
    State(State&&) = default;
    State& operator=(State&&) = default;
    ~State() = default;
  };
  State s_;
};

} // namespace rb::engine
