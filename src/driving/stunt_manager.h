#pragma once

#include "platform/engine/component.h"
#include "platform/vehicle/stunt.h"
#include "platform/vehicle/stunt_rules.h"

#include <vector>

namespace rb {

// The level's stunt settings, published at the first frame to every car's stunt detection. With
// several managers the last one started wins.
class StuntManager : public engine::Component {
public:
  using Stunt = engine::Stunt;

  float driftScoreRate = 0;
  float driftConnectDelay = 0; // fixed steps at time scale 1 that a drift outlasts the slide
  float driftBoostAdd = 0;
  float jumpScoreRate = 0;
  float jumpBoostAdd = 0;
  std::vector<Stunt> stunts;

  // The process-wide values are the stunt detection's own, so that both sides see one copy.
  static inline float& driftScoreRateStatic = engine::StuntRules::driftScoreRate;
  static inline float& driftConnectDelayStatic = engine::StuntRules::driftConnectDelay;
  static inline float& driftBoostAddStatic = engine::StuntRules::driftBoostAdd;
  static inline float& jumpScoreRateStatic = engine::StuntRules::jumpScoreRate;
  static inline float& jumpBoostAddStatic = engine::StuntRules::jumpBoostAdd;
  static inline std::vector<Stunt>& stuntsStatic = engine::StuntRules::stunts;

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }

protected:
  void onFirstFrame() override;
};

} // namespace rb
