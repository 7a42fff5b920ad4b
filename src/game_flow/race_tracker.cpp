/*
 * Feeds two lap counters, one per racer, from two sources: the fixed step reports checkpoints by
 * distance, and the finish reports crossings of the line. Position and gap are worked out from
 * those counters, and the cars' distances only break a tie in position. Activation has to come
 * first, as it builds the counters from the checkpoint list and the lap count.
 */
#include "game_flow/race_tracker.h"

#include "game_flow/game_manager.h"
#include "game_flow/player.h"
#include "platform/engine/world.h"
#include "platform/physics/rigid_body.h"

namespace rb {

namespace {

// Height is left out: a car 3 m above a point and 6 m away along the ground is at distance 6.
float flatDistance(engine::Vec3 a, engine::Vec3 b) {
  engine::Vec3 d{a.x - b.x, 0, a.z - b.z};
  return d.length();
}

} // namespace

void RaceTracker::onActivate() {
  const int n = static_cast<int>(checkpoints.size());
  player_ = LapCounter(n, laps);
  rival_ = LapCounter(n, laps);
  rivalCar_ = nullptr;
}

engine::SceneObject* RaceTracker::carObject(Car car) const {
  if (car == Car::Player) {
    Player* p = GameManager::player.get();
    return p && p->object().activeInHierarchy() ? &p->object() : nullptr;
  }
  engine::SceneObject* rival = rivalCar_.get();
  // A cached rival that is gone or inactive is looked up again; while none is found, the lookup
  // repeats at each call.
  if (!rival || !rival->activeInHierarchy()) {
    rival = world().findWithTag("RaceCar");
    rivalCar_ = rival;
  }
  return rival;
}

std::optional<RaceTracker::Car> RaceTracker::which(const engine::SceneObject& car) const {
  for (Car c : {Car::Player, Car::Rival}) {
    if (carObject(c) == &car) return c;
  }
  return std::nullopt;
}

void RaceTracker::onFixedStep() {
  // A race being left counts no more checkpoints; the reload starts a new one.
  if (world().sceneLoadPending()) return;
  const double now = world().gameTime();
  for (Car c : {Car::Player, Car::Rival}) {
    engine::SceneObject* car = carObject(c);
    LapCounter& counter = c == Car::Player ? player_ : rival_;
    const int next = counter.nextCheckpoint();
    // An index equal to the number of checkpoints means that the line comes next, so there is no
    // checkpoint to test.
    if (!car || next >= static_cast<int>(checkpoints.size())) continue;
    const Checkpoint& cp = checkpoints[static_cast<std::size_t>(next)];
    if (flatDistance(car->transform().position(), cp.position) <= cp.radius) counter.reach(next, now);
  }
}

LapCounter::Crossing RaceTracker::lineCrossed(engine::SceneObject& car) {
  std::optional<Car> c = which(car);
  if (!c) return LapCounter::Crossing::Ignored;
  engine::Vec3 velocity = engine::Vec3::zero();
  if (auto* body = car.getComponent<engine::RigidBody>()) velocity = body->velocity;
  // Positive when the velocity has a part along the driving direction. A car at rest or without a
  // body gives 0, which does not count as forward.
  const bool forward = dot(velocity, lineDirection) > 0;
  return (*c == Car::Player ? player_ : rival_).crossLine(forward, world().gameTime());
}

float RaceTracker::toNextSplit(Car c) const {
  engine::SceneObject* car = carObject(c);
  if (!car) return 0;
  const LapCounter& counter = this->counter(c);
  const std::size_t next = static_cast<std::size_t>(counter.nextCheckpoint());
  const engine::Vec3 target = next < checkpoints.size() ? checkpoints[next].position : transform().position();
  return flatDistance(car->transform().position(), target);
}

int RaceTracker::playerPosition() const {
  // A finish by only one car decides first, then the number of splits, then the distance to the
  // next target. With equal splits and 12 m against 20 m to go, the player is 1st.
  if (player_.finished() != rival_.finished()) return player_.finished() ? 1 : 2;
  if (player_.splits() != rival_.splits()) return player_.splits() > rival_.splits() ? 1 : 2;
  return toNextSplit(Car::Player) <= toNextSplit(Car::Rival) ? 1 : 2;
}

double RaceTracker::gap() const { return gapSeconds(player_, rival_, world().gameTime()); }

} // namespace rb
