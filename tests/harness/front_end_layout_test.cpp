// The front end's screens at every screen shape the game is played on: each button a player can
// reach lies whole on the screen and clear of every other, and each text box fits on the screen.
#include "app/game_app.h"
#include "harness/scenario_runner.h"
#include "harness/scenario_script.h"
#include "platform/engine/world.h"
#include "platform/store/memory_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace rb::harness {
namespace {

using engine::Rect;
using engine::Vec2;

// The slack of half a pixel forgives rounding when a canvas is scaled to the screen. On a screen
// 800 wide a right edge at 800.4 still counts as inside, and one at 800.6 does not.
bool inside(const Rect& r, Vec2 screen) {
  constexpr float slack = 0.5f;
  return r.x >= -slack && r.y >= -slack && r.x + r.width <= screen.x + slack && r.y + r.height <= screen.y + slack;
}

// Two rects overlap only if they share more than the slack on both axes, so buttons that merely
// touch pass. If a ends at x 100, a b that starts at 99.6 is clear of it and one that starts at 99
// is not.
bool overlap(const Rect& a, const Rect& b) {
  constexpr float slack = 0.5f;
  return a.x + a.width > b.x + slack && b.x + b.width > a.x + slack && a.y + a.height > b.y + slack &&
         b.y + b.height > a.y + slack;
}

class FrontEndLayout : public ::testing::TestWithParam<Vec2> {
protected:
  // The test's parameter becomes the window size, and the empty store means that each test begins
  // with nothing saved.
  FrontEndLayout()
      : app_(std::make_unique<engine::MemoryStore>(), 1, static_cast<int>(GetParam().x),
             static_cast<int>(GetParam().y)),
        runner_(app_, out_, err_) {}

  void start(const std::string& scene) {
    std::string error;
    ASSERT_TRUE(app_.start(scene, error)) << error;
  }

  // Can be called again and again: the runner keeps driving the same app, so each script goes on
  // from the screen where the last one stopped. It returns void because gtest's ASSERT macros need
  // that.
  void play(const std::string& script) {
    auto parsed = parseScript("layout.scn", script);
    ASSERT_TRUE(std::holds_alternative<Script>(parsed)) << std::get<ScriptError>(parsed).what;
    ASSERT_EQ(runner_.run(std::get<Script>(parsed)), 0) << err_.str();
  }

  // Looks at what is up now, once its motion has settled.
  void check(const std::string& where) {
    SCOPED_TRACE(where);
    engine::UiSystem& ui = app_.ui();
    const Vec2 screen = ui.screenSize;
    // A button counts as reachable if a hit test at its centre gives that same button. One covered
    // by a popup yields whatever lies on top, and is left out of the checks below.
    std::vector<engine::Button*> reachable;
    for (engine::Button* b : ui.buttonsTopmostFirst(app_.world())) {
      const auto* rect = b->object().getComponent<engine::RectTransform>();
      if (rect && ui.selectableAt(ui.screenRectOf(*rect).center()) == b) reachable.push_back(b);
    }
    // With no reachable button the loops below would have nothing to look at and the check would
    // pass without testing a thing.
    EXPECT_FALSE(reachable.empty());
    for (std::size_t i = 0; i < reachable.size(); ++i) {
      const Rect a = ui.screenRectOf(*reachable[i]->object().getComponent<engine::RectTransform>());
      EXPECT_TRUE(inside(a, screen)) << reachable[i]->object().name() << " is cut by the screen's edge";
      // Starting at i + 1 looks at each pair once, which is enough because overlap() gives the
      // same answer either way round.
      for (std::size_t j = i + 1; j < reachable.size(); ++j) {
        const Rect b = ui.screenRectOf(*reachable[j]->object().getComponent<engine::RectTransform>());
        EXPECT_FALSE(overlap(a, b)) << reachable[i]->object().name() << " overlaps " << reachable[j]->object().name();
      }
    }
    app_.world().visitActive([&](engine::SceneObject& o) {
      const auto* text = o.getComponent<engine::Text>();
      const auto* rect = o.getComponent<engine::RectTransform>();
      // Empty texts and texts under no canvas are passed over. What is measured is the text's box,
      // not the letters drawn in it.
      if (text && rect && !text->text.empty() && engine::rootCanvasOf(o)) {
        EXPECT_TRUE(inside(ui.screenRectOf(*rect), screen)) << o.name() << " (\"" << text->text << "\") is cut";
      }
      return true;
    });
  }

  // The runner is built from the app and both streams, so it must stay declared after them.
  app::GameApp app_;
  std::ostringstream out_, err_;
  ScenarioRunner runner_;
};

TEST_P(FrontEndLayout, MenusGarageAndLevelsFitTheScreen) {
  start("game");
  play("wait 1\n");
  check("main menu");
  play("tap \"Settings\"\nwait 1\n");
  check("settings");
  play("tap \"Menu\"\nwait 1\ntap \"Play\"\nwait 1\n");
  check("mode panel");
  play("tap \"Fight\"\nwait 1\n");
  check("garage, a car owned");
  play("tap \"Next\"\nwait 1\n");
  check("garage, a car locked");
  play("tap \"Buy\"\nwait 1\n");
  check("garage, not enough score");
  // One "Next" was tapped before, so these three lead to the fourth car after the first; the four
  // taps on "Previous" below undo all of them and return to the owned car, which can be selected.
  play("tap \"OK\"\ntap \"Next\"\ntap \"Next\"\ntap \"Next\"\nwait 1\n");
  check("garage, a car fights do not offer");
  play("tap \"Previous\"\ntap \"Previous\"\ntap \"Previous\"\ntap \"Previous\"\ntap \"Select\"\nwait 1\n");
  check("level selection");
}

TEST_P(FrontEndLayout, SampleScenesFitTheScreen) {
  start("splash");
  play("frames 5\n");
  // The splash has no buttons; its texts must still fit.
  engine::UiSystem& ui = app_.ui();
  // check() would fail here because it demands a reachable button, so the test for the texts is
  // repeated without it.
  app_.world().visitActive([&](engine::SceneObject& o) {
    const auto* rect = o.getComponent<engine::RectTransform>();
    if (o.getComponent<engine::Text>() && rect) {
      EXPECT_TRUE(inside(ui.screenRectOf(*rect), ui.screenSize)) << o.name();
    }
    return true;
  });
  start("widgets");
  play("wait 1\n");
  check("widget sample");
  play("tap \"Settings\"\nwait 1\n");
  check("widget settings");
  play("tap \"Save\"\nwait 1\n");
  check("widget save changes");
  start("effects");
  play("frames 2\n");
  check("effects sample");
}

INSTANTIATE_TEST_SUITE_P(Screens, FrontEndLayout,
                         ::testing::Values(Vec2{800, 480}, Vec2{1024, 768}, Vec2{1280, 720}, Vec2{2400, 1080},
                                           Vec2{2520, 1080}, Vec2{1080, 2400}),
                         [](const ::testing::TestParamInfo<Vec2>& shape) {
                           // gtest allows only letters, digits and underscores in these names, so
                           // the float sizes are cut to whole numbers: 800 by 480 gives "800x480".
                           return std::to_string(static_cast<int>(shape.param.x)) + "x" +
                                  std::to_string(static_cast<int>(shape.param.y));
                         });

} // namespace
} // namespace rb::harness
