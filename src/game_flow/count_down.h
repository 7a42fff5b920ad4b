#pragma once

#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"

namespace rb {

// The start sequence of a race: the first three children of the countdown's object are the count
// displays, shown one after another at 1 s intervals of game time; 1 s after the third the car
// held still and the player's car are released to the physics together and the countdown hides
// itself.
class CountDown : public engine::Component {
public:
  engine::Ref<engine::SceneObject> RaceCar;  // its rigid body starts kinematic and is released at the end
  engine::Ref<engine::SceneObject> RaceView; // active during the countdown, deactivated at its end
  engine::Ref<engine::SceneObject> GoView;   // optional; activated with the release (it hides itself)

  static constexpr double kStepSeconds = 1; // (s) game time between displays
  static constexpr int kDisplays = 3;

  // The sequence: display 0, 1 s, display 1, 1 s, display 2, 1 s, then RaceView off, the race
  // car's kinematic flag cleared, the player's car let go, GoView shown and the countdown's object
  // deactivated (3 s in all). The displays stay up until the object goes.
  engine::Routine StartTime();

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override {
    remap(RaceCar);
    remap(RaceView);
    remap(GoView);
  }

protected:
  // Runs once per load, when the scene first makes the countdown's object active.
  void onFirstFrame() override;

private:
  void releaseCar();
};

} // namespace rb
