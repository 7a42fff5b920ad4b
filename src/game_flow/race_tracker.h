#pragma once

#include "game_flow/lap_counter.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/scene_object.h"

#include <optional>
#include <vector>

namespace rb {

// Keeps the laps of a race for the player's car and the rival (tag "RaceCar"): it sees each car
// reach its checkpoints in the fixed step, and hears from the finish when a car crosses the line.
// On the race's finish object; a new race at each activation.
class RaceTracker : public engine::Component {
public:
  struct Checkpoint {
    engine::Vec3 position; // world space; only x and z are compared
    float radius = 8;      // (m) reached within this horizontal distance
  };
  std::vector<Checkpoint> checkpoints; // in driving order
  int laps = 1;
  engine::Vec3 lineDirection{0, 0, 1}; // the driving direction across the line (unit, horizontal)

  enum class Car { Player, Rival };
  // A car crossed the line; which car, and whether forwards, is read from the car itself. Returns
  // what the crossing counted for; a car that is neither racer is ignored.
  LapCounter::Crossing lineCrossed(engine::SceneObject& car);

  const LapCounter& counter(Car car) const { return car == Car::Player ? player_ : rival_; }
  // 1 when the player leads, 2 when the rival does; a tie goes to the player.
  int playerPosition() const;
  // Positive when the player is ahead (s).
  double gap() const;

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }

protected:
  void onActivate() override;
  void onFixedStep() override;

private:
  engine::SceneObject* carObject(Car car) const;
  std::optional<Car> which(const engine::SceneObject& car) const;
  // (m) horizontal distance to what the car must reach next: a checkpoint or the line.
  float toNextSplit(Car car) const;

  LapCounter player_, rival_;
  // Found once per race rather than by a walk of the scene at every step.
  mutable engine::Ref<engine::SceneObject> rivalCar_;
};

} // namespace rb
