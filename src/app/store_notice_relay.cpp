#include "app/store_notice_relay.h"

#include "game_flow/notice_board.h"
#include "platform/engine/world.h"

namespace rb::app {

void StoreNoticeRelay::storeNotice(std::string_view message) {
  waiting_ = message; // only the newest matters: each says how things stand now
  deliver();
}

void StoreNoticeRelay::deliver() {
  if (waiting_.empty() || NoticeBoard::find(world_) == nullptr) return;
  NoticeBoard::post(world_, waiting_);
  waiting_.clear();
}

} // namespace rb::app
