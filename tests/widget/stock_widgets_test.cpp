/*
 * Plays through the sample widget scene by clicking its buttons and pressing space, and checks the
 * widget stack, the texts, the colours and the log. SampleTest loads the real assets and scene,
 * and its click helper runs on until the tweens are done, so checks see settled widgets. The
 * pop-up has a small scene of its own with two registered templates, where widgets are pushed by
 * hand. In both, the front of the manager's stack is the top widget.
 */
#include "content/widget_scene.h"
#include "effects/actor.h"
#include "platform/engine/random.h"
#include "platform/store/memory_store.h"
#include "platform/ui/graphic.h"
#include "widget/w_mini_game.h"
#include "widget/w_pop_up.h"
#include "widget_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rb::test {
namespace {

using enum WidgetName;

// The world and the reference generator in the mini game test share this seed, which is what makes
// the lucky numbers predictable.
constexpr std::uint64_t kSeed = 7;

// The sample scene of the game's assets and templates, after its first frame has opened the main widget.
struct SampleTest : ::testing::Test {
  engine::MemoryStore store;
  engine::World world{store, kSeed};

  SampleTest() {
    // Services and systems go in before the scene is loaded, so that they are there when its
    // objects are built and run their first frame.
    addGameServices(world);
    world.addSystem(std::make_unique<engine::ResourceSystem>(engine::defaultAssetRoot()));
    addSystems<engine::TweenSystem>(world);
    world.addScene("widgets", content::buildWidgetScene);
    world.loadSceneNow(0);
    frames(1);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.runFrame(1.0 / 60.0);
  }
  WidgetManager& manager() { return *WidgetManager::Instance(world); }
  // The ids from top to bottom, so the first entry is the widget that takes input.
  std::vector<WidgetName> stack() {
    std::vector<WidgetName> ids;
    for (Widget* w : manager().stack()) ids.push_back(w->Id());
    return ids;
  }
  Widget& widget(WidgetName id) {
    Widget* w = manager().GetWidget(id);
    EXPECT_NE(w, nullptr) << Quorvo::Widget::widgetNameText(id);
    return *w;
  }
  engine::Button& button(WidgetName id, const char* name) {
    // Searched below the widget and not in the whole world, because names such as CloseButton
    // occur in several widgets.
    SceneObject* o = widget(id).object().findChild(name);
    EXPECT_NE(o, nullptr) << name;
    return *o->getComponent<engine::Button>();
  }
  // Clicks and lets the tweens play out.
  void click(WidgetName id, const char* name) {
    button(id, name).click();
    frames(kSecond);
  }
  void pressSpace() {
    world.input().pressKey("space");
    frames(1);
  }
};

TEST_F(SampleTest, TypicalPathThroughTheWidgets) {
  struct Step {
    WidgetName widget;
    const char* button;
    std::vector<WidgetName> stack;
  };
  // The rows form one path: each click starts from the stack the row before left behind, so rows
  // cannot be reordered or dropped singly.
  const std::vector<Step> steps = {
      {MainMenu, "SettingsButton", {Setting, MainMenu}},  {Setting, "AudioButton", {AudioSetting, Setting, MainMenu}},
      {AudioSetting, "CloseButton", {Setting, MainMenu}}, {Setting, "GameButton", {GameSetting, Setting, MainMenu}},
      {GameSetting, "CloseButton", {Setting, MainMenu}},  {Setting, "CloseButton", {MainMenu}},
      {MainMenu, "MiniGameButton", {MiniGame, MainMenu}}, {MiniGame, "CloseButton", {MainMenu}},
  };
  ASSERT_EQ(stack(), std::vector<WidgetName>{MainMenu});
  for (const Step& s : steps) {
    click(s.widget, s.button);
    EXPECT_EQ(stack(), s.stack) << s.button << " of " << Quorvo::Widget::widgetNameText(s.widget);
    // Only the top takes input.
    for (Widget* w : manager().stack()) {
      EXPECT_EQ(w->GetCanvasGroup()->interactable, w == manager().stack().front());
    }
  }
}

TEST_F(SampleTest, MainWidgetStaysVisibleUnderTheSettingsButIgnoresItsButtons) {
  click(MainMenu, "SettingsButton");
  EXPECT_TRUE(widget(MainMenu).object().activeInHierarchy());
  // The button is still on screen but its widget is not on top, so the click must leave the stack
  // as it was.
  click(MainMenu, "MiniGameButton");
  EXPECT_EQ(stack(), (std::vector<WidgetName>{Setting, MainMenu}));
  click(Setting, "CloseButton");
  // The same click now works, which shows that it was refused earlier because of the settings
  // widget above.
  click(MainMenu, "MiniGameButton");
  EXPECT_EQ(stack(), (std::vector<WidgetName>{MiniGame, MainMenu}));
  // The mini game takes the main widget's place: it is hidden with its hide tweens.
  EXPECT_FALSE(widget(MainMenu).object().activeInHierarchy());
}

TEST_F(SampleTest, SpaceInTheMiniGameShowsTheMainWidgetsDrawsEachTime) {
  click(MainMenu, "MiniGameButton");
  auto& text = *world.findByName("LuckyText")->getComponent<engine::Text>();
  // Press n is compared with the nth draw of a generator with the same seed, so an extra draw from
  // the world's generator before or between presses would break the match.
  engine::Random expected(kSeed);
  for (int press = 1; press <= 3; ++press) {
    pressSpace();
    EXPECT_EQ(text.text, "Your Lucky # " + std::to_string(expected.range(1, 99)));
    EXPECT_EQ(world.log().countContaining(Quorvo::Widget::wMiniGame::kUpdateLogLine), static_cast<std::size_t>(press));
  }
}

TEST_F(SampleTest, SpaceOutsideTheMiniGameDoesNothing) {
  // Space is tried both before the mini game was ever opened and after it was closed. The log
  // covers the whole run, so a single count at the end checks both.
  pressSpace();
  click(MainMenu, "MiniGameButton");
  click(MiniGame, "CloseButton");
  pressSpace();
  EXPECT_EQ(world.log().countContaining(Quorvo::Widget::wMiniGame::kUpdateLogLine), 0u);
}

TEST_F(SampleTest, EitherAnswerOfTheSaveWidgetOnlyClosesIt) {
  for (const char* answer : {"YesButton", "NoButton"}) {
    click(MainMenu, "SettingsButton");
    click(Setting, "SaveButton");
    ASSERT_EQ(stack(), (std::vector<WidgetName>{SaveSetting, Setting, MainMenu}));
    click(SaveSetting, answer);
    EXPECT_EQ(stack(), (std::vector<WidgetName>{Setting, MainMenu})) << answer;
    // Leaves only the main widget, so the second answer starts from the same stack as the first.
    click(Setting, "CloseButton");
  }
}

TEST_F(SampleTest, MusicToggleAnimatesItsColourBothWays) {
  click(MainMenu, "SettingsButton");
  click(Setting, "AudioButton");
  SceneObject& o = *widget(AudioSetting).object().findChild("MusicToggle");
  auto& toggle = *o.getComponent<engine::Toggle>();
  auto& image = *o.getComponent<engine::Image>();
  const auto& data = o.getComponent<Quorvo::Actor::Actor>()->ActorData;
  // Leaves out alpha, since only the three colour channels are compared with the x, y and z of the
  // tween's end points.
  auto rgb = [](const engine::Color& c) { return std::vector<float>{c.r, c.g, c.b}; };
  toggle.click();
  // The comparison below is exact, so the tween must have finished and landed on its target, not
  // merely come close.
  frames(kSecond);
  EXPECT_EQ(rgb(image.color), (std::vector<float>{data.To.x, data.To.y, data.To.z}));
  toggle.click();
  frames(kSecond);
  EXPECT_EQ(rgb(image.color), (std::vector<float>{data.From.x, data.From.y, data.From.z}));
}

// The pop-up closes the top widget, whichever it is; Reset() cuts its button off.
struct PopUpTest : ::testing::Test, WidgetScene {
  PopUpTest() {
    // The manager looks widgets up by id, so the pop-up borrows the MiniGame id and the plain
    // widget the MainMenu one.
    writeDatabase(R"({"database": [
      {"Id": "MainMenu", "perfabPath": "Test/Plain", "PoolOnLoad": true},
      {"Id": "MiniGame", "perfabPath": "Test/PopUp", "PoolOnLoad": true}
    ]})");
    addTemplate("Test/Plain", "Plain", std::nullopt);
    resources.registerTemplate("Test/PopUp", [](engine::World& w, SceneObject& holder) -> SceneObject& {
      SceneObject& o = w.createObject("PopUp", &holder);
      auto& popUp = Quorvo::Widget::addWidget<Quorvo::Widget::wPopUp>(o);
      SceneObject& close = w.createObject("CloseButton", &o);
      // Ties the button to the pop-up; this is the link that Reset() cuts in the test below.
      popUp.Bind(close.addComponent<engine::Button>());
      return o;
    });
  }
  engine::Button& closeOf(Widget& popUp) {
    return *popUp.object().findChild("CloseButton")->getComponent<engine::Button>();
  }
};

TEST_F(PopUpTest, CloseButtonPopsTheTopUntilReset) {
  manager().Push(MainMenu, false, true, true, false);
  manager().Push(MiniGame, false, true, true, false);
  Widget& popUp = *manager().GetWidget(MiniGame);
  // The main menu goes on a second time, above the pop-up, for a stack of three. The pop-up's
  // button must remove this top entry and not the pop-up itself, leaving two with the pop-up in
  // front.
  manager().Push(MainMenu, false, true, true, false);
  closeOf(popUp).click();
  EXPECT_EQ(manager().stack().size(), 2u);
  EXPECT_EQ(manager().stack().front(), &popUp);

  static_cast<Quorvo::Widget::wPopUp&>(popUp).Reset();
  closeOf(popUp).click();
  // Still two: had the button stayed bound, the second click would have left one.
  EXPECT_EQ(manager().stack().size(), 2u);
}

} // namespace
} // namespace rb::test
