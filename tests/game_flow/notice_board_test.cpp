/*
 * Posts notices to a small scene and checks which text is shown, for how long, and what reaches
 * the log. Board builds that scene: a plate that starts hidden, its text, and the NoticeBoard that
 * is given both.
 */
#include "game_flow/notice_board.h"
#include "platform/engine/world.h"
#include "platform/ui/graphic.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

namespace rb {
namespace {

using test::TestWorld;

struct Board {
  NoticeBoard* board = nullptr;
  engine::SceneObject* plate = nullptr;
  engine::Text* text = nullptr;
  void build(engine::World& w) {
    auto& o = w.createObject("Notices");
    board = &o.addComponent<NoticeBoard>();
    plate = &w.createObject("Plate", &o);
    text = &plate->addComponent<engine::Text>();
    plate->setActive(false);
    board->plate = *plate;
    board->text = *text;
    board->seconds = 2;
  }
};

TEST(NoticeBoard, ShowsTheLatestNoticeForItsTimeInRealTimeEvenWithTheGameStopped) {
  Board b;
  TestWorld t([&](engine::World& w) { b.build(w); });
  t.world.setTimeScale(0); // a paused game
  ASSERT_TRUE(NoticeBoard::post(t.world, "first"));
  EXPECT_TRUE(b.plate->activeSelf());
  t.frames(60);
  ASSERT_TRUE(NoticeBoard::post(t.world, "second"));
  EXPECT_EQ(b.text->text, "second");
  // Two seconds are 120 frames at 60 a second: this ends 160 frames after "first" but only 100
  // after "second", and the next 30 take "second" past its own end.
  t.frames(100);
  EXPECT_TRUE(b.plate->activeSelf()) << "a new notice starts its own time";
  t.frames(30);
  EXPECT_FALSE(b.plate->activeSelf());
  EXPECT_EQ(t.world.log().countContaining("notice: second"), 1u);
}

TEST(NoticeBoard, WithoutABoardANoticeIsOnlyLogged) {
  TestWorld t;
  EXPECT_FALSE(NoticeBoard::post(t.world, "nobody sees this"));
  EXPECT_EQ(t.world.log().countContaining("notice: nobody sees this"), 1u);
}

} // namespace
} // namespace rb
