#include "driving/car_placement.h"

#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/hover_wheel.h"
#include "platform/vehicle/vehicle_globals.h"
#include "platform/vehicle/vehicle_root.h"
#include "platform/vehicle/wheel.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace rb {

namespace {

using engine::Vec3;

constexpr float kCastHeight = 40;        // (m) above the aim, where the ground is looked for from
constexpr float kFlatGround = 0.95f;     // least up component of the ground's normal
constexpr float kFootprintMargin = 0.3f; // (m) kept free around the car's own plan
constexpr float kSightHeight = 0.9f;     // (m) above the ground: about a car's bonnet
constexpr float kRideClearance = 0.1f;   // (m) between the tyres and the ground when put down
constexpr float kLevelTolerance = 0.1f;  // (m) the ground under a car's corners may differ by this much

// The car's plan on the ground and how far its origin sits above it on its wheels.
struct Footprint {
  float radius = 2.5f;  // half the plan's diagonal (m)
  float length = 4.5f;  // (m)
  float rideHeight = 1; // (m) from the ground to the origin
};

Footprint footprintOf(const engine::SceneObject& car) {
  Footprint f;
  const engine::BoxCollider* box = car.getComponent<engine::BoxCollider>();
  float lowest = 0;
  if (box) {
    Vec3 s = box->size;
    f.radius = 0.5f * std::sqrt(s.x * s.x + s.z * s.z);
    f.length = s.z;
    lowest = box->center.y - 0.5f * s.y;
  }
  for (std::size_t i = 0; i < car.childCount(); ++i) {
    const engine::SceneObject& child = car.child(i);
    float y = child.transform().localPosition().y;
    if (const auto* w = child.getComponent<engine::Wheel>()) lowest = std::min(lowest, y - w->radius);
    if (const auto* h = child.getComponent<engine::HoverWheel>()) lowest = std::min(lowest, y - h->hoverHeight);
  }
  f.rideHeight = kRideClearance - lowest;
  return f;
}

struct OtherCar {
  Vec3 position;
  float radius;
};

std::vector<OtherCar> otherCars(const engine::World& world, const engine::SceneObject& car) {
  std::vector<OtherCar> cars;
  world.visitActive([&](engine::SceneObject& o) {
    if (&o != &car && o.getComponent<engine::VehicleRoot>()) {
      cars.push_back({o.transform().position(), footprintOf(o).radius});
    }
    return true;
  });
  return cars;
}

float flatDistance(Vec3 a, Vec3 b) {
  float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

class SpotTest {
public:
  SpotTest(const engine::World& world, const engine::SceneObject& car, Vec3 anchor)
      : physics_(world.system<engine::PhysicsSystem>()), self_(car.getComponent<engine::RigidBody>()),
        footprint_(footprintOf(car)), others_(otherCars(world, car)), anchor_(anchor) {}

  bool usable() const { return physics_ != nullptr; }

  // The car's origin at the candidate, when the candidate is free.
  std::optional<Vec3> at(float x, float z, float aboveY) const {
    for (const OtherCar& o : others_) {
      if (flatDistance({x, 0, z}, o.position) < footprint_.radius + o.radius + footprint_.length) return std::nullopt;
    }
    const std::uint32_t layers = engine::PhysicsSystem::kDefaultRaycastLayers;
    Vec3 top{x, aboveY, z};
    auto ground = groundAt(top);
    if (!ground) return std::nullopt;
    // Ground under the whole of the car, not just its middle: never hanging over an edge.
    const float r = footprint_.radius;
    for (Vec3 corner : {Vec3{r, 0, 0}, Vec3{-r, 0, 0}, Vec3{0, 0, r}, Vec3{0, 0, -r}}) {
      auto under = groundAt(top + corner);
      if (!under || std::abs(under->point.y - ground->point.y) > kLevelTolerance) return std::nullopt;
    }
    // A sphere as wide as the car, lowered onto the spot, meets nothing before the ground.
    float wide = r + kFootprintMargin;
    float drop = top.y - ground->point.y - wide;
    if (drop <= 0) return std::nullopt;
    auto swept = physics_->sphereCast(top, wide, Vec3{0, -1, 0}, drop + 0.5f, layers, self_);
    if (swept && swept->distance < drop - 0.05f) return std::nullopt;
    Vec3 eye = ground->point + Vec3{0, kSightHeight, 0};
    if (physics_->linecast(anchor_, eye, layers, self_)) return std::nullopt;
    return ground->point + Vec3{0, footprint_.rideHeight, 0};
  }

private:
  std::optional<engine::RayHit> groundAt(Vec3 top) const {
    auto hit =
        physics_->raycast(top, Vec3{0, -1, 0}, 2 * kCastHeight, engine::PhysicsSystem::kDefaultRaycastLayers, self_);
    if (!hit || hit->normal.y < kFlatGround || !hit->collider) return std::nullopt;
    if (!hit->collider->object().hasTag(kGroundTag)) return std::nullopt;
    return hit;
  }

  const engine::PhysicsSystem* physics_;
  const engine::RigidBody* self_;
  Footprint footprint_;
  std::vector<OtherCar> others_;
  Vec3 anchor_;
};

} // namespace

bool Footing::note(const engine::SceneObject& car, const engine::VehicleRoot& root) {
  if (root.wheelCount() == 0 || root.groundedWheels() * 2 < root.wheelCount()) return false;
  known_ = true;
  position_ = car.transform().position();
  rotation_ = car.transform().rotation();
  return true;
}

std::optional<Vec3> findFreeSpot(const engine::World& world, const engine::SceneObject& car, Vec3 aim, Vec3 anchor,
                                 SpotSearch search) {
  SpotTest test(world, car, anchor);
  if (!test.usable() || !(search.step > 0)) return std::nullopt;
  const float aboveY = aim.y + kCastHeight;
  if (auto spot = test.at(aim.x, aim.z, aboveY)) return spot;
  // Rings outward from the aim, each walked from the same bearing, so the first free candidate
  // of the first ring that has one is the nearest there is at this spacing.
  const int rings = static_cast<int>(search.reach / search.step);
  for (int k = 1; k <= rings; ++k) {
    float radius = static_cast<float>(k) * search.step;
    int samples = std::max(8, static_cast<int>(std::ceil(2 * engine::kPi * radius / search.step)));
    for (int i = 0; i < samples; ++i) {
      float a = 2 * engine::kPi * static_cast<float>(i) / static_cast<float>(samples);
      if (auto spot = test.at(aim.x + radius * std::sin(a), aim.z + radius * std::cos(a), aboveY)) return spot;
    }
  }
  return std::nullopt;
}

void putCarDown(engine::SceneObject& car, Vec3 spot, Vec3 facing) {
  engine::Transform& t = car.transform();
  Vec3 flat{facing.x, 0, facing.z};
  if (flat.lengthSquared() < 1e-6f) {
    Vec3 heading = t.forward();
    flat = {heading.x, 0, heading.z};
  }
  if (flat.lengthSquared() < 1e-6f) flat = Vec3::forward();
  t.setPosition(spot);
  t.setRotation(engine::Quat::lookRotation(flat.normalized(), engine::VehicleGlobals::worldUpDir));
  if (auto* body = car.getComponent<engine::RigidBody>()) {
    body->velocity = Vec3::zero();
    body->angularVelocity = Vec3::zero();
  }
  auto* record = car.getComponent<PlacementRecord>();
  if (!record) record = &car.addComponent<PlacementRecord>();
  record->note();
}

bool rescueCar(engine::SceneObject& car, Vec3 aim, Vec3 anchor, Facing facing, Vec3 fallback) {
  auto direction = [&](Vec3 from) { return facing.toward ? facing.value - from : facing.value; };
  if (auto spot = findFreeSpot(car.world(), car, aim, anchor)) {
    putCarDown(car, *spot, direction(*spot));
    return true;
  }
  car.world().log().warning("no free spot near (" + std::to_string(aim.x) + ", " + std::to_string(aim.z) + ") for '" +
                            car.name() + "'; it is set upright at (" + std::to_string(fallback.x) + ", " +
                            std::to_string(fallback.y) + ", " + std::to_string(fallback.z) + ")");
  putCarDown(car, fallback, direction(fallback));
  return false;
}

} // namespace rb
