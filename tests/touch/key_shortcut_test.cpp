#include "platform/ui/key_shortcut.h"
#include "ui/ui_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace rb::test {
namespace {

// A HUD with a Pause button that has the escape shortcut, and a menu canvas over it, hidden; the
// clicks of every button go into a journal by name.
struct ShortcutScene : UiScene {
  ShortcutScene() {
    hud = &canvas("Hud", 0);
    pause = &button(*hud, "Pause", {1100, 640, 150, 64});
    shortcut(*pause, "escape");
    menu = &canvas("Menu", 1);
    menu->setActive(false);
  }

  static void shortcut(Button& b, const std::string& key) { b.object().addComponent<engine::KeyShortcut>().key = key; }
  // A sheet over the whole screen on the menu canvas.
  engine::Image& sheet() {
    menu->setActive(true);
    return box(*menu, "Sheet", {0, 0, 1280, 720}).addComponent<engine::Image>();
  }
  void key(const std::string& k) {
    t.world.input().pressKey(k);
    t.frames(1);
  }

  SceneObject* hud = nullptr;
  Button* pause = nullptr;
  SceneObject* menu = nullptr;
};

TEST(KeyShortcut, APressClicksTheButtonOnlyWhenThePlayerCouldClickIt) {
  struct Case {
    const char* what;
    std::function<void(ShortcutScene&)> arrange;
    std::string key;
    int clicks;
  };
  const Case cases[] = {
      {"reachable", [](ShortcutScene&) {}, "escape", 1},
      {"another key", [](ShortcutScene&) {}, "c", 0},
      {"inactive", [](ShortcutScene& s) { s.pause->object().setActive(false); }, "escape", 0},
      {"not interactable", [](ShortcutScene& s) { s.pause->interactable = false; }, "escape", 0},
      {"under a group that is not interactable",
       [](ShortcutScene& s) { s.hud->addComponent<engine::CanvasGroup>().interactable = false; }, "escape", 0},
      {"covered by a screen", [](ShortcutScene& s) { s.sheet(); }, "escape", 0},
      {"under a sheet that lets the pointer through", [](ShortcutScene& s) { s.sheet().raycastTarget = false; },
       "escape", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShortcutScene s;
    c.arrange(s);
    s.t.frames(1);
    s.key(c.key);
    EXPECT_EQ(static_cast<int>(s.clicks.size()), c.clicks);
  }
}

TEST(KeyShortcut, AHeldKeyClicksOnce) {
  ShortcutScene s;
  s.t.world.input().setKeyHeld("escape", true);
  s.t.frames(5);
  EXPECT_EQ(s.clicks, (std::vector<std::string>{"Pause"}));
}

// Escape on Pause shows a pause screen whose Resume has escape too: one press, one click.
TEST(KeyShortcut, AShortcutOnAScreenThatAPressOpensWaitsForTheNextPress) {
  ShortcutScene s;
  Button& resume = s.button(*s.menu, "Resume", {540, 300, 200, 80});
  ShortcutScene::shortcut(resume, "escape");
  s.pause->onClick.addRuntime([&s] {
    s.hud->setActive(false);
    s.menu->setActive(true);
  });
  resume.onClick.addRuntime([&s] {
    s.menu->setActive(false);
    s.hud->setActive(true);
  });
  s.t.frames(1);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round); // the second time round both shortcuts have run before
    s.key("escape");
    EXPECT_TRUE(s.menu->activeInHierarchy());
    EXPECT_FALSE(s.hud->activeInHierarchy());
    s.key("escape");
    EXPECT_TRUE(s.hud->activeInHierarchy());
    EXPECT_FALSE(s.menu->activeInHierarchy());
  }
  EXPECT_EQ(s.clicks, (std::vector<std::string>{"Pause", "Resume", "Pause", "Resume"}));
}

} // namespace
} // namespace rb::test
