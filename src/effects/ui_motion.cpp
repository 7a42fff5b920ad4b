/*
 * Plays short motions against the real-time clock: the base class turns elapsed time into t, and
 * each subclass turns t into transforms. The rest pose must be noted before the first pose, which
 * overwrites the very transforms it is read from. Reaching the end or being deactivated midway
 * poses at 1, which puts the rest back.
 */
#include "effects/ui_motion.h"

#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/tween/ease.h"

#include <algorithm>
#include <cmath>

namespace rb {

void UiMotion::onActivate() {
  // Brought back while still playing: it starts over from the same rest pose.
  if (!playing_) keepRest();
  playing_ = true;
  // The delay is folded into the start time, so t is negative until it has passed and the clamp in
  // onLateFrame holds the start pose.
  startedAt_ = world().realTime() + delay;
  // Posed at once, or the object would show at rest for the frame it came on in.
  pose(0);
}

void UiMotion::onDeactivate() {
  if (!playing_) return;
  playing_ = false;
  pose(1);
}

void UiMotion::onLateFrame() {
  if (!playing_) return;
  // A duration of zero or less ends the motion at once, delay included.
  const double t = seconds > 0 ? (world().realTime() - startedAt_) / seconds : 1;
  if (t >= 1) {
    playing_ = false;
    pose(1);
    return;
  }
  pose(static_cast<float>(std::max(t, 0.0)));
}

void SlideIn::keepRest() {
  rest_.clear();
  for (std::size_t i = 0; i < object().childCount(); ++i)
    rest_.push_back(object().child(i).transform().localPosition());
}

void SlideIn::pose(float t) {
  const float left = 1 - engine::ease(engine::Ease::OutCubic, t);
  // Children are matched to their rest by index; the second bound covers children added since
  // keepRest.
  for (std::size_t i = 0; i < object().childCount() && i < rest_.size(); ++i) {
    const engine::Vec3 r = rest_[i];
    const engine::Vec3 at = t >= 1 ? r : engine::Vec3{r.x + from.x * left, r.y + from.y * left, r.z};
    object().child(i).transform().setLocalPosition(at);
  }
}

void PopIn::keepRest() { rest_ = transform().localScale(); }

void PopIn::pose(float t) {
  const float k = t >= 1 ? 1 : engine::ease(engine::Ease::OutBack, t);
  transform().setLocalScale(t >= 1 ? rest_ : engine::Vec3{rest_.x * k, rest_.y * k, rest_.z});
}

void Shake::keepRest() { rest_ = transform().localPosition(); }

void Shake::pose(float t) {
  if (t >= 1) {
    transform().setLocalPosition(rest_);
    return;
  }
  // A sine that fades linearly, starting and ending at rest: with 4 swings the first peak is at t
  // = 1/16, where 18 units shrink to about 16.9.
  const float swing = std::sin(t * static_cast<float>(swings) * 2 * engine::kPi) * (1 - t);
  transform().setLocalPosition({rest_.x + amplitude * swing, rest_.y, rest_.z});
}

} // namespace rb
