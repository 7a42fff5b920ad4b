#include "game_flow/hit_flash.h"

#include "platform/engine/world.h"

#include <algorithm>

namespace rb {

float HitFlash::glow() const {
  if (seconds <= 0) return 0;
  const double left = 1 - (world().gameTime() - hitAt_) / seconds;
  return peakAlpha * static_cast<float>(std::clamp(left, 0.0, 1.0));
}

void HitFlash::onActivate() {
  // Whatever the bar shows when it comes up is where it starts, not a hit.
  const engine::Image* b = bar.get();
  lastFill_ = b ? b->fillAmount() : -1;
  show();
}

void HitFlash::onFrame() {
  const engine::Image* b = bar.get();
  if (!b) return;
  const float fill = b->fillAmount();
  if (lastFill_ >= 0 && fill < lastFill_) hitAt_ = world().gameTime();
  lastFill_ = fill;
  show();
}

void HitFlash::show() {
  if (engine::Image* f = flash.get()) f->color.a = glow();
}

} // namespace rb
