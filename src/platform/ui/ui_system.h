#pragma once

#include "platform/engine/math.h"
#include "platform/engine/tracked.h"
#include "platform/engine/world.h"
#include "platform/ui/ui_types.h"

#include <string>
#include <string_view>
#include <vector>

namespace rb::engine {

class Button;
class Graphic;
class RectTransform;
class SceneObject;
class Selectable;

// Sends the frame's pointer presses and releases to the controls under them.
// Order on screen: canvases by sortOrder, equal ones in scene order; within a canvas an object
// later in the hierarchy (children after their parent) is on top. Only graphics active in the
// hierarchy, with raycastTarget, inside a canvas and not under a group that stops raycasts catch
// the pointer. A press goes to the nearest control on the topmost such graphic's object or its
// ancestors; a control that is not interactable swallows it. A release over the pressed control,
// still interactable, is a click. Presses are tested against each graphic's quad as its
// RectTransform's map (see there) places it, so a moved, turned or scaled control takes the pointer
// where it is drawn. A held button is drawn squeezed a little about its centre, and eases back once
// let go; that look is drawn only, so it never moves where a release lands.
class UiSystem : public System {
public:
  // Pixels, origin at the bottom left; the canvases scale to it.
  Vec2 screenSize{1280, 720};

  void onInput(World& world) override;

  // The queries that take no World look at the world this system last ran in or was attached to;
  // before that they find nothing.
  void attach(World& world) { world_ = &world; }

  float scaleFactor() const;
  Vec2 screenToCanvas(Vec2 screenPx) const;
  // The laid-out box in pixels, before any Transform.
  Rect layoutRectOf(const RectTransform& rect) const;
  // From the laid-out box in pixels to where it is on the screen.
  Affine2 screenAffineOf(const RectTransform& rect) const;
  // The same with the pressed look of the buttons on the way.
  Affine2 drawnAffineOf(const RectTransform& rect) const;
  // The bounds of the box as it is on the screen; the laid-out box under identity Transforms.
  Rect screenRectOf(const RectTransform& rect) const;
  bool covers(const RectTransform& rect, Vec2 screenPx) const;
  // 1 while a button is drawn at its full size, less while it is held or just let go.
  float pressScaleOf(const Selectable& control) const;
  const Graphic* topmostAt(Vec2 screenPx) const;
  // The control that a press there would go to, interactable or not.
  Selectable* selectableAt(Vec2 screenPx) const;
  // Every button active in the hierarchy inside a canvas.
  std::vector<Button*> buttonsTopmostFirst(const World& world) const;
  // The control holding the current press, if any.
  Selectable* pressed() const { return pressed_.get(); }

private:
  Graphic* hitTest(const World& world, Vec2 screenPx) const;
  void press(World& world, Vec2 screenPx);
  void release(World& world, Vec2 screenPx);

  void letGo();
  // A pointer position as a canvas point on the control's laid-out box, back through its transforms.
  Vec2 layoutPointOf(const Selectable& control, Vec2 screenPx) const;

  World* world_ = nullptr;
  Ref<Selectable> pressed_;
  Ref<Selectable> released_;
  double pressedAt_ = 0, releasedAt_ = 0; // real time of the world (s)
  double releasedDepth_ = 0;              // how far the released control had sunk in, 0 to 1
  Vec2 lastPointer_{};
};

// True when a Text active in the hierarchy in the object's subtree reads exactly `label`.
bool hasLabel(const SceneObject& buttonObject, std::string_view label);
// The first such Text's text in hierarchy order, or empty.
std::string labelOf(const Button& button);

} // namespace rb::engine
