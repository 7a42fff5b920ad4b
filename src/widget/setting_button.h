#pragma once

#include "effects/actor.h"
#include "platform/engine/component.h"

#include <memory>

namespace rb::Quorvo::Widget {

// Plays an animation forwards when a toggle turns on and backwards when it turns off; meant as
// the toggle's value-changed listener.
class SettingButton : public engine::Component {
public:
  engine::Ref<Quorvo::Actor::Actor> ToggleButtonActor;

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override { remap(ToggleButtonActor); }

  void OnToggleSet(bool value);
};

} // namespace rb::Quorvo::Widget
