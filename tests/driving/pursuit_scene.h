#pragma once

#include "driving/car_placement.h"
#include "driving/follow_ai.h"
#include "driving_scene.h"
#include "platform/physics/physics_system.h"
#include "platform/vehicle/vehicle_assist.h"
#include "platform/vehicle/vehicle_waypoint.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rb::test {

// A physics that never moves anything: casts see a flat ground at height 0 (layer 0) and the walls
// a test puts up, and bodies keep the velocities a test gives them. A car on it stands on its
// wheels wherever it is placed, so its driver's rules can be watched with the state held still.
class StillPhysics : public engine::PhysicsSystem {
public:
  // An endless wall across the world at this z.
  struct Wall {
    float z = 0;
    int layer = 0;
    bool up = true;
  };
  std::vector<Wall> walls;
  // The collider the flat ground's hits name, so that cars can be put down on it.
  engine::Collider* groundCollider = nullptr;

  std::uint64_t stateHash() const override { return 0; }

protected:
  std::optional<engine::RayHit> castRay(const CastQuery& q) const override {
    std::optional<engine::RayHit> best;
    engine::Vec3 d = q.to - q.from;
    auto consider = [&](float from, float to, float plane, engine::Vec3 normal) {
      if ((from - plane) * (to - plane) > 0 || from == to) return;
      float t = (plane - from) / (to - from);
      float dist = d.length() * t;
      if (best && best->distance <= dist) return;
      best = engine::RayHit{q.from + d * t, normal, dist, nullptr};
    };
    if (q.layerMask & 1u) {
      consider(q.from.y, q.to.y, 0, {0, 1, 0});
      if (best) best->collider = groundCollider;
    }
    for (const Wall& w : walls) {
      if (w.up && (q.layerMask & (1u << w.layer))) consider(q.from.z, q.to.z, w.z, {0, 0, d.z > 0 ? -1.0f : 1.0f});
    }
    return best;
  }
  std::optional<engine::RayHit> castSphere(const CastQuery&, float) const override { return std::nullopt; }
};

// The still physics' ground, tagged as the floor cars are put down on.
inline void addStillGround(engine::World& w, StillPhysics& physics) {
  engine::SceneObject& ground = w.createObject("Ground");
  ground.setTag(kGroundTag);
  physics.groundCollider = &ground.addComponent<engine::BoxCollider>();
}

// A wheeled car with a vehicle assist and a driver, standing at `at` (its height is the ride height)
// and facing along `yawDeg`.
inline FollowAI& makeDrivenCar(engine::World& w, engine::Vec3 at, float yawDeg = 0, const std::string& name = "Car") {
  engine::SceneObject& car = makeCarBody(w, name);
  car.transform().setPosition({at.x, kRideHeight, at.z});
  car.transform().setRotation(engine::Quat::euler(0, yawDeg, 0));
  addWheels(w, car);
  car.addComponent<engine::VehicleAssist>();
  return car.addComponent<FollowAI>();
}

// A chain of waypoints at the given points, the last linking back to the first.
inline std::vector<engine::VehicleWaypoint*> makeCourse(engine::World& w, const std::vector<engine::Vec3>& points) {
  std::vector<engine::VehicleWaypoint*> chain;
  engine::SceneObject& course = w.createObject("Course");
  for (std::size_t i = 0; i < points.size(); ++i) {
    engine::SceneObject& o = w.createObject("Waypoint" + std::to_string(i), &course);
    o.transform().setPosition(points[i]);
    chain.push_back(&o.addComponent<engine::VehicleWaypoint>());
  }
  for (std::size_t i = 0; i < chain.size(); ++i) chain[i]->next = chain[(i + 1) % chain.size()];
  return chain;
}

inline float flatDistance(engine::Vec3 a, engine::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

} // namespace rb::test
