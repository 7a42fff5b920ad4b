#include "game_flow/race_hud.h"

#include "platform/engine/world.h"

#include <cmath>
#include <cstdio>

namespace rb {

std::string RaceHud::lapCaption(int lap, int laps) { return "LAP " + std::to_string(lap) + "/" + std::to_string(laps); }

std::string RaceHud::positionCaption(int position) { return position == 1 ? "1st" : "2nd"; }

std::string RaceHud::gapCaption(double gap) {
  char buf[32];
  // Rounded first, so that a gap that shows as 0.0 carries no sign of its own.
  const double tenths = std::round(gap * 10) / 10;
  std::snprintf(buf, sizeof buf, "%+.1f s", tenths == 0 ? 0.0 : tenths);
  return buf;
}

void RaceHud::onFrame() {
  // The level's race is the one whose finish is active; it does not change within a load.
  RaceTracker* tracker = tracker_.get();
  if (!tracker || !tracker->object().activeInHierarchy()) {
    tracker = world().findComponent<RaceTracker>();
    tracker_ = tracker;
  }
  if (!tracker) return;
  const LapCounter& player = tracker->counter(RaceTracker::Car::Player);
  if (engine::Text* t = LapText.get()) t->text = lapCaption(player.lap(), player.laps());
  if (engine::Text* t = PositionText.get()) t->text = positionCaption(tracker->playerPosition());
  if (engine::Text* t = GapText.get()) t->text = gapCaption(tracker->gap());
}

} // namespace rb
