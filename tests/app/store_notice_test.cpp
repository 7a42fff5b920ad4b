// What the store tells the player reaches the notice board of the game scene, even when it was
// said before the scene existed, and a failed save is tried again at each change of screen.
#include "app/game_app.h"
#include "game_flow/game_manager.h"
#include "game_flow/notice_board.h"
#include "game_flow/screen_name.h"
#include "game_flow/ui_manager.h"
#include "platform/store/memory_store.h"

#include <gtest/gtest.h>

namespace rb::app {
namespace {

// A store in memory that counts the retries it is asked for.
class CountingStore final : public engine::KeyValueStore {
public:
  std::int32_t getInt(std::string_view key) const override { return values_.getInt(key); }
  void setInt(std::string_view key, std::int32_t value) override { values_.setInt(key, value); }
  bool hasKey(std::string_view key) const override { return values_.hasKey(key); }
  std::vector<Entry> entries() const override { return values_.entries(); }
  bool retrySaving() override {
    ++*retries_;
    return true;
  }
  explicit CountingStore(int& retries) : retries_(&retries) {}

private:
  engine::MemoryStore values_;
  int* retries_;
};

std::string shownText(engine::World& world) {
  NoticeBoard* board = NoticeBoard::find(world);
  if (!board || !board->showing() || !board->text.get()) return {};
  return board->text.get()->text;
}

TEST(StoreNoticeTest, NoticeFromBeforeTheSceneIsShownOnceTheBoardIsUp) {
  int retries = 0;
  auto store = std::make_unique<CountingStore>(retries);
  store->notifyPlayer("progress.db cannot be written: progress will not be kept.");
  GameApp app(std::move(store), 1, 1280, 720);
  std::string error;
  ASSERT_TRUE(app.start("game", error)) << error;
  app.frame();
  EXPECT_EQ(shownText(app.world()), "progress.db cannot be written: progress will not be kept.");
  EXPECT_TRUE(app.world().log().contains("notice: progress.db cannot be written"));

  app.world().store().notifyPlayer("Progress not saved: the disk is full. Will try again.");
  EXPECT_EQ(shownText(app.world()), "Progress not saved: the disk is full. Will try again.")
      << "shown at once while the board is up";
}

TEST(StoreNoticeTest, EveryChangeOfScreenTriesTheSaveAgain) {
  int retries = 0;
  GameApp app(std::make_unique<CountingStore>(retries), 1, 1280, 720);
  std::string error;
  ASSERT_TRUE(app.start("game", error)) << error;
  app.frame();
  ASSERT_NE(GameManager::UI, nullptr);
  const int before = retries;
  GameManager::UI->Show(SCREEN_NAME::MAIN_MENU);
  EXPECT_EQ(retries, before + 1);
  GameManager::UI->Show(SCREEN_NAME::SELECTION_MENU);
  EXPECT_EQ(retries, before + 2);
}

} // namespace
} // namespace rb::app
