#include "effects/tween_test.h"

#include "platform/engine/transform.h"

namespace rb {

void TweenTest::UpdateScoreDisplay(engine::Vec2 newValue) { transform().setLocalPosition({newValue.x, newValue.y, 0}); }

// The z is dropped as well: the display stays in its parent's plane.
void TweenTest::UpdateScoreDisplayY(float newValue) {
  transform().setLocalPosition({transform().localPosition().x, newValue, 0});
}

} // namespace rb
