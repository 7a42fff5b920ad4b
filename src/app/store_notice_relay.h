#pragma once

#include "platform/store/store_notices.h"

#include <string>

namespace rb::engine {
class World;
}

namespace rb::app {

// Puts what the store has to tell the player on the scene's notice board. A notice that comes while
// no board is up (before the game scene has loaded) waits for one.
class StoreNoticeRelay final : public engine::StoreNotices {
public:
  explicit StoreNoticeRelay(engine::World& world) : world_(world) {}

  void storeNotice(std::string_view message) override;
  // Shows the waiting notice, if any, once there is a board.
  void deliver();
  bool waiting() const { return !waiting_.empty(); }

private:
  engine::World& world_;
  std::string waiting_;
};

} // namespace rb::app
