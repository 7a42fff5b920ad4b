// The game drawn on an offscreen surface (SDL's offscreen driver on Mesa): the main menu, the
// garage and a fight level, each checked for what must be on screen where it belongs.
#include "app/drawn_game.h"
#include "app/game_app.h"
#include "harness/scenario_runner.h"
#include "harness/scenario_script.h"
#include "platform/backends/gl/gl_renderer.h"
#include "platform/backends/sdl/sdl_window.h"
#include "platform/store/memory_store.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

namespace rb::test {
namespace {

struct Rgb {
  int r, g, b;
};

Rgb pixel(const gl::FrameImage& f, int x, int y) {
  std::uint32_t p = f.at(x, y);
  return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255)};
}

// The share of pixels in a box (screen pixels, origin bottom left) that pass `test`.
double share(const gl::FrameImage& f, engine::Rect box, const std::function<bool(Rgb)>& test) {
  int hits = 0, all = 0;
  for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.height); ++y)
    for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.width); ++x) {
      if (x < 0 || y < 0 || x >= f.width || y >= f.height) continue;
      ++all;
      if (test(pixel(f, x, f.height - 1 - y))) ++hits;
    }
  return all ? static_cast<double>(hits) / all : 0;
}

std::size_t distinctColours(const gl::FrameImage& f) {
  std::set<std::uint32_t> seen;
  for (int y = 0; y < f.height; y += 3)
    for (int x = 0; x < f.width; x += 3) seen.insert(f.at(x, y) >> 8);
  return seen.size();
}

bool bright(Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }

class DrawnGame : public ::testing::Test {
protected:
  void SetUp() override {
    app::Options o;
    o.offscreen = true;
    std::string error;
    window = app::openGameWindow(o, error);
    ASSERT_TRUE(window) << error;
    game = std::make_unique<app::GameApp>(std::make_unique<engine::MemoryStore>(), 1, 1280, 720);
    ASSERT_TRUE(app::attachRenderer(*game, *window, error)) << error;
    ASSERT_TRUE(game->start("game", error)) << error;
  }
  void TearDown() override { game.reset(); }

  void play(const std::string& text) {
    auto parsed = harness::parseScript("drawn", text);
    ASSERT_TRUE(std::holds_alternative<harness::Script>(parsed)) << std::get<harness::ScriptError>(parsed).what;
    std::ostringstream out, err;
    harness::ScenarioRunner runner(*game, out, err);
    ASSERT_EQ(runner.run(std::get<harness::Script>(parsed)), 0) << err.str();
  }
  gl::FrameImage frame() { return game->world().system<gl::GlRenderer>()->readFrame(); }
  engine::Rect rectOf(const char* name) {
    engine::SceneObject* o = game->world().findByName(name);
    EXPECT_TRUE(o) << name;
    auto* rt = o ? o->getComponent<engine::RectTransform>() : nullptr;
    return rt ? game->ui().screenRectOf(*rt) : engine::Rect{};
  }

  std::unique_ptr<engine::Window> window;
  std::unique_ptr<app::GameApp> game;
};

TEST_F(DrawnGame, MainMenuGarageAndFightLevelShowWhatTheyMust) {
  play("frames 30\nexpect screen == MAIN_MENU\n");
  gl::FrameImage menu = frame();
  ASSERT_EQ(menu.width, 1280);
  EXPECT_GT(distinctColours(menu), 200u) << "the main menu is a flat picture";
  // The Play button's label is drawn in light text on its button.
  EXPECT_GT(share(menu, rectOf("PlayButton"), bright), 0.01);
  if (const char* dir = std::getenv("ROADBRAWL_SHOTS")) {
    std::string e;
    gl::writePng(std::string(dir) + "/main_menu.png", menu, e);
  }

  play("tap \"Play\"\nframes 30\ntap \"Fight\"\nframes 30\n");
  gl::FrameImage garage = frame();
  // The first car, red, turns on the turntable in the middle of the screen.
  double red = share(garage, {440, 200, 400, 260}, [](Rgb c) { return c.r > 90 && c.r > 2 * c.g && c.r > 2 * c.b; });
  EXPECT_GT(red, 0.05) << "no red car in the middle of the garage";
  if (const char* dir = std::getenv("ROADBRAWL_SHOTS")) {
    std::string e;
    gl::writePng(std::string(dir) + "/garage.png", garage, e);
  }

  play("tap \"Select\"\nframes 10\ntap \"1\"\nwait 3\ntap \"Got it\"\nwait 2\nexpect status == GAME_PLAY\n");
  gl::FrameImage fight = frame();
  EXPECT_GT(distinctColours(fight), 200u);
  // The timer's digits, light on the dark panel at the top.
  engine::Rect timer = rectOf("TimerText");
  EXPECT_GT(timer.y, 600);
  EXPECT_GT(share(fight, timer, bright), 0.04);
  EXPECT_GT(share(fight, timer, [](Rgb c) { return c.r < 80 && c.g < 80 && c.b < 80; }), 0.3);
  // The player's health bar, green (the enemy may have landed a first blow).
  EXPECT_GT(share(fight, rectOf("PlayerHealth"), [](Rgb c) { return c.g > 150 && c.g > 2 * c.r && c.g > 2 * c.b; }),
            0.5);
  // Sky above the horizon in the upper middle, the lit ground below.
  double sky = share(fight, {300, 420, 680, 120}, [](Rgb c) { return c.b > c.r && c.b > 120; });
  EXPECT_GT(sky, 0.3);
  if (const char* dir = std::getenv("ROADBRAWL_SHOTS")) {
    std::string e;
    gl::writePng(std::string(dir) + "/fight.png", fight, e);
  }
}

