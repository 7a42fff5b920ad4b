/*
 * Keeps a chase camera behind a car. Initialize makes a separate pivot object and seeds the look
 * directions from the car; each fixed step then eases those directions, sets the pivot on the car,
 * works out the camera's spot in the pivot's space, adds the shake and lets keepClear move the
 * result out of obstacles. The easing factors are shares per fixed step, so a different step
 * length changes how quickly the camera follows.
 */
#include "driving/camera_control.h"

#include "platform/audio/audio_source.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/vehicle/impact_tracker.h"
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
    // At t = 0.1 this turns 18 of the 180 degrees and takes the length a tenth of the way. The
    // directions are then no longer opposite, so the next step uses the plain slerp.
    Vec3 turned = engine::Quat::axisAngle(Vec3::up(), 180 * t) * (from / fromLen);
    return turned * (fromLen + (toLen - fromLen) * t);
  }
  return engine::slerp(from, to, t);
}

// Whether `p` lies in `box` or within `margin` of it; if so, where just above its top is.
std::optional<Vec3> insideBox(const engine::BoxCollider& box, Vec3 p, float margin) {
  if (box.isTrigger) return std::nullopt;
  const engine::Transform& t = box.object().transform();
  Vec3 scale = t.lossyScale();
  Vec3 local = t.inverseTransformPoint(p) - box.center;
  Vec3 half = box.size * 0.5f;
  // The test runs in the box's local space, so a rotated box works too. `margin` is a world length
  // and is divided by the scale: 0.4 at scale 2 is 0.2 locally. The floor of 1e-3 avoids a
  // division by zero.
  auto within = [&](float v, float h, float s) { return std::abs(v) < h + margin / std::max(std::abs(s), 1e-3f); };
  if (!within(local.x, half.x, scale.x) || !within(local.y, half.y, scale.y) || !within(local.z, half.z, scale.z))
    return std::nullopt;
  Vec3 above{local.x, half.y + margin / std::max(std::abs(scale.y), 1e-3f), local.z};
  return t.transformPoint(above + box.center);
}
} // namespace

std::unique_ptr<engine::Component> CameraControl::clone() const {
  auto copy = std::make_unique<CameraControl>(*this);
  // Each camera destroys its pivot in onDestroy, so a copy must not share it; Initialize makes the
  // copy a new one.
  copy->lookObj = nullptr;
  copy->carBoxes.clear();
  copy->carBoxesKnown = false;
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
    // Starting from the car's own directions spares the first steps a long sweep from the default
    // ones.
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

  // The ground frame's up vector serves as the camera's forward, and its forward vector as the
  // camera's up. With no wheel on the ground the last forward is kept, so a tumbling car does not
  // spin the view.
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
    // A surface counts only within 60 degrees of the car's up (cosine 0.5), so a wall or kerb side
    // cannot tip the camera.
    if (hit && dot(hit->normal, targetUp) > 0.5f) wantedUp = hit->normal;
  }

  // Each step closes 5% of the gap, so about half of it is gone after 14 steps.
  upLook += (wantedUp - upLook) * 0.05f;
  forwardLook += (targetForward - forwardLook) * 0.05f;

  engine::Transform& pivot = lookObj->transform();
  pivot.setRotation(engine::Quat::lookRotation(forwardLook, upLook));
  pivot.setPosition(targetPos);

  // The view swings with the smoothed turn rate: at 1 rad/s, looking straight ahead, the aim
  // shifts by about 11 degrees.
  Vec3 swing = Vec3{std::sin(smoothYRot), 0, std::cos(smoothYRot)} * (std::abs(smoothYRot) * 0.2f);
  Vec3 aim = (lookDir - swing).normalized();

  float speed = targetBody->velocity.length();
  // Speed adds up to 2 to the distance: 1 at a speed of 20, the full 2 from 40 on.
  Vec3 local = -aim * (distance + std::min(0.05f * speed, 2.0f)) + Vec3{0, height, 0};
  Vec3 wanted = pivot.transformPoint(local);

  // The shake comes before keepClear, so a jolt cannot push the camera into a wall.
  wanted += shakeOffset(pivot);

  engine::Transform& self = tr->transform();
  self.setPosition(keepClear(targetPos, wanted, pivot.up()));
  self.setRotation(engine::Quat::lookRotation(pivot.transformDirection(aim), pivot.up()));
}

