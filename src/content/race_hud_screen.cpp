#include "content/game_scene_parts.h"
#include "game_flow/game_play_ui.h"
#include "game_flow/race_hud.h"

namespace rb::content {

void buildRaceHud(World& world, SceneObject& hud, GamePlayUI& ui) {
  // Under the timer, on a dark plate so that it reads over any sky or ground; narrow enough to
  // stay clear of the rescue buttons on a tall portrait screen too.
  auto& back = makeImage(world, hud, "RaceHud", {anchor::top, {0, -92}, {360, 56}}, palette::panel);
  back.raycastTarget = false; // a readout: touches go through to the controls beneath
  SceneObject& plate = back.object();
  auto& readout = plate.addComponent<RaceHud>();
  readout.LapText = makeText(world, plate, "RaceLapText", "LAP 1/1", {anchor::left, {8, 0}, {130, 56}}, 30);
  readout.PositionText = makeText(world, plate, "RacePositionText", "1st", {anchor::center, {4, 0}, {70, 56}}, 34);
  readout.PositionText->color = palette::gold;
  readout.GapText = makeText(world, plate, "RaceGapText", "+0.0 s", {anchor::right, {-8, 0}, {116, 56}}, 30);
  plate.setActive(false);
  ui.RaceModeObjects.emplace_back(plate);
}

} // namespace rb::content
