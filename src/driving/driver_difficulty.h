#pragma once

#include "driving/follow_ai.h"
#include "platform/engine/component.h"
#include "platform/vehicle/vehicle_engine.h"
#include "platform/vehicle/vehicle_root.h"

#include <memory>

namespace rb {

// On an enemy or rival car beside its FollowAI: at each activation it reads the difficulty of the
// game state (1 Easy, 2 Normal, 3 Hard) and sets the driver and the engine from the values the
// scene gave them, which it keeps from its first activation so that settings never compound:
//   Easy:   throttle `speed` × easySpeed, `followDistance` + easyFollowDistance (the car holds off
//           instead of ramming), engine `strength` × easyStrength (wrecked sooner), no boost.
//   Normal: the car as the scene set it up.
//   Hard:   full throttle (`speed` 1), `strength` raised by hardStrength of the way to 1, boost
//           allowed and used: the boost is held while the car drives on with its target far and
//           straight ahead (the driver itself never boosts).
// An unknown difficulty counts as Normal. Without a game state (a bare scene) it does nothing.
// It acts before the driver's first frame, which is when the driver takes its `speed`.
class DriverDifficulty : public engine::Component {
public:
  float easySpeed = 0.75f;        // share of the scene's throttle
  float easyFollowDistance = 6;   // (m) added to the scene's follow distance
  float easyStrength = 0.6f;      // share of the scene's engine strength
  float hardStrength = 0.5f;      // share of the gap from the scene's strength to 1 that is added
  float hardBoostDistance = 25;   // (m) the target must be farther than this for a boost
  float hardBoostLookDot = 0.95f; // and this close to straight ahead (cosine of the angle)

  static constexpr int kEasy = 1;
  static constexpr int kNormal = 2;
  static constexpr int kHard = 3;

  // The difficulty applied at the last activation.
  int level() const { return level_; }

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override;

protected:
  void onActivate() override;
  void onFixedStep() override;

private:
  void takeBase();
  bool boostWanted() const;

  struct Base {
    bool taken = false;
    float speed = 1;
    float followDistance = 0;
    float strength = 1;
    bool canBoost = true;
  };
  Base base_;
  int level_ = kNormal;
  engine::Ref<FollowAI> ai_;
  engine::Ref<engine::VehicleRoot> vp_;
  engine::Ref<engine::VehicleEngine> engine_;
};

} // namespace rb
