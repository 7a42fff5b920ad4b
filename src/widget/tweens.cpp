/*
 * Turns stored show and hide settings into running tweens, one for each enabled channel. Positions
 * go from screen fraction to screen point to the parent's space, and rotations from world to
 * parent space, before the tween system receives them. Show tweens leave no handle behind, while
 * hide tweens record theirs in the shared handle member, so the order in which they start decides
 * which one a caller can reach.
 */
#include "widget/tweens.h"

#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace rb::Quorvo::Widget {
namespace {

using engine::Quat;
using engine::SceneObject;
using engine::TweenHandle;
using engine::TweenSystem;
using engine::Vec3;

// Read when each tween is made, so that a change of screen size between show and hide counts.
Vec3 screenPoint(const SceneObject& obj, Vec3 fraction) {
  // On a 1920 by 1080 screen the fraction (0.5, 1.5, 0) becomes (960, 1620, 0); values outside
  // 0..1 give points off the screen.
  const engine::Vec2 screen = engine::screenSizeOf(obj.world());
  return {screen.x * fraction.x, screen.y * fraction.y, fraction.z};
}

// The tween system animates in the parent's space; a screen target is converted once, when the
// tween is made, which holds while the parent stays where it is.
TweenHandle moveWorld(SceneObject& obj, Vec3 worldTarget, float time) {
  return TweenSystem::of(obj.world()).moveLocal(obj, engine::localPositionForScreenPoint(obj, worldTarget), time);
}

TweenHandle rotateWorld(SceneObject& obj, Vec3 worldEuler, float time) {
  const SceneObject* parent = obj.parent();
  Quat target = Quat::euler(worldEuler);
  // Undoes the parent's turn first: with the parent at 30 degrees about z and a world target of
  // 90, the local target is 60.
  Quat local = parent ? parent->transform().rotation().inverse() * target : target;
  return TweenSystem::of(obj.world()).rotateTo(obj, local.eulerAngles(), time);
}

} // namespace

Tweens::Tweens(const Tweens& o) { *this = o; }

// The handle is left out, so an assigned-to object keeps its own and a copy-constructed one starts
// with an empty one.
Tweens& Tweens::operator=(const Tweens& o) {
  sPosition = o.sPosition;
  sRotation = o.sRotation;
  sScale = o.sScale;
  ePosition = o.ePosition;
  eRotation = o.eRotation;
  eScale = o.eScale;
  IsPosition = o.IsPosition;
  IsScale = o.IsScale;
  IsRotation = o.IsRotation;
  TweenType = o.TweenType;
  return *this;
}

void Tweens::DoPositionTween(SceneObject& obj, Action OnTweenEnd, Action) {
  // A disabled channel returns before the completion action is handed over, so a caller can't
  // count on it being run.
  if (!IsPosition) return;
  // Placed before the tween is made, because the tween is given just a target and a time, not a
  // starting value.
  obj.transform().setLocalPosition(engine::localPositionForScreenPoint(obj, screenPoint(obj, sPosition.From)));
  moveWorld(obj, screenPoint(obj, sPosition.To), sPosition.Time)
      .setEase(TweenType)
      .setOnComplete(std::move(OnTweenEnd));
}

void Tweens::DoScaleTween(SceneObject& obj, Action OnTweenEnd, Action) {
  if (!IsScale) return;
  obj.transform().setLocalScale(sScale.From);
  TweenSystem::of(obj.world())
      .scaleTo(obj, sScale.To, sScale.Time)
      .setEase(TweenType)
      .setOnComplete(std::move(OnTweenEnd));
}

void Tweens::DoRotationTween(SceneObject& obj, Action OnTweenEnd, Action) {
  if (!IsRotation) return;
  obj.transform().setRotation(Quat::euler(sRotation.From));
  rotateWorld(obj, sRotation.To, sRotation.Time).setEase(TweenType).setOnComplete(std::move(OnTweenEnd));
}

void Tweens::EndDoPositionTween(SceneObject& obj, Action OnTweenEnd, Action) {
  if (!IsPosition) return;
  m_handler = moveWorld(obj, screenPoint(obj, ePosition), sPosition.Time);
  m_handler.setEase(TweenType).setOnComplete(std::move(OnTweenEnd));
}

void Tweens::EndDoScaleTween(SceneObject& obj, Action OnTweenEnd, Action) {
  if (!IsScale) return;
  m_handler = TweenSystem::of(obj.world()).scaleTo(obj, eScale, sScale.Time);
  m_handler.setEase(engine::Ease::InBack).setOnComplete(std::move(OnTweenEnd));
}

void Tweens::EndDoRotationTween(SceneObject& obj, Action OnTweenEnd, Action) {
  if (!IsRotation) return;
  m_handler = rotateWorld(obj, eRotation, sRotation.Time);
  m_handler.setEase(TweenType).setOnComplete(std::move(OnTweenEnd));
}

void Tweens::PerformOnShowTweens(SceneObject& obj) {
  DoPositionTween(obj);
  DoScaleTween(obj);
  DoRotationTween(obj);
}

// Each enabled channel gets its own copy of the callback, so it must bear being run repeatedly:
// with movement at 0.5 s and scaling at 0.2 s, it runs at 0.2 s and again at 0.5 s.
void Tweens::PerformOnHideTweens(SceneObject& obj, const Action& callBack) {
  EndDoPositionTween(obj, callBack);
  EndDoScaleTween(obj, callBack);
  EndDoRotationTween(obj, callBack);
}

} // namespace rb::Quorvo::Widget
