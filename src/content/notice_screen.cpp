#include "content/game_scene_parts.h"
#include "game_flow/notice_board.h"

namespace rb::content {

// On a canvas of its own, over every screen and the race start, and never covering a button: the
// plate sits just under the top row of the HUD and takes no press.
void buildNoticeBoard(World& world) {
  SceneObject& canvas = makeCanvas(world, "NoticeCanvas", 5);
  auto& board = canvas.addComponent<NoticeBoard>();
  const Place place{anchor::top, {0, -96}, {620, 84}};
  auto& plate = makeImage(world, canvas, "NoticePlate", place, palette::panel);
  plate.raycastTarget = false;
  auto& text = makeText(world, plate.object(), "NoticeText", "", {anchor::center, {0, 0}, {600, 84}}, 26);
  text.raycastTarget = false;
  plate.object().setActive(false);
  board.plate = plate.object();
  board.text = text;
}

} // namespace rb::content
