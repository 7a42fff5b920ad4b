#pragma once

#include "platform/engine/scene_object.h"
#include "platform/touch/touch_control.h"

#include <memory>
#include <string>
#include <vector>

namespace rb::engine {

// Two on-screen steering arrows: the axis reads -1 while only the left one is held, +1 while only
// the right one is, 0 otherwise. A finger that went down on one arrow and slides onto the other
// switches to it; sliding off both keeps the last one held.
class TouchArrows : public TouchControl {
public:
  std::string axis = "Steer";
  Ref<SceneObject> left;
  Ref<SceneObject> right;

  TouchArrows() = default;
  // A copy takes the settings, not the fingers holding the original.
  TouchArrows(const TouchArrows& other) : TouchControl(other), axis(other.axis), left(other.left), right(other.right) {}

  std::unique_ptr<Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const RefRemap& remap) override {
    remap(left);
    remap(right);
  }
  bool covers(const UiSystem& ui, Vec2 screenPx) const override;
  void publish(ControlMix& mix) const override;
  // -1, 0 or 1.
  float value() const;
  bool leftHeld() const { return count(-1) > 0; }
  bool rightHeld() const { return count(1) > 0; }

protected:
  void fingerDown(const UiSystem& ui, const Touch& touch) override;
  void fingerMoved(const UiSystem& ui, const Touch& touch) override;
  void fingerUp(int touchId) override;

private:
  struct Finger {
    int id;
    int side; // -1 left, 1 right
  };
  // -1 or 1 for the arrow under the point, 0 for neither.
  int sideAt(const UiSystem& ui, Vec2 screenPx) const;
  int count(int side) const;

  std::vector<Finger> fingers_;
};

} // namespace rb::engine
