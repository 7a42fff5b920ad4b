#pragma once

#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"

namespace rb {

// On the player's car, before its input components: when the car comes into play, switches on the
// input of the control scheme chosen in the settings (tilt: MobileInputGet; "Steering" and
// "Arrows": BasicInput) and switches the other off.
class ControlScheme : public engine::Component {
public:
  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }

protected:
  void onActivate() override;
};

// On the HUD: shows the on-screen layout of the chosen scheme when the HUD is first shown in a load:
// the pedals for tilt, the wheel for "Steering", the arrows for "Arrows".
class ControlLayout : public engine::Component {
public:
  engine::Ref<engine::SceneObject> Steer;
  engine::Ref<engine::SceneObject> Arrow;
  engine::Ref<engine::SceneObject> Pedals;

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override {
    remap(Steer);
    remap(Arrow);
    remap(Pedals);
  }

protected:
  void onCreate() override;
};

// Feeds the tilt scheme's on-screen pedals into the scene's mobile-input setter from the touch
// controls they publish ("Accelerate", "Brake", "EBrake", "Boost"), every fixed step.
class TouchPedals : public engine::Component {
public:
  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }

protected:
  void onFixedStep() override;
};

} // namespace rb
