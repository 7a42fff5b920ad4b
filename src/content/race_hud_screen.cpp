/*
 * Builds the race readout, a plate under the HUD with lap, position and gap texts wired into its
 * RaceHud, and lists it in the UI's RaceModeObjects, switched off.
 */
#include "content/game_scene_parts.h"
#include "game_flow/game_play_ui.h"
#include "game_flow/race_hud.h"

namespace rb::content {

void buildRaceHud(World& world, SceneObject& hud, GamePlayUI& ui) {
  // Under the timer, between the corner buttons even on a phone held upright.
  auto& back = hudPlate(world, hud, "RaceHud", {anchor::top, {0, -84}, {340, 56}});
  SceneObject& plate = back.object();
  auto& readout = plate.addComponent<RaceHud>();
  // Across the 340-wide plate the lap takes 8 to 140, the position 140 to 204 and the gap 212 to
  // 332.
  readout.LapText = hudText(world, plate, "RaceLapText", "LAP 1/1", {anchor::left, {8, 0}, {132, 56}}, 24);
  readout.PositionText = hudText(world, plate, "RacePositionText", "1st", {anchor::center, {2, 0}, {64, 56}}, 30);
  readout.PositionText->color = palette::gold;
  readout.GapText = hudText(world, plate, "RaceGapText", "+0.0 s", {anchor::right, {-8, 0}, {120, 56}}, 24);
  plate.setActive(false);
  ui.RaceModeObjects.emplace_back(plate);
}

} // namespace rb::content
