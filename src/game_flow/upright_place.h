#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace rb {

// A second place for a UI box, taken while the screen is held upright (the canvas taller than
// wide): a phone in portrait has room above and below but not across, so rows become columns and
// side-by-side controls stack. The place the box was built with is kept for landscape. It follows
// the screen as it turns, from the moment the box is shown.
class UprightPlace : public engine::Component {
public:
  engine::Vec2 anchor{0.5f, 0.5f};
  engine::Vec2 position{};
  engine::Vec2 size{100, 100};

  // Sets the place for an upright screen. A box built with its pivot off its anchor (a wheel that
  // turns about its centre) keeps that pivot, over the same box.
  UprightPlace& at(engine::Vec2 anchorAt, engine::Vec2 positionAt, engine::Vec2 sizeAt);

  // Whether the world's screen is held upright: its canvas taller than wide.
  static bool upright(const engine::World& world);

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }

protected:
  void onActivate() override;
  void onLateFrame() override;

private:
  struct Box {
    engine::Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  };
  void follow();

  bool captured_ = false;
  bool uprightShown_ = false;
  Box wide_{};
};

} // namespace rb