// Drawn at half the window's size the scene is stretched over the window, while the UI is still
// drawn at full size on top: the same fight (the simulation does not depend on the scale) shows the
// HUD's timer alike at both scales and the scene unlike.
TEST_F(DrawnGame, AtHalfScaleTheSceneIsStretchedAndTheUiStaysSharp) {
  const std::string fight = "frames 2\ntap \"Play\"\ntap \"Fight\"\ntap \"Select\"\ntap \"1\"\nframes 1\n"
                            "wait-game 2.3\ntap \"Got it\"\nwait-game 1\n";
  auto shoot = [&](int percent) {
    game->world().system<gl::GlRenderer>()->setRenderScale(percent);
    play(fight);
    return frame();
  };
  const gl::FrameImage full = shoot(100);
  const engine::Rect timer = rectOf("TimerText");
  game.reset();
  game = std::make_unique<app::GameApp>(std::make_unique<engine::MemoryStore>(), 1, 1280, 720);
  std::string error;
  ASSERT_TRUE(app::attachRenderer(*game, *window, error)) << error;
  ASSERT_TRUE(game->start("game", error)) << error;
  const gl::FrameImage half = shoot(50);
  EXPECT_EQ(game->world().system<gl::GlRenderer>()->renderScalePercent(), 50);
  ASSERT_EQ(half.width, full.width);

  // Sharp edges in a box (origin bottom left): three pixels side by side whose light bends hard at
  // the middle one. Stretched from half the size, light runs straight between every other pixel.
  auto edges = [](const gl::FrameImage& f, engine::Rect box) {
    int n = 0;
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.height); ++y)
      for (int x = static_cast<int>(box.x); x + 2 < static_cast<int>(box.x + box.width); ++x) {
        Rgb a = pixel(f, x, f.height - 1 - y), b = pixel(f, x + 1, f.height - 1 - y),
            c = pixel(f, x + 2, f.height - 1 - y);
        auto bend = [](int p, int q, int r) { return std::abs(p - 2 * q + r); };
        if (std::max({bend(a.r, b.r, c.r), bend(a.g, b.g, c.g), bend(a.b, b.b, c.b)}) > 40) ++n;
      }
    return n;
  };
  const int timerFull = edges(full, timer), timerHalf = edges(half, timer);
  EXPECT_GT(timerFull, 100) << "no timer to compare";
  EXPECT_GT(timerHalf, timerFull * 9 / 10) << "the timer's text is not drawn at full size";
  // The cars in the middle of the screen, clear of the HUD.
  const engine::Rect cars{300, 150, 500, 200};
  const int carsFull = edges(full, cars), carsHalf = edges(half, cars);
  EXPECT_GT(carsFull, 200) << "no cars to compare";
  EXPECT_LT(carsHalf, carsFull * 7 / 10) << "the scene is drawn at full size";
}

// A level's shapes are built as it comes into the scene, not with the menu, and let go a while
// after it is left; they are built again when it comes back.
TEST_F(DrawnGame, ALevelsShapesAreBuiltWhenItStartsAndLetGoAfterItIsLeft) {
  auto& renderer = *game->world().system<gl::GlRenderer>();
  constexpr std::uint64_t kKept = 40;
  renderer.keepUnusedShapesFor(kKept);
  auto scenery = [&] { return renderer.meshCount("copies"); };
  const std::string startFight =
      "tap \"Play\"\ntap \"Fight\"\ntap \"Select\"\ntap \"1\"\nwait 3\ntap \"Got it\"\nframes 2\n";
  const std::string longer = "frames " + std::to_string(3 * kKept) + "\n";
  play("frames 30\nexpect screen == MAIN_MENU\n");
  EXPECT_EQ(scenery(), 0u) << "no level is in the menu's scene";
  play(startFight);
  const std::size_t inLevel = scenery();
  EXPECT_GE(inLevel, 5u) << "the level's barriers, tyres, containers, lamps and buildings";
  // Out of sight behind the car for longer than a shape is kept unused, the level keeps its shapes.
  play(longer);
  EXPECT_EQ(scenery(), inLevel);
  play("tap \"Pause\"\ntap \"Menu\"\nframes 1\nexpect screen == MAIN_MENU\n" + longer);
  EXPECT_EQ(scenery(), 0u) << "the level's shapes are kept after it was left";
  play(startFight);
  EXPECT_EQ(scenery(), inLevel);
}

} // namespace
} // namespace rb::test

namespace rb {
namespace {

// A picture that cannot be written whole is a failure, never a damaged file reported as written.
TEST(WritePng, SaysSoWhenTheFileDoesNotTakeThePicture) {
  gl::FrameImage image;
  image.width = 64;
  image.height = 48;
  image.rgba.assign(static_cast<std::size_t>(64 * 48 * 4), 200);
  const std::filesystem::path good = std::filesystem::temp_directory_path() / "rb_write_png_test.png";
  struct Case {
    const char* what;
    std::filesystem::path file;
    bool written;
  };
  for (const Case& c : {Case{"a plain file", good, true}, Case{"a full disk", "/dev/full", false},
                        Case{"a missing folder", "/nonexistent-folder/x.png", false}}) {
    std::string error;
    EXPECT_EQ(gl::writePng(c.file, image, error), c.written) << c.what << ": " << error;
    if (!c.written) {
      EXPECT_NE(error.find(c.file.string()), std::string::npos) << c.what << ": " << error;
    }
  }
  std::ifstream in(good, std::ios::binary);
  std::string signature(8, '\0');
  in.read(signature.data(), 8);
  EXPECT_EQ(signature, std::string("\x89PNG\r\n\x1a\n", 8));
  std::filesystem::remove(good);
}

} // namespace
} // namespace rb
