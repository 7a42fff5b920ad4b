#pragma once

#include "platform/engine/math.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"

#include <functional>

namespace rb::engine {
class SceneObject;
}

namespace rb::Quorvo::Widget {

// One channel of a show tween.
struct Vec3Tween {
  float Time = 0;      // duration of the show and of the hide tween of the channel (s)
  engine::Vec3 To{};   // value at the end of the show tween
  engine::Vec3 From{}; // value set at once when the show tween starts
};

// The show and hide animation of a widget. Positions are screen fractions (x of the width, y of
// the height, z as is) where the pivot of the widget's box goes in a canvas, or of world space
// outside one;
// rotations are Euler angles in degrees of world space; scales are factors of the local scale.
// Every tween runs once, with `TweenType` easing, except the hide scaling, which always backs in.
class Tweens {
public:
  using Action = std::function<void()>;

  Vec3Tween sPosition;
  Vec3Tween sRotation;
  Vec3Tween sScale;
  engine::Vec3 ePosition{}; // hide movement target (screen fractions)
  engine::Vec3 eRotation{}; // hide rotation target (degrees)
  engine::Vec3 eScale{};    // hide scaling target
  bool IsPosition = false;
  bool IsScale = false;
  bool IsRotation = false;
  engine::Ease TweenType = engine::Ease::OutBounce;

  Tweens() = default;
  // The handle of a running tween belongs to the settings it was started through, not to copies.
  Tweens(const Tweens& o);
  Tweens& operator=(const Tweens& o);
  ~Tweens() = default;

  // Show tweens: each sets its channel's From value at once and animates to To. `OnTweenEnd`
  // (may be empty) becomes the completion action; `OnTweenStart` is accepted and ignored.
  void DoPositionTween(engine::SceneObject& obj, Action OnTweenEnd = {}, Action OnTweenStart = {});
  void DoScaleTween(engine::SceneObject& obj, Action OnTweenEnd = {}, Action OnTweenStart = {});
  void DoRotationTween(engine::SceneObject& obj, Action OnTweenEnd = {}, Action OnTweenStart = {});
  // Hide tweens: from wherever the object is to the end value; each keeps its handle as the last one.
  void EndDoPositionTween(engine::SceneObject& obj, Action OnTweenEnd = {}, Action OnTweenStart = {});
  void EndDoScaleTween(engine::SceneObject& obj, Action OnTweenEnd = {}, Action OnTweenStart = {});
  void EndDoRotationTween(engine::SceneObject& obj, Action OnTweenEnd = {}, Action OnTweenStart = {});

  // Position, scale, rotation, in this order.
  void PerformOnShowTweens(engine::SceneObject& obj);
  // Position, scale, rotation, in this order, each completing with `callBack`; so the last handle
  // is the rotation's when that channel is on, else the scaling's, else the movement's.
  void PerformOnHideTweens(engine::SceneObject& obj, const Action& callBack);

  // The handle of the last hide tween started through these settings; empty until one is.
  engine::TweenHandle GetTweenHandler() const { return m_handler; }

  bool HasChannel() const { return IsPosition || IsScale || IsRotation; }

private:
  engine::TweenHandle m_handler;
};

} // namespace rb::Quorvo::Widget
