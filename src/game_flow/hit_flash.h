#pragma once

#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/graphic.h"

namespace rb {

// Lights a health bar up for a moment whenever its fill drops, so that a hit reads at a glance.
// It watches the bar rather than the car: the bar is what the player looks at, and a refill on a
// new level never flashes. The glow fades over `seconds` of game time.
class HitFlash : public engine::Component {
public:
  engine::Ref<engine::Image> bar;   // the filled health bar
  engine::Ref<engine::Image> flash; // drawn over the bar; only its alpha is changed
  float peakAlpha = 0.9f;
  double seconds = 0.35; // (s) game time

  // 0 when no glow is shown, up to peakAlpha just after a hit.
  float glow() const;

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override {
    remap(bar);
    remap(flash);
  }

protected:
  void onActivate() override;
  void onFrame() override;

private:
  void show();

  float lastFill_ = -1; // the fill seen last frame; below 0 before the first look
  double hitAt_ = -1e9; // (s) game time of the last drop
};

} // namespace rb
