#include "content/game_scene_parts.h"
#include "game_flow/notice_board.h"

namespace rb::content {

// On a canvas of its own, over every screen and the race start. It sits below the HUD's top rows
// and corner buttons, narrow enough to stay between them upright, and takes no press.
void buildNoticeBoard(World& world) {
  SceneObject& canvas = makeCanvas(world, "NoticeCanvas", 5);
  auto& board = canvas.addComponent<NoticeBoard>();
  const Place place{anchor::top, {0, -214}, {460, 84}};
  auto& plate = hudPlate(world, canvas, "NoticePlate", place);
  auto& text = hudText(world, plate.object(), "NoticeText", "", {anchor::center, {0, 0}, {436, 84}}, 24);
  plate.object().setActive(false);
  board.plate = plate.object();
  board.text = text;
}

} // namespace rb::content
