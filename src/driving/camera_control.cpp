#include "driving/camera_control.h"

#include "platform/audio/audio_source.h"
#include "platform/engine/world.h"
#include "platform/physics/physics_system.h"
#include "platform/vehicle/vehicle_globals.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace rb {

using engine::Vec3;

namespace {
// Look directions lie in the pivot's level plane. Between opposite ones there is no single arc, and
// the general fallback could swing the camera over or under the car: turn about the up axis instead.
Vec3 slerpLook(Vec3 from, Vec3 to, float t) {
  float fromLen = from.length();
  float toLen = to.length();
  if (fromLen > 1e-6f && toLen > 1e-6f && dot(from, to) < -0.9999f * fromLen * toLen) {
    Vec3 turned = engine::Quat::axisAngle(Vec3::up(), 180 * t) * (from / fromLen);
    return turned * (fromLen + (toLen - fromLen) * t);
  }
  return engine::slerp(from, to, t);
}
} // namespace

std::unique_ptr<engine::Component> CameraControl::clone() const {
  auto copy = std::make_unique<CameraControl>(*this);
  copy->lookObj = nullptr;
  return copy;
}

void CameraControl::remapRefs(const engine::RefRemap& remap) {
  remap(tr);
  remap(cam);
  remap(vp);
  remap(target);
  remap(targetBody);
}

void CameraControl::onFirstFrame() {
  tr = object();
  cam = object().getComponent<engine::Camera>();
  if (!cam) world().log().warning("chase camera '" + object().name() + "' has no camera beside it");
  Initialize();
}

void CameraControl::Initialize() {
  if (!lookObj) lookObj = world().createObject(kLookPivotName);
  if (target) {
    vp = target->getComponent<engine::VehicleRoot>();
    if (vp) {
      distance += vp->cameraDistanceChange;
      height += vp->cameraHeightChange;
    } else {
      world().log().warning("chase camera '" + object().name() + "': target '" + target->name() +
                            "' has no vehicle root; the camera stays");
    }
    forwardLook = target->transform().forward();
    upLook = target->transform().up();
    targetBody = target->getComponent<engine::RigidBody>();
  }
  if (auto* listener = object().getComponent<engine::AudioListener>()) {
    listener->velocityInFixedStep = true;
  } else {
    world().log().warning("chase camera '" + object().name() + "' has no audio listener beside it");
  }
}

void CameraControl::onFixedStep() {
  if (!target || !targetBody || !target->activeSelf() || !vp || !lookObj || !tr) return;
  const Vec3 targetPos = target->transform().position();
  const auto* physics = world().system<engine::PhysicsSystem>();

  if (vp->groundedWheels() > 0) {
    Vec3 g = vp->groundFrameUp();
    targetForward = stayFlat ? Vec3{g.x, 0, g.z} : g;
  }
  targetUp = stayFlat ? engine::VehicleGlobals::worldUpDir : vp->groundFrameForward();

  Vec3 wantedLook = (xInput != 0 || yInput != 0) ? Vec3{xInput, 0, yInput}.normalized() : Vec3::forward();
  lookDir = slerpLook(lookDir, wantedLook, 0.1f);

  smoothYRot += (targetBody->angularVelocity.y - smoothYRot) * 0.02f;

  Vec3 wantedUp = targetUp;
  if (!stayFlat && physics) {
    // The car's own colliders are not the ground it stands on.
    auto hit =
        physics->raycast(targetPos, -targetUp, 1, engine::PhysicsSystem::kDefaultRaycastLayers, targetBody.get());
    if (hit && dot(hit->normal, targetUp) > 0.5f) wantedUp = hit->normal;
  }

  upLook += (wantedUp - upLook) * 0.05f;
  forwardLook += (targetForward - forwardLook) * 0.05f;

  engine::Transform& pivot = lookObj->transform();
  pivot.setRotation(engine::Quat::lookRotation(forwardLook, upLook));
  pivot.setPosition(targetPos);

  Vec3 swing = Vec3{std::sin(smoothYRot), 0, std::cos(smoothYRot)} * (std::abs(smoothYRot) * 0.2f);
  Vec3 aim = (lookDir - swing).normalized();

  float speed = targetBody->velocity.length();
  Vec3 local = -aim * (distance + std::min(0.05f * speed, 2.0f)) + Vec3{0, height, 0};
  Vec3 wanted = pivot.transformPoint(local);

  engine::Transform& self = tr->transform();
  std::optional<engine::RayHit> wall;
  if (physics) wall = physics->linecast(targetPos, wanted, castMask, targetBody.get());
  if (wall) {
    float nearClip = cam ? cam->nearClip : 0;
    self.setPosition(wall->point + (targetPos - wanted).normalized() * (nearClip + 0.1f));
  } else {
    self.setPosition(wanted);
  }

  self.setRotation(engine::Quat::lookRotation(pivot.transformDirection(aim), pivot.up()));
}

void CameraControl::onDestroy() {
  if (lookObj) world().destroy(*lookObj);
}

} // namespace rb
