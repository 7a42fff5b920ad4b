/*
 * Plays one configured change of a UI object, or its reverse, through the world's tween system.
 * PerformActing and PerformReverseActing dispatch on Type to a forward or reverse method, which
 * reads ActorData and makes the tweens; callbacks on these later raise OnStop or update
 * ActorData.IsActing. Configured positions are fractions of the screen, turned into screen points
 * and then into the parent's space before they are tweened. Auto-play starts from the first frame
 * at first and from activation after that, and deactivation cancels the object's tweens.
 */
#include "effects/actor.h"

#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <utility>

namespace rb::Quorvo::Actor {
namespace {

using engine::TweenHandle;
using engine::TweenSystem;
using engine::Vec3;

Vec3 xyz(const Vector4& v) { return {v.x, v.y, v.z}; }

engine::Color toColor(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }

// Leaves w out: the colour methods compare alpha on its own, to decide on a separate fade of the
// canvas group.
bool colorDiffers(const Vector4& a, const Vector4& b) { return a.x != b.x || a.y != b.y || a.z != b.z; }

// The tween system moves in the parent's space; the target is a screen point (world space outside
// a canvas), converted once, when the tween is made.
TweenHandle moveWorld(engine::SceneObject& object, Vec3 worldTarget, float time) {
  const Vec3 local = engine::localPositionForScreenPoint(object, worldTarget);
  return TweenSystem::of(object.world()).moveLocal(object, local, time);
}

void placeAt(engine::SceneObject& object, Vec3 worldPoint) {
  object.transform().setLocalPosition(engine::localPositionForScreenPoint(object, worldPoint));
}

// Tween actions outlive no actor: they do nothing once it is gone.
template <class F>
auto guarded(Actor& actor, F f) {
  // The action is handed the looked-up actor, so the lambdas passed in capture nothing, and they
  // read ActorData as it stands when they run, not as it was when the tween was made.
  return [self = engine::Ref<Actor>(actor), f = std::move(f)] {
    if (Actor* a = self.get()) f(*a);
  };
}

} // namespace

void Actor::remapRefs(const engine::RefRemap& remap) {
  OnStart.remapRefs(remap);
  OnStop.remapRefs(remap);
}

void Actor::onActivate() {
  // The first activation is left to onFirstFrame; playing here as well would start the tweens
  // twice.
  if (!_onFirstRun && ActorData.IsAutoPlay) PerformActing();
}

void Actor::onFirstFrame() {
  if (ActorData.IsAutoPlay) PerformActing();
}

void Actor::onDeactivate() { TweenSystem::of(world()).cancelAll(object()); }

void Actor::PerformActing() {
  if (!ActorData.IsActive) return;
  switch (Type) {
  case ActingType::Scale: forwardScale(); break;
  case ActingType::Rotation: forwardRotation(); break;
  case ActingType::Position: forwardPosition(); break;
  case ActingType::Color: forwardColor(); break;
  }
  // Cleared only past the IsActive check, so an actor that was not active at its first frame stays
  // still on later activations until a call gets through. Reverse acting leaves the flag alone.
  _onFirstRun = false;
}

void Actor::PerformReverseActing() {
  if (!ActorData.IsActive) return;
  switch (Type) {
  case ActingType::Scale: reverseScale(); break;
  case ActingType::Rotation: reverseRotation(); break;
  case ActingType::Position: reversePosition(); break;
  case ActingType::Color: reverseColor(); break;
  }
}

// Works apart from ActorData: IsActive is not asked, OnStart is not raised and _pos is left alone,
// so it suits an actor just added with default settings. Both points are screen points already,
// not the fractions that screenPoint takes.
void Actor::DoPositionTween(Vec3 from, Vec3 to, float time, float delay, engine::Ease ease) {
  // The tween is given only a target, so the object has to be put at its start here.
  placeAt(object(), from);
  moveWorld(object(), to, time).setDelay(delay).setEase(ease).setOnComplete(guarded(*this, [](Actor& a) {
    a.OnStop.invoke();
  }));
}

// -1 asks for endless cycles; otherwise a TweenCount of 3 gives 3, and 0 or a negative count gives
// 1.
int Actor::pingPongCycles() const { return ActorData.IsLoop ? -1 : std::max(ActorData.TweenCount, 1); }

// x and y are fractions of the screen and z passes through: on a 1920 by 1080 screen {0.5, 0.25,
// 0} becomes {960, 270, 0}. The size is read at each call, so a replay follows a screen that has
// changed shape.
Vec3 Actor::screenPoint(const Vector4& v) const {
  const engine::Vec2 screen = engine::screenSizeOf(world());
  return {screen.x * v.x, screen.y * v.y, v.z};
}

// OnStart is raised at the call itself, while the From scale is set by the tween's own start
// callback. IsOnce wins over IsLoop here, and IsActing is tracked only for the repeating form.
void Actor::forwardScale() {
  OnStart.invoke();
  const auto& d = ActorData;
  TweenHandle h = TweenSystem::of(world()).scaleTo(object(), xyz(d.To), d.Time);
  h.setDelay(d.DelayTime).setEase(d.TweenType);
  if (d.IsOnce) {
    h.setOnStart(guarded(*this, [](Actor& a) {
       a.transform().setLocalScale(xyz(a.ActorData.From));
     })).setOnComplete(guarded(*this, [](Actor& a) { a.OnStop.invoke(); }));
    return;
  }
  h.setPingPong(pingPongCycles())
      .setOnStart(guarded(*this,
                          [](Actor& a) {
                            a.transform().setLocalScale(xyz(a.ActorData.From));
                            a.ActorData.IsActing = true;
                          }))
      .setOnComplete(guarded(*this, [](Actor& a) {
        a.OnStop.invoke();
        a.ActorData.IsActing = false;
      }));
}

// IsLoop is tested before IsOnce, the other way round from scale and position. With neither set,
// OnStart is raised and nothing turns.
void Actor::forwardRotation() {
  OnStart.invoke();
  const auto& d = ActorData;
  TweenSystem& tweens = TweenSystem::of(world());
  auto startLooping = guarded(*this, [](Actor& a) {
    a.transform().setLocalEulerAngles(xyz(a.ActorData.From));
    a.ActorData.IsActing = true;
  });
  auto stopLooping = guarded(*this, [](Actor& a) {
    a.OnStop.invoke();
    a.ActorData.IsActing = false;
  });
  if (d.IsLoop && d.LoopType == LoopType::StartOver) {
    // The start-over form takes its sweep from From.z, counted in turns, and leaves To unused: 1
    // gives -360 degrees, a whole turn, so the end of one round joins the start of the next.
    tweens.spin(object(), -360.0f * d.From.z, d.Time)
        .setDelay(d.DelayTime)
        .setEase(d.TweenType)
        .setRestart(-1)
        .setOnStart(std::move(startLooping))
        .setOnComplete(std::move(stopLooping));
  } else if (d.IsLoop) {
    tweens.rotateTo(object(), xyz(d.To), d.Time)
        .setDelay(d.DelayTime)
        .setEase(d.TweenType)
        .setPingPong(-1)
        .setOnStart(std::move(startLooping))
        .setOnComplete(std::move(stopLooping));
  } else if (d.IsOnce) {
    tweens.rotateTo(object(), xyz(d.To), d.Time)
        .setDelay(d.DelayTime)
        .setEase(d.TweenType)
        .setOnStart(guarded(*this, [](Actor& a) { a.transform().setLocalEulerAngles(xyz(a.ActorData.From)); }))
        .setOnComplete(guarded(*this, [](Actor& a) { a.OnStop.invoke(); }));
  }
}

void Actor::forwardPosition() {
  OnStart.invoke();
  const auto& d = ActorData;
  const Vec3 start = screenPoint(d.From);
  const Vec3 end = screenPoint(d.To);
  // Placed now rather than in a start callback, so the object waits at its start through the
  // delay.
  placeAt(object(), start);
  // Kept as a screen point, for reversePosition to return to.
  _pos = start;
  TweenHandle h = moveWorld(object(), end, d.Time);
  h.setDelay(d.DelayTime).setEase(d.TweenType);
  if (d.IsOnce) {
    h.setOnComplete(guarded(*this, [](Actor& a) { a.OnStop.invoke(); }));
  } else if (d.LoopType == LoopType::PingPong) {
    h.setPingPong(pingPongCycles())
        .setOnStart(guarded(*this, [](Actor& a) { a.ActorData.IsActing = true; }))
        .setOnComplete(guarded(*this, [](Actor& a) {
          a.OnStop.invoke();
          a.ActorData.IsActing = false;
        }));
  } else {
    // Starting over is a whole new call: the delay applies again, the screen size is read again
    // and OnStart is raised each round, while OnStop is not.
    h.setOnComplete(guarded(*this, [](Actor& a) { a.forwardPosition(); }));
  }
}

void Actor::forwardColor() {
  OnStart.invoke();
  const auto& d = ActorData;
  if (!d.IsLoop && !d.IsOnce) return;
  TweenSystem& tweens = TweenSystem::of(world());
  // Makes a fresh callback for each tween, since colour and alpha may run side by side; when both
  // do, OnStop is raised as each of them ends.
  auto finish = [this] {
    return guarded(*this, [](Actor& a) {
      a.OnStop.invoke();
      a.ActorData.IsActing = false;
    });
  };
  if (auto* image = object().getComponent<engine::Image>(); image && colorDiffers(d.To, d.From)) {
    image->color = toColor(d.From);
    TweenHandle h = tweens.colorTo(*image, toColor(d.To), d.Time);
    h.setDelay(d.DelayTime).setEase(d.TweenType).setOnComplete(finish());
    // A looping colour goes back and forth without end, whatever TweenCount says.
    if (d.IsLoop) h.setPingPong(-1);
  }
  auto* group = object().getComponent<engine::CanvasGroup>();
  if (!group) {
    world().log().warning("Actor '" + object().name() + "': no canvas group to fade");
    return;
  }
  // Set even when the alpha is not going to change, so the group is needed here with or without a
  // fade.
  group->alpha = d.From.w;
  if (d.To.w != d.From.w) {
    TweenHandle h = tweens.alphaTo(*group, d.To.w, d.Time);
    h.setDelay(d.DelayTime).setEase(d.TweenType).setOnComplete(finish());
    if (d.IsLoop) h.setPingPong(-1);
  }
}

// Runs from To back to From without raising OnStart; OnStop is raised only in the once form.
void Actor::reverseScale() {
  const auto& d = ActorData;
  TweenHandle h = TweenSystem::of(world()).scaleTo(object(), xyz(d.From), d.Time);
  h.setDelay(d.DelayTime).setEase(d.TweenType);
  if (d.IsOnce) {
    h.setOnStart(guarded(*this, [](Actor& a) {
       a.transform().setLocalScale(xyz(a.ActorData.To));
     })).setOnComplete(guarded(*this, [](Actor& a) { a.OnStop.invoke(); }));
    return;
  }
  h.setPingPong(pingPongCycles())
      .setOnStart(guarded(*this,
                          [](Actor& a) {
                            a.transform().setLocalScale(xyz(a.ActorData.To));
                            a.ActorData.IsActing = true;
                          }))
      .setOnComplete(guarded(*this, [](Actor& a) { a.ActorData.IsActing = false; }));
}

void Actor::reverseRotation() {
  const auto& d = ActorData;
  // Only a play-once turn is reversed: with IsLoop set as well, forwardRotation would have looped
  // and left no end pose to go back from.
  if (!d.IsOnce || d.IsLoop) return;
  TweenSystem::of(world())
      .rotateTo(object(), xyz(d.From), d.Time)
      .setDelay(d.DelayTime)
      .setEase(d.TweenType)
      .setOnStart(guarded(*this, [](Actor& a) { a.transform().setLocalEulerAngles(xyz(a.ActorData.To)); }))
      .setOnComplete(guarded(*this, [](Actor& a) { a.OnStop.invoke(); }));
}

void Actor::reversePosition() {
  const auto& d = ActorData;
  if (d.IsOnce) {
    // Goes from wherever the object stands to the point forwardPosition last stored, so a forward
    // play has to come first; until then _pos is zero. Neither branch raises an event.
    moveWorld(object(), _pos, d.Time).setDelay(d.DelayTime).setEase(d.TweenType);
    return;
  }
  moveWorld(object(), screenPoint(d.To), d.Time)
      .setDelay(d.DelayTime)
      .setEase(d.TweenType)
      .setPingPong(pingPongCycles())
      .setOnStart(guarded(*this, [](Actor& a) { a.ActorData.IsActing = true; }))
      .setOnComplete(guarded(*this, [](Actor& a) { a.ActorData.IsActing = false; }));
}

void Actor::reverseColor() {
  const auto& d = ActorData;
  if (!d.IsOnce || d.IsLoop) return;
  TweenSystem& tweens = TweenSystem::of(world());
  auto finish = [this] { return guarded(*this, [](Actor& a) { a.ActorData.IsActing = false; }); };
  if (auto* image = object().getComponent<engine::Image>(); image && colorDiffers(d.To, d.From)) {
    // Put at To first, so the way back starts from the full end colour even if the forward tween
    // was cut short.
    image->color = toColor(d.To);
    tweens.colorTo(*image, toColor(d.From), d.Time).setDelay(d.DelayTime).setEase(d.TweenType).setOnComplete(finish());
  }
  // Unlike in forwardColor, equal alphas end it before the group is looked up, so an object
  // without one gives no warning.
  if (d.To.w == d.From.w) return;
  auto* group = object().getComponent<engine::CanvasGroup>();
  if (!group) {
    world().log().warning("Actor '" + object().name() + "': no canvas group to fade");
    return;
  }
  tweens.alphaTo(*group, d.From.w, d.Time).setDelay(d.DelayTime).setEase(d.TweenType).setOnComplete(finish());
}

} // namespace rb::Quorvo::Actor
