// A scripted tap presses a button only when the whole of its laid-out box is on the screen.
#include "app/game_app.h"
#include "harness/scenario_runner.h"
#include "harness/scenario_script.h"
#include "platform/engine/world.h"
#include "platform/store/memory_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace rb::harness {
namespace {

using engine::Vec2;

struct TapCase {
  const char* name;
  Vec2 corner; // the box's lower left, in canvas units (the canvas is the screen at 1280x720)
  Vec2 size;
  Vec2 slid{}; // how far its Transform has it moved from its laid-out place
  bool pressed;
};

class TapTest : public ::testing::Test {
protected:
  TapTest() : app_(std::make_unique<engine::MemoryStore>(), 1, 1280, 720), runner_(app_, out_, err_) {
    std::string error;
    EXPECT_TRUE(app_.start("widgets", error)) << error;
    engine::SceneObject& canvas = app_.world().createObject("TapCanvas");
    canvas.addComponent<engine::Canvas>().sortOrder = 1000; // over everything the scene has
    canvas.addComponent<engine::RectTransform>().stretchFull();
    canvas_ = &canvas;
  }

  engine::SceneObject& button(const std::string& name, const TapCase& c) {
    engine::SceneObject& o = app_.world().createObject(name, canvas_);
    o.addComponent<engine::RectTransform>().place({0, 0}, c.corner, c.size);
    o.transform().setLocalPosition({c.slid.x, c.slid.y, 0});
    o.addComponent<engine::Image>();
    o.addComponent<engine::Button>().onClick.addRuntime([this] { ++clicks_; });
    return o;
  }

  int tap(const std::string& name) {
    auto parsed = parseScript("tap.scn", "tap @" + name + "\n");
    EXPECT_TRUE(std::holds_alternative<Script>(parsed));
    return runner_.run(std::get<Script>(parsed));
  }

  app::GameApp app_;
  std::ostringstream out_, err_;
  ScenarioRunner runner_;
  engine::SceneObject* canvas_ = nullptr;
  int clicks_ = 0;
};

TEST_F(TapTest, AButtonCutByTheScreensEdgeIsNotPressed) {
  const TapCase cases[] = {
      {"well inside", {500, 300}, {200, 80}, {}, true},
      {"edge to edge with the whole screen", {0, 0}, {1280, 720}, {}, true},
      {"in the corner, touching two edges", {1080, 640}, {200, 80}, {}, true},
      {"over the left edge", {-20, 300}, {200, 80}, {}, false},
      {"over the right edge", {1100, 300}, {200, 80}, {}, false},
      {"over the top", {500, 660}, {200, 80}, {}, false},
      {"under the bottom", {500, -1}, {200, 80}, {}, false},
      {"wholly off the screen", {1400, 300}, {200, 80}, {}, false},
      // Still sliding in: its laid-out box is whole, and it is drawn where a press still lands.
      {"laid out inside, slid part way out", {1000, 300}, {200, 80}, {150, 0}, true},
  };
  int n = 0;
  for (const TapCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "TapTarget" + std::to_string(n++);
    engine::SceneObject& o = button(name, c);
    err_.str("");
    const int before = clicks_;
    const int code = tap(name);
    EXPECT_EQ(code, c.pressed ? 0 : 1) << err_.str();
    EXPECT_EQ(clicks_ - before, c.pressed ? 1 : 0);
    if (!c.pressed) {
      EXPECT_NE(err_.str().find("tap.scn:1: the button '" + name + "' is not wholly on the screen"), std::string::npos)
          << err_.str();
    }
    o.setActive(false); // out of the way of the next case
  }
}

// The same box is whole on one screen and cut on a narrower one: the check follows the layout.
TEST_F(TapTest, TheCheckFollowsTheScreenTheBoxIsLaidOutOn) {
  button("RightHand", {"", {900, 300}, {200, 80}, {}, true});
  EXPECT_EQ(tap("RightHand"), 0) << err_.str();
  app_.setScreenSize({720, 1280}); // the canvas is 720 units across there
  EXPECT_EQ(tap("RightHand"), 1);
  EXPECT_NE(err_.str().find("'RightHand' is not wholly on the screen"), std::string::npos) << err_.str();
  EXPECT_NE(err_.str().find("on a 720x1280 screen"), std::string::npos) << err_.str();
  EXPECT_EQ(clicks_, 1);
}

} // namespace
} // namespace rb::harness
