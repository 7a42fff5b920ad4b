#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/tracked.h"

#include <memory>

namespace rb::engine {

class Collider;
class RigidBody;
class SceneObject;
class VehicleAssist;
class VehicleRoot;
struct VehicleStep;

// What the car asks of one wheel's tyre in one step.
struct WheelDrive {
  float driveForce = 0; // (N) along the wheel's heading, signed
  float brakeForce = 0; // (N) the most the brake may push against the rolling
  float coastForce = 0; // (N) rolling resistance when nothing else acts
  float ebrake = 0;     // 0..1
  float steerAngle = 0; // (deg) about the car's up axis
  int groundedWheels = 1;
  float ebrakeGrip = 0.25f;      // share of grip left at full e-brake
  float gripRecoveryTime = 1.5f; // (s) from the cut grip back to full
};

// A wheel of a car, on a child object of the car placed at the hub at rest. Each step it casts
// along the car's down axis (ignoring the car's own colliders), pushes the body with a
// spring-damper along the contact normal and with tyre forces clipped to a friction circle.
class Wheel : public Component {
public:
  float radius = 0.35f;
  float suspensionTravel = 0.25f;  // (m) each way from the rest position
  float springHz = 2;              // natural frequency of the car's share on this spring
  float dampingCompression = 0.5f; // damping ratio while compressing
  float dampingRebound = 0.75f;    // damping ratio while extending
  float grip = 1.5f;               // friction coefficient of the tyre
  bool steered = false;
  bool driven = true;
  bool handbrake = false; // locks and loses grip under the e-brake
  // Optional: an object placed at the hub each step, turned by the steering and the spin.
  Ref<SceneObject> visual;

  bool grounded() const { return state_.grounded; }
  Vec3 contactPoint() const { return state_.contactPoint; }
  Vec3 contactNormal() const { return state_.contactNormal; }
  float compression() const { return state_.compression; } // 0 fully extended .. 1 fully compressed
  float spinAngle() const { return state_.spinAngle; }     // (deg) 0..360
  float steerAngle() const { return state_.steerAngle; }   // (deg)
  // 0..1: how far the tyre slides, sideways or by wheel spin.
  float slip() const { return state_.slip; }
  // 0..1: the share of the drive force that the grip could not pass on (wheel spin).
  float spin() const { return state_.spin; }
  float load() const { return state_.load; }                   // (N) pressing the tyre on the ground
  float sidewaysSpeed() const { return state_.sidewaysSpeed; } // (m/s) sliding speed across the tyre
  Vec3 hubPosition() const { return state_.hub; }
  Collider* contactCollider() const { return state_.collider.get(); }

  std::unique_ptr<Component> clone() const override;
  void remapRefs(const RefRemap& remap) override;

private:
  friend class VehicleRoot;
  friend class VehicleAssist;

  // Casts and works out the suspension load; `staticLoad` is the car's weight share of this wheel.
  void sense(const VehicleStep& s, float staticLoad);
  // Anti-roll and other load shifts between the sense and the tyre step.
  void shiftLoad(float delta);
  // Tyre forces; pushes the body (and a dynamic body under the wheel) with everything.
  void applyTyre(const VehicleStep& s, const WheelDrive& drive);
  void placeVisual(const VehicleStep& s);

  struct State {
    bool grounded = false;
    Vec3 contactPoint{};
    Vec3 contactNormal{0, 1, 0};
    Vec3 hub{};
    float displacement = 0; // (m) above the rest position
    float compression = 0;
    float load = 0;
    float springRate = 0;
    float slip = 0;
    float spin = 0;
    float sidewaysSpeed = 0;
    float spinAngle = 0;
    float angularSpeed = 0; // (rad/s)
    float steerAngle = 0;
    float gripShare = 1; // cut by the e-brake, restored over time
    Ref<Collider> collider;
    Ref<RigidBody> groundBody;
  };
  State state_;
};

} // namespace rb::engine
