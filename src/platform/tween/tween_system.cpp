/*
 * Each starter packs a target value into two nested closures and passes them to add(), which
 * stores a Tween and returns a weak handle to it. The outer closure runs when the tween really
 * starts and reads the start value; the inner one it returns writes the value for a given eased
 * share. onTweens advances the stored tweens and afterwards drops the finished ones, the one place
 * where the list shrinks.
 */
#include "platform/tween/tween_system.h"

#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

#include <algorithm>
#include <utility>

namespace rb::engine {
namespace {

Color lerpColor(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

} // namespace

TweenHandle TweenSystem::add(SceneObject& object, Tween::Begin begin, float duration) {
  // The frame number lets advance() skip the tween for the rest of this frame. Each Tween has its
  // own heap allocation, so growth of the list does not move it under its handles.
  tweens_.push_back(std::make_unique<Tween>(object, std::move(begin), duration, object.world().frameCount()));
  return TweenHandle(*tweens_.back());
}

TweenHandle TweenSystem::moveLocal(SceneObject& object, Vec3 to, float duration) {
  Ref<SceneObject> ref(object);
  return add(
      object,
      [ref, to]() -> Tween::Apply {
        Vec3 from = ref->transform().localPosition();
        return [ref, from, to](float t) { ref->transform().setLocalPosition(lerp(from, to, t)); };
      },
      duration);
}

TweenHandle TweenSystem::scaleTo(SceneObject& object, Vec3 to, float duration) {
  Ref<SceneObject> ref(object);
  return add(
      object,
      [ref, to]() -> Tween::Apply {
        Vec3 from = ref->transform().localScale();
        return [ref, from, to](float t) { ref->transform().setLocalScale(lerp(from, to, t)); };
      },
      duration);
}

TweenHandle TweenSystem::rotateTo(SceneObject& object, Vec3 eulerDegrees, float duration) {
  Ref<SceneObject> ref(object);
  Quat to = Quat::euler(eulerDegrees);
  return add(
      object,
      [ref, to]() -> Tween::Apply {
        Quat from = ref->transform().localRotation();
        return [ref, from, to](float t) { ref->transform().setLocalRotation(slerp(from, to, t)); };
      },
      duration);
}

TweenHandle TweenSystem::spin(SceneObject& object, float degrees, float duration) {
  Ref<SceneObject> ref(object);
  return add(
      object,
      [ref, degrees]() -> Tween::Apply {
        Quat from = ref->transform().localRotation();
        return [ref, from, degrees](float t) {
          // The angle is scaled rather than the rotations blended, so turns of 180 degrees and
          // more run their full way: 360 at share 0.5 is half a turn, where a slerp between equal
          // ends would stand still.
          ref->transform().setLocalRotation(from * Quat::axisAngle(Vec3::forward(), degrees * t));
        };
      },
      duration);
}

TweenHandle TweenSystem::colorTo(Image& image, Color to, float duration) {
  Ref<Image> ref(image);
  return add(
      image.object(),
      [ref, to]() -> Tween::Apply {
        Color from = ref->color;
        return [ref, from, to](float t) {
          // The tween ends with its object, not with this component, so the image may be gone
          // while the tween still runs.
          if (Image* i = ref.get()) i->color = lerpColor(from, to, t);
        };
      },
      duration);
}

TweenHandle TweenSystem::alphaTo(CanvasGroup& group, float to, float duration) {
  Ref<CanvasGroup> ref(group);
  return add(
      group.object(),
      [ref, to]() -> Tween::Apply {
        float from = ref->alpha;
        return [ref, from, to](float t) {
          if (CanvasGroup* g = ref.get()) g->alpha = from + (to - from) * t;
        };
      },
      duration);
}

void TweenSystem::cancelAll(SceneObject& object) {
  for (auto& t : tweens_) {
    // This only marks the tween; the entry stays in the list, so an action may call it while
    // onTweens is looping.
    if (t->target() == &object) t->cancel();
  }
}

std::size_t TweenSystem::activeCount() const {
  return static_cast<std::size_t>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->finished() && t->target(); }));
}

void TweenSystem::onTweens(World& world) {
  const double dt = world.deltaTime();
  const std::uint64_t frame = world.frameCount();
  // Actions may start new tweens, which grows the list: those wait for the next frame anyway, and
  // indexing keeps the loop valid across reallocation.
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) tweens_[i]->advance(dt, frame);
  // Removal waits until the loop is over, because erasing inside it would shift the indexes.
  // Tweens that lost their object were marked finished by advance() and go here too.
  std::erase_if(tweens_, [](const auto& t) { return t->finished(); });
}

} // namespace rb::engine
