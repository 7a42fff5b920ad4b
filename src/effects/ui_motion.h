#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"

#include <memory>
#include <vector>

namespace rb {

// A short motion of a UI object that plays each time the object comes on screen. It runs on the
// world's real time, so that screens opened while the game is paused move too; it touches only
// transforms, so it changes nothing but what is drawn and where a press lands meanwhile; and it
// ends on the transforms it found, so the screen at rest is the laid-out one.
class UiMotion : public engine::Component {
public:
  double seconds = 0.3;
  double delay = 0; // (s) held at the start pose first

  bool isPlaying() const { return playing_; }

protected:
  UiMotion() = default;
  UiMotion(const UiMotion& o) : Component(o), seconds(o.seconds), delay(o.delay) {}

  // Notes the rest pose of what moves.
  virtual void keepRest() = 0;
  // The pose at `t` from 0 (start) to 1 (rest).
  virtual void pose(float t) = 0;

  void onActivate() override;
  void onDeactivate() override;
  void onLateFrame() override;

private:
  bool playing_ = false;
  double startedAt_ = 0; // (s) real time
};

// The object's children come in from `from` (canvas units off their place) while its own box, a
// screen's backdrop, stays where it is.
class SlideIn : public UiMotion {
public:
  engine::Vec2 from{0, -80};

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }

protected:
  void keepRest() override;
  void pose(float t) override;

private:
  std::vector<engine::Vec3> rest_;
};

// Grows from nothing, overshooting a little before it settles at its size.
class PopIn : public UiMotion {
public:
  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }

protected:
  void keepRest() override;
  void pose(float t) override;

private:
  engine::Vec3 rest_ = engine::Vec3::one();
};

// Shakes side to side, dying down: a refusal.
class Shake : public UiMotion {
public:
  float amplitude = 18; // (canvas units)
  int swings = 4;

  Shake() { seconds = 0.4; }
  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }

protected:
  void keepRest() override;
  void pose(float t) override;

private:
  engine::Vec3 rest_{};
};

} // namespace rb
