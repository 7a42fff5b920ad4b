#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/ui/ui_types.h"

#include <memory>

namespace rb::engine {

class SceneObject;
class World;

inline constexpr Vec2 kCanvasReferenceSize{1280, 720};

// Pixels per canvas unit on a screen: the geometric mean of the width and height ratios to the
// reference size, so that neither dimension dominates on very wide or tall screens.
float canvasScaleFor(Vec2 screenPx);
// The canvas's size in canvas units on that screen.
Vec2 canvasSizeFor(Vec2 screenPx);
// The screen size the world's UiSystem reports, or the reference size without one.
Vec2 screenSizeOf(const World& world);
Rect canvasRectOf(const World& world);

// The root of a tree of UI objects, drawn over the screen. A canvas under another canvas belongs
// to the outer one: the outermost canvas decides the scale and the drawing order.
class Canvas : public Component {
public:
  // Higher draws on top of, and receives the pointer before, lower ones.
  int sortOrder = 0;

  std::unique_ptr<Component> clone() const override { return cloneAs(*this); }

  float scaleFactor() const;
  Vec2 size() const;
  Rect rect() const;
  bool isRootCanvas() const;
};

// The outermost canvas on `object` or its ancestors; null when it is not in a canvas.
Canvas* rootCanvasOf(const SceneObject& object);

// Fades and disables a subtree. The groups on an object and its ancestors combine (alphas
// multiply; interactable and blocksRaycasts hold only when every group allows them); a group
// with ignoreParentGroups stops the combination at itself.
class CanvasGroup : public Component {
public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  std::unique_ptr<Component> clone() const override { return cloneAs(*this); }

  static float alphaAt(const SceneObject& object);
  static bool interactableAt(const SceneObject& object);
  static bool blocksRaycastsAt(const SceneObject& object);
};

} // namespace rb::engine
