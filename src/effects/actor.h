#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/tween/ease.h"
#include "platform/ui/ui_event.h"

#include <cstdint>
#include <memory>

namespace rb::Quorvo::Actor {

enum class ActingType : std::int32_t {
  Scale = 0,
  Rotation = 1,
  Position = 2,
  Color = 3,
};

enum class LoopType : std::int32_t {
  PingPong = 0,
  StartOver = 1,
};

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
};

struct ActorData {
  bool IsActive = false;
  bool IsActing = false;
  float Time = 0;
  float DelayTime = 0;
  std::int32_t TweenCount = 0;
  bool IsAutoPlay = false;
  bool IsLoop = false;
  bool IsOnce = false;
  engine::Ease TweenType = engine::Ease::Linear;
  rb::Quorvo::Actor::LoopType LoopType = rb::Quorvo::Actor::LoopType::PingPong;
  Vector4 From;
  Vector4 To;
};

class ActorEvent : public engine::UiEvent {};

// Animates the scale, rotation, position or colour of its UI object between two configured values
// through the tween system. Positions are screen points: in a canvas they place the pivot of the
// object's box there, through the maps of the boxes over it; elsewhere they are world points.
class Actor : public engine::Component {
public:
  ActingType Type = ActingType::Scale;
  rb::Quorvo::Actor::ActorData ActorData;
  ActorEvent OnStart;
  ActorEvent OnStop;

  Actor() = default;
  // A copy is configured like its original but has never played.
  Actor(const Actor& o) : Component(o), Type(o.Type), ActorData(o.ActorData), OnStart(o.OnStart), OnStop(o.OnStop) {}

  void PerformActing();
  void PerformReverseActing();
  void DoPositionTween(engine::Vec3 from, engine::Vec3 to, float time, float delay, engine::Ease ease);

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override;

protected:
  void onActivate() override;
  void onFirstFrame() override;
  void onDeactivate() override;

private:
  void forwardScale();
  void forwardRotation();
  void forwardPosition();
  void forwardColor();
  void reverseScale();
  void reverseRotation();
  void reversePosition();
  void reverseColor();

  // The ping-pong of a tween that is not endless: TweenCount cycles, at least one.
  int pingPongCycles() const;
  engine::Vec3 screenPoint(const Vector4& v) const;

  bool _onFirstRun = true;
  engine::Vec3 _pos{};
};

} // namespace rb::Quorvo::Actor