float CameraControl::shakeNow(double time) const {
  float since = static_cast<float>(time - shakeStart);
  if (since < 0 || shakeDecay <= 0) return 0;
  // After `shakeDecay` seconds about 37% of the size is left.
  return shakeSize * std::exp(-since / shakeDecay);
}

Vec3 CameraControl::shakeOffset(const engine::Transform& pivot) {
  const double time = world().gameTime();
  for (const engine::Impact& hit : vp->stepImpacts()) {
    if (hit.speed < shakeFromSpeed || hit.speed <= hit.previousSpeed) continue;
    float size = std::min((hit.speed - shakeFromSpeed + 1) * shakePerSpeed, mostShake);
    // A hit restarts the shake only if it is stronger than what remains of the last one, so a
    // light scrape does not cut a hard jolt short.
    if (size > shakeNow(time)) {
      shakeStart = time;
      shakeSize = size;
    }
  }
  float size = shakeNow(time);
  if (size < 1e-3f) return {};
  // Two unrelated frequencies make a jolt, not a wobble; both follow game time alone.
  auto t = static_cast<float>(time - shakeStart);
  return pivot.right() * (size * std::sin(t * 71)) + pivot.up() * (size * 0.7f * std::sin(t * 53 + 1.3f));
}

Vec3 CameraControl::keepClear(Vec3 from, Vec3 wanted, Vec3 up) {
  const auto* physics = world().system<engine::PhysicsSystem>();
  const float margin = (cam ? cam->nearClip : 0) + 0.1f;
  bool blocked = false;
  // In front of the first collider on the way, by the near plane and a little more.
  auto pullIn = [&](Vec3 a, Vec3 b) {
    auto hit = physics ? physics->linecast(a, b, castMask, targetBody.get()) : std::nullopt;
    blocked = hit.has_value();
    if (!hit) return b;
    return a + (b - a).normalized() * std::max(hit->distance - margin, 0.0f);
  };
  // The box lists are gathered anew only when the world's structure or the target changes, as
  // visiting every active object in each step would be costly.
  if (!carBoxesKnown || carBoxesVersion != world().structureVersion() || boxesTarget != target.get()) {
    ownBoxes.clear();
    for (auto* box : target->getComponents<engine::BoxCollider>()) ownBoxes.emplace_back(box);
    carBoxes.clear();
    world().visitActive([&](engine::SceneObject& o) {
      if (o.getComponent<engine::VehicleRoot>())
        for (auto* box : o.getComponents<engine::BoxCollider>()) carBoxes.emplace_back(box);
      return true;
    });
    carBoxesVersion = world().structureVersion();
    boxesTarget = target.get();
    carBoxesKnown = true;
  }
  auto insideOwn = [&](Vec3 p) {
    for (const auto& box : ownBoxes)
      if (box && insideBox(*box, p, margin)) return true;
    return false;
  };

  Vec3 p = pullIn(from, wanted);
  if (insideOwn(p)) {
    // Something stands right behind the car: look over its roof rather than from inside it.
    Vec3 top = from + up.normalized() * std::max(height, 0.0f);
    p = pullIn(from, top);
    // `blocked` tells of the latest pullIn. Under a low ceiling the way up is blocked and the
    // camera stays there.
    if (!blocked) p = pullIn(top, wanted);
  }
  // A car the cast could not see, because the car itself is in it (two cars locked together):
  // rise above its roof.
  for (const auto& box : carBoxes) {
    if (!box || &box->object() == target.get()) continue;
    if (auto above = insideBox(*box, p, margin)) p = *above;
  }
  return p;
}

void CameraControl::onDestroy() {
  // The pivot is created without a parent, so it would outlive the camera if not destroyed here.
  if (lookObj) world().destroy(*lookObj);
}

} // namespace rb
