#pragma once

#include "platform/engine/tracked.h"
#include "platform/tween/ease.h"

#include <cstdint>
#include <functional>

namespace rb::engine {

class SceneObject;

enum class TweenLoop {
  Once,     // one pass from the start value to the end value
  PingPong, // to the end value and back, per cycle
  Restart,  // from the start value to the end value, jumping back for each repetition
};

// One running animation of a value of a scene object. Owned by the TweenSystem; reached from game
// code through a TweenHandle.
class Tween : public Tracked {
public:
  // Applies the value at an eased share of the way (0: start value, 1: end value).
  using Apply = std::function<void(float)>;
  // Reads the start value when the tween really starts and returns how to apply the animation.
  using Begin = std::function<Apply()>;

  Tween(SceneObject& target, Begin begin, float duration, std::uint64_t createdInFrame);

  float duration;
  float delay = 0;
  Ease ease = Ease::Linear;
  TweenLoop loop = TweenLoop::Once;
  // Ping-pong cycles or restart passes; negative: endless. Values 0 and 1 both mean one.
  int repeats = 1;
  std::function<void()> onStart;
  std::function<void()> onComplete;

  SceneObject* target() const;
  bool finished() const { return finished_; }
  bool started() const { return started_; }
  // Ends the tween where it is, without its completion action.
  void cancel() { finished_ = true; }

  // Moves the tween on by `dt` seconds of game time, running its actions when they fall due.
  void advance(double dt, std::uint64_t frame);

private:
  bool endless() const { return repeats < 0; }
  int passCount() const;
  void complete(float finalShare);

  Ref<SceneObject> target_;
  Begin begin_;
  Apply apply_;
  std::uint64_t createdInFrame_;
  double waited_ = 0;
  double elapsed_ = 0;
  bool started_ = false;
  bool finished_ = false;
};

// A weak reference to one tween: empty by default, and inactive once the tween has completed,
// been cancelled or lost its object. Setters on an inactive handle do nothing.
class TweenHandle {
public:
  TweenHandle() = default;
  explicit TweenHandle(Tween& tween) : tween_(tween) {}

  bool isActive() const { return live() != nullptr; }
  void cancel();

  // Timing and repetition take effect from the tween's next advance; a delay set once the tween
  // has started is ignored.
  TweenHandle& setDelay(float seconds);
  TweenHandle& setEase(Ease type);
  TweenHandle& setPingPong(int cycles = -1);
  TweenHandle& setRestart(int passes = -1);
  TweenHandle& setOnStart(std::function<void()> action);
  TweenHandle& setOnComplete(std::function<void()> action);

private:
  Tween* live() const;
  Ref<Tween> tween_;
};

} // namespace rb::engine
