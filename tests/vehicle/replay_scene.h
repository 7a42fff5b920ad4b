#pragma once

#include "vehicle_fixture.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace rb::test {

// One step of driver input.
struct InputFrame {
  float accel = 0, brake = 0, steer = 0, ebrake = 0;
  bool boost = false;
};

// A scripted drive: throttle, weaving, an e-brake slide and a stop, over `steps` fixed steps.
inline std::vector<InputFrame> scriptedDrive(int steps) {
  std::vector<InputFrame> log(static_cast<std::size_t>(steps));
  for (int i = 0; i < steps; ++i) {
    InputFrame& f = log[static_cast<std::size_t>(i)];
    float t = static_cast<float>(i) * 0.02f;
    f.accel = i < steps * 3 / 4 ? 1.0f : 0.0f;
    f.brake = i >= steps * 3 / 4 ? 1.0f : 0.0f;
    f.steer = std::sin(t * 1.7f) * 0.8f;
    f.ebrake = (i / 40) % 4 == 3 ? 1.0f : 0.0f;
    f.boost = (i / 50) % 3 == 1;
  }
  return log;
}

// Two cars and a few loose boxes on a floor, driven by `log` (the second car mirrors the first's
// steering); returns the physics state hash after every step. A fresh world every call.
inline std::vector<std::uint64_t> replay(const std::vector<InputFrame>& log) {
  Car a, b;
  VehicleWorld v([&](World& w) {
    makeFloor(w, {300, 1, 300});
    for (int i = 0; i < 6; ++i) {
      SceneObject& box =
          makeBox(w, "Crate" + std::to_string(i), {-6.0f + 2.5f * static_cast<float>(i), 0.6f, 25}, {1, 1, 1});
      box.addComponent<engine::RigidBody>().mass = 40;
    }
    CarOptions opt;
    opt.engine = true;
    opt.gearing = Gearing::Gearbox;
    a = makeCar(w, opt, "CarA");
    opt.position = {5, 0, 0};
    opt.gearing = Gearing::Continuous;
    b = makeCar(w, opt, "CarB");
  });
  std::vector<std::uint64_t> hashes;
  hashes.reserve(log.size());
  for (const InputFrame& f : log) {
    for (Car* c : {&a, &b}) {
      c->root->setAccel(f.accel);
      c->root->setBrake(f.brake);
      c->root->setSteer(c == &a ? f.steer : -f.steer);
      c->root->setEbrake(f.ebrake);
      c->root->setBoost(f.boost);
      c->engine->boosting = f.boost;
    }
    v.steps(1);
    hashes.push_back(v.physics().stateHash());
  }
  return hashes;
}

} // namespace rb::test
