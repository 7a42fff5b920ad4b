#pragma once

#include "game_flow/race_tracker.h"
#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/graphic.h"

#include <string>

namespace rb {

// The race's readout on the HUD: the player's lap, the position and the gap to the rival, from the
// race of the level being played. Switched on with the race's HUD objects.
class RaceHud : public engine::Component {
public:
  engine::Ref<engine::Text> LapText;      // "LAP 2/3"
  engine::Ref<engine::Text> PositionText; // "1st" or "2nd"
  engine::Ref<engine::Text> GapText;      // "+1.4 s" ahead, "-2.0 s" behind

  static std::string lapCaption(int lap, int laps);
  static std::string positionCaption(int position);
  static std::string gapCaption(double gap);

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override {
    remap(LapText);
    remap(PositionText);
    remap(GapText);
  }

protected:
  void onFrame() override;

private:
  engine::Ref<RaceTracker> tracker_;
};

} // namespace rb
