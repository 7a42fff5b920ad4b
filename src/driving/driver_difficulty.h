#pragma once

#include "driving/boost_presser.h"
#include "driving/follow_ai.h"
#include "platform/engine/component.h"
#include "platform/vehicle/vehicle_damage.h"
#include "platform/vehicle/vehicle_engine.h"
#include "platform/vehicle/vehicle_root.h"

#include <memory>

namespace rb {

// How one difficulty drives. Every difficulty hunts and rams; they differ in how fast, how well
// they aim, how long they hold back after a hit, whether they boost and how hard they hit.
struct DrivingProfile {
  float speed = 1;           // share of the scene's throttle
  bool fullThrottle = false; // flat out, whatever the scene's throttle
  float leadTime = 1;        // (s) how far ahead of the target's motion the driver aims
  float strength = 1;        // engine strength: share of the scene's (below 1) or of the gap to 1 added (above)
  float hitPower = 1;        // factor on the damage the car deals
  float easeOffTime = 0;     // (s) at part throttle after each hit on the target
  float backUpTime = 1;      // share of the scene's backing-up time: the run-up to the next ram
  bool boosts = false;
  float boostDistance = 25; // (m) the target must be farther than this for a boost
};

// On an enemy or rival car beside its FollowAI: at each activation it reads the difficulty of the
// game state (1 Easy, 2 Normal, 3 Hard), and whether it is a race, and sets the driver, the engine
// and the damage from the values the scene gave them, which it keeps from its first activation so
// that settings never compound. In the fixed step, after the driver, it eases off after a hit and presses the boost.
// An unknown difficulty counts as Normal. Without a game state (a bare scene) it does nothing.
// It acts before the driver's first frame, which is when the driver takes its `speed`.
class DriverDifficulty : public engine::Component {
public:
  DrivingProfile easy{0.8f, false, 0.8f, 0.45f, 0.6f, 0.6f, 1.2f, false, 25};
  DrivingProfile normal{0.9f, false, 1, 1, 0.8f, 0.4f, 1.2f, true, 35};
  DrivingProfile hard{1, true, 1.2f, 1.5f, 1.4f, 0, 1, true, 30};
  // A race is driven on the waypoints' speeds, which a share above 1 raises through the bends
  // (the throttle itself stops at 1); there is nothing to ram, so the fight's aim and hits do not
  // matter there.
  DrivingProfile raceEasy{0.72f, false, 1, 0.45f, 0.6f, 0, 1, false, 40};
  DrivingProfile raceNormal{0.82f, false, 1, 1, 0.8f, 0, 1, false, 40};
  DrivingProfile raceHard{1.1f, false, 1, 1.5f, 1.4f, 0, 1, true, 40};
  float easeOffThrottle = 0.35f;  // share of the throttle kept while easing off
  float hitReach = 8;             // (m) a crash with the target this near counts as a hit on it
  float hardBoostLookDot = 0.95f; // the target this close to straight ahead (cosine) for a boost

  static constexpr int kEasy = 1;
  static constexpr int kNormal = 2;
  static constexpr int kHard = 3;

  // The difficulty applied at the last activation.
  int level() const { return level_; }
  const DrivingProfile& profile() const;

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override;

protected:
  void onActivate() override;
  void onFixedStep() override;

private:
  void takeBase();
  bool boostWanted() const;
  bool touchingTarget() const;

  struct Base {
    bool taken = false;
    float speed = 1;
    float followDistance = 0;
    float leadTime = 1;
    float backUpTime = 1;
    float strength = 1;
    float hitPower = 1;
    bool canBoost = true;
  };
  Base base_;
  int level_ = kNormal;
  bool race_ = false;
  bool applied_ = false; // a game state tuned the car
  float easeOff_ = 0;    // (s) left
  bool touching_ = false;
  BoostPresser boost_;
  engine::Ref<FollowAI> ai_;
  engine::Ref<engine::VehicleRoot> vp_;
  engine::Ref<engine::VehicleEngine> engine_;
  engine::Ref<engine::VehicleDamage> damage_;
};

} // namespace rb
