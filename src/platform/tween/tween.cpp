#include "platform/tween/tween.h"

#include "platform/engine/scene_object.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace rb::engine {
namespace {

// Game time is a sum of frame deltas, so a tween of 1 s after 60 frames of 1/60 s may fall short
// by rounding; this much is counted as arrived.
constexpr double kTimeSlack = 1e-9;

} // namespace

Tween::Tween(SceneObject& target, Begin begin, float seconds, std::uint64_t createdInFrame)
    : duration(seconds), target_(target), begin_(std::move(begin)), createdInFrame_(createdInFrame) {}

SceneObject* Tween::target() const {
  SceneObject* o = target_.get();
  return o && !o->isDestroyed() ? o : nullptr;
}

int Tween::passCount() const {
  int n = std::max(repeats, 1);
  switch (loop) {
  case TweenLoop::Once: return 1;
  case TweenLoop::PingPong: return 2 * n;
  case TweenLoop::Restart: return n;
  }
  return 1;
}

void Tween::complete(float finalShare) {
  apply_(finalShare);
  finished_ = true;
  // A copy, so that the action may set a new completion action through its handle.
  if (auto action = onComplete) action();
}

void Tween::advance(double dt, std::uint64_t frame) {
  if (finished_) return;
  if (!target()) {
    finished_ = true;
    return;
  }
  // A tween made during this frame's steps starts counting with the next frame.
  if (frame == createdInFrame_) return;

  if (!started_) {
    waited_ += dt;
    if (waited_ + kTimeSlack < delay) return;
    dt = std::max(0.0, waited_ - delay);
    started_ = true;
    if (auto action = onStart) action();
    if (finished_ || !target()) {
      finished_ = true;
      return;
    }
    apply_ = begin_();
  }

  const bool pingPong = loop == TweenLoop::PingPong;
  if (duration <= 0) {
    if (endless()) {
      apply_(1);
      return;
    }
    complete(pingPong ? 0.0f : 1.0f);
    return;
  }

  elapsed_ += dt;
  const double passes = elapsed_ / duration;
  if (!endless() && passes + kTimeSlack >= passCount()) {
    complete(pingPong ? 0.0f : 1.0f);
    return;
  }
  const double pass = std::floor(passes);
  float share = static_cast<float>(passes - pass);
  if (pingPong && std::fmod(pass, 2.0) >= 1.0) share = 1 - share;
  apply_(engine::ease(ease, share));
}

Tween* TweenHandle::live() const {
  Tween* t = tween_.get();
  return t && !t->finished() && t->target() ? t : nullptr;
}

void TweenHandle::cancel() {
  if (Tween* t = live()) t->cancel();
}

TweenHandle& TweenHandle::setDelay(float seconds) {
  if (Tween* t = live(); t && !t->started()) t->delay = seconds;
  return *this;
}

TweenHandle& TweenHandle::setEase(Ease type) {
  if (Tween* t = live()) t->ease = type;
  return *this;
}

TweenHandle& TweenHandle::setPingPong(int cycles) {
  if (Tween* t = live()) {
    t->loop = TweenLoop::PingPong;
    t->repeats = cycles;
  }
  return *this;
}

TweenHandle& TweenHandle::setRestart(int passes) {
  if (Tween* t = live()) {
    t->loop = TweenLoop::Restart;
    t->repeats = passes;
  }
  return *this;
}

TweenHandle& TweenHandle::setOnStart(std::function<void()> action) {
  if (Tween* t = live()) t->onStart = std::move(action);
  return *this;
}

TweenHandle& TweenHandle::setOnComplete(std::function<void()> action) {
  if (Tween* t = live()) t->onComplete = std::move(action);
  return *this;
}

} // namespace rb::engine
