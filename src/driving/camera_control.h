#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/vehicle/vehicle_root.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace rb {

// The orbiting chase camera of a car. Every fixed step it places its object behind and above the
// target on a look pivot that follows the ground the car drives on, falls back with speed, swings
// in turns and comes in front of colliders that would hide the car.
class CameraControl : public engine::Component {
private:
  engine::Ref<engine::SceneObject> tr;
  engine::Ref<engine::Camera> cam;
  engine::Ref<engine::VehicleRoot> vp;

public:
  engine::Ref<engine::SceneObject> target;

private:
  engine::Ref<engine::RigidBody> targetBody;

public:
  float height = 0;   // (m) above the look pivot, in the pivot's frame
  float distance = 0; // (m) behind the look pivot at a standstill

private:
  float xInput = 0;                         // -1..1 sideways look
  float yInput = 0;                         // -1..1 forward/back look
  engine::Vec3 lookDir{};                   // pivot frame, smoothed
  float smoothYRot = 0;                     // (rad/s) smoothed yaw rate of the target
  engine::Ref<engine::SceneObject> lookObj; // the look pivot, "Camera Looker"
  engine::Vec3 forwardLook{};               // world space, smoothed, not unit
  engine::Vec3 upLook{};                    // world space, smoothed, not unit
  engine::Vec3 targetForward{};
  engine::Vec3 targetUp{};

public:
  bool stayFlat = false;      // keep the pivot level whatever the ground's slope
  std::uint32_t castMask = 0; // layers whose colliders push the camera toward the car

  // A hard hit on the target shakes the camera for a moment; small bumps do not.
  float shakeFromSpeed = 7;    // (m/s) impacts below this leave the camera still
  float shakePerSpeed = 0.03f; // (m) of shake per m/s beyond that
  float mostShake = 0.35f;     // (m)
  float shakeDecay = 0.12f;    // (s) for the shake to fall to a third

private:
  double shakeStart = -1e9; // game time of the last hard hit
  float shakeSize = 0;      // (m) at that moment
  // The boxes of the target and of every car, found again only when the scene's structure or the
  // target has changed.
  std::vector<engine::Ref<engine::BoxCollider>> ownBoxes;
  std::vector<engine::Ref<engine::BoxCollider>> carBoxes;
  std::uint64_t carBoxesVersion = 0;
  const engine::SceneObject* boxesTarget = nullptr;
  bool carBoxesKnown = false;

public:
  static constexpr const char* kLookPivotName = "Camera Looker";

  // Creates the look pivot if it is missing and binds the camera to `target`. Binding again adds
  // the car's camera distance and height changes once more.
  void Initialize();
  // (0, 0) looks ahead; the input stays until the next call.
  void SetInput(float x, float y) {
    xInput = x;
    yInput = y;
  }

  // A copy makes its own look pivot.
  std::unique_ptr<engine::Component> clone() const override;
  void remapRefs(const engine::RefRemap& remap) override;

protected:
  void onFirstFrame() override;
  void onFixedStep() override;
  void onDestroy() override;

private:
  float shakeNow(double time) const;
  engine::Vec3 shakeOffset(const engine::Transform& pivot);
  // Where the camera may stand on its way from the car to `wanted`: in front of walls and other
  // cars, and never inside a car's box.
  engine::Vec3 keepClear(engine::Vec3 from, engine::Vec3 wanted, engine::Vec3 up);
};

} // namespace rb
