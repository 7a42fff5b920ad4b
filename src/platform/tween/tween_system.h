#pragma once

#include "platform/engine/math.h"
#include "platform/engine/world.h"
#include "platform/tween/tween.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace rb::engine {

class CanvasGroup;
class Image;
struct Color;

// Runs the tweens of a world in game time, at the tween place of each frame. Each starter below
// makes a linear single pass; its handle sets delay, easing, repetition and actions. Every tween
// reads its start value when it really starts (after its delay and its start action), and keeps
// running while its object is inactive.
class TweenSystem : public System {
public:
  static TweenSystem& of(World& world) { return world.require<TweenSystem>(); }

  TweenHandle moveLocal(SceneObject& object, Vec3 to, float duration);
  TweenHandle scaleTo(SceneObject& object, Vec3 to, float duration);
  // To a local rotation given as Euler angles in degrees, along the shortest arc.
  TweenHandle rotateTo(SceneObject& object, Vec3 eulerDegrees, float duration);
  // Turns about the object's local forward axis by `degrees` relative to its start rotation; a
  // restarting spin jumps back to that start rotation at each pass.
  TweenHandle spin(SceneObject& object, float degrees, float duration);
  TweenHandle colorTo(Image& image, Color to, float duration);
  TweenHandle alphaTo(CanvasGroup& group, float to, float duration);

  // Ends the tweens of `object` itself (not of its children) without their completion actions.
  void cancelAll(SceneObject& object);
  // Tweens not yet completed, cancelled or orphaned (as of the last advance for the latter).
  std::size_t activeCount() const;

  void onTweens(World& world) override;

private:
  TweenHandle add(SceneObject& object, Tween::Begin begin, float duration);

  std::vector<std::unique_ptr<Tween>> tweens_;
};

} // namespace rb::engine
