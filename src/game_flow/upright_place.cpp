/*
 * Moves a UI box between its landscape place and its upright one whenever the canvas changes
 * orientation.
 */
#include "game_flow/upright_place.h"

#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace rb {

UprightPlace& UprightPlace::at(engine::Vec2 anchorAt, engine::Vec2 positionAt, engine::Vec2 sizeAt) {
  anchor = anchorAt;
  position = positionAt;
  size = sizeAt;
  return *this;
}

bool UprightPlace::upright(const engine::World& world) {
  const engine::Vec2 canvas = engine::canvasSizeFor(engine::screenSizeOf(world));
  return canvas.y > canvas.x;
}

void UprightPlace::onActivate() { follow(); }

void UprightPlace::onLateFrame() { follow(); }

void UprightPlace::follow() {
  engine::RectTransform* rt = object().getComponent<engine::RectTransform>();
  if (!rt) return;
  // The built place is read once, before the first move; reading it again later could save the
  // upright place as the landscape one.
  if (!captured_) {
    wide_ = {rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition, rt->sizeDelta};
    captured_ = true;
  }
  const bool nowUpright = upright(world());
  // Starts out false, so a box first shown in landscape is left untouched.
  if (nowUpright == uprightShown_) return;
  uprightShown_ = nowUpright;
  if (nowUpright) {
    rt->place(anchor, position, size);
    // Shifts the position to make up for the pivot restored below: with anchor.x 0, a built
    // pivot.x of 0.5 and a width of 100, x moves by 50.
    rt->anchoredPosition =
        rt->anchoredPosition + engine::Vec2{(wide_.pivot.x - anchor.x) * size.x, (wide_.pivot.y - anchor.y) * size.y};
    rt->pivot = wide_.pivot;
  } else {
    rt->anchorMin = wide_.anchorMin;
    rt->anchorMax = wide_.anchorMax;
    rt->pivot = wide_.pivot;
    rt->anchoredPosition = wide_.anchoredPosition;
    rt->sizeDelta = wide_.sizeDelta;
  }
}

} // namespace rb
