/*
 * Shows one notice at a time and takes it down by real time. A posted message is logged before a
 * board is looked for, so it is recorded even in a scene without one. Showing it sets the deadline
 * that the frame step compares with the clock.
 */
#include "game_flow/notice_board.h"

#include "platform/engine/world.h"

namespace rb {

NoticeBoard* NoticeBoard::find(engine::World& world) {
  NoticeBoard* board = nullptr;
  world.visitActive([&](engine::SceneObject& o) {
    board = o.getComponent<NoticeBoard>();
    return board == nullptr;
  });
  return board;
}

bool NoticeBoard::post(engine::World& world, const std::string& message) {
  world.log().info("notice: " + message);
  NoticeBoard* board = find(world);
  if (!board) return false;
  board->show(message);
  return true;
}

void NoticeBoard::show(const std::string& message) {
  if (engine::Text* t = text.get()) t->text = message;
  if (engine::SceneObject* p = plate.get()) p->setActive(true);
  // Each notice gets the full time: with the default 5 s, one shown at 10 s and replaced at 13 s
  // stays until 18 s.
  hideAt_ = world().realTime() + seconds;
}

bool NoticeBoard::showing() const {
  const engine::SceneObject* p = plate.get();
  return p && p->activeSelf();
}

void NoticeBoard::onFrame() {
  if (showing() && world().realTime() >= hideAt_) plate.get()->setActive(false);
}

} // namespace rb
