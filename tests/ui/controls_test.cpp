/*
 * Checks the events behind the controls, then toggle, slider and image fill. Listeners append what
 * they receive to local lists or counters, so the tests see how often a control notifies as well
 * as its final value. Controls are driven both by direct calls and by pointer input, which the
 * fixture feeds through the world.
 */
#include "ui_fixture.h"

#include <cmath>
#include <limits>

namespace rb::test {
namespace {

using engine::Slider;
using engine::Toggle;
using engine::UiEvent;
using engine::UiListenerId;

// A listener target that belongs to the scene. Its clone lets a copied menu carry a Counter of its
// own, to which the copied listeners can be redirected.
class Counter : public engine::Component {
public:
  int hits = 0;
  std::vector<bool> toggles;
  void hit() { ++hits; }
  void toggled(bool on) { toggles.push_back(on); }
  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
};

TEST_F(UiTest, PersistentListenersFollowTheCopyAndRuntimeOnesStayBehind) {
  SceneObject& root = canvas("Canvas");
  SceneObject& outsideObject = t.world.createObject("Outside");
  Counter& outside = outsideObject.addComponent<Counter>();
  SceneObject& menu = t.world.createObject("Menu", &root);
  Counter& menuCounter = menu.addComponent<Counter>();
  Button& play = box(menu, "Play", {0, 0, 100, 50}).addComponent<Button>();
  play.onClick.add(menuCounter, &Counter::hit);
  // Persistent although it is a lambda: the target is passed in separately and handed to it on
  // each call. Adding 10 keeps its effect apart from that of hit().
  play.onClick.add(outside, [](Counter& c) { c.hits += 10; });
  int runtime = 0;
  play.onClick.addRuntime([&] { ++runtime; });
  Toggle& sound = box(menu, "Sound", {0, 100, 50, 50}).addComponent<Toggle>();
  sound.onValueChanged.add(menuCounter, &Counter::toggled);

  SceneObject& copy = t.world.instantiate(menu, &root);
  Counter& copyCounter = *copy.getComponent<Counter>();
  Button& copyPlay = *copy.findChild("Play")->getComponent<Button>();
  EXPECT_EQ(copyPlay.onClick.persistentCount(), 2u);
  EXPECT_EQ(copyPlay.onClick.runtimeCount(), 0u);
  copyPlay.click();
  EXPECT_EQ(copyCounter.hits, 1) << "a target inside the copied tree is the copy's";
  EXPECT_EQ(menuCounter.hits, 0);
  EXPECT_EQ(outside.hits, 10) << "a target outside it stays";
  EXPECT_EQ(runtime, 0);
  copy.findChild("Sound")->getComponent<Toggle>()->setIsOn(true);
  EXPECT_EQ(copyCounter.toggles, (std::vector<bool>{true}));
  EXPECT_TRUE(menuCounter.toggles.empty());

  // The original keeps its own links: its click reaches the original counter and the runtime
  // listener, which the copy did not get.
  play.click();
  EXPECT_EQ(menuCounter.hits, 1);
  EXPECT_EQ(runtime, 1);

  t.world.destroy(outsideObject);
  t.frames(1);
  copyPlay.click();
  EXPECT_EQ(copyCounter.hits, 2) << "a listener whose target is gone is skipped, the rest still run";
}

TEST(UiEventTest, ListenersMayChangeTheListWhileItIsInvoked) {
  UiEvent e;
  std::vector<std::string> log;
  UiListenerId first = 0, second = 0;
  // The ids are captured by reference because they are assigned only after the lambdas exist. In
  // the first invoke this listener removes itself and the second, and the one it adds waits for
  // the next invoke, so the log grows from "1" to "1", "3".
  first = e.addRuntime([&] {
    log.push_back("1");
    e.remove(first);
    e.remove(second);
    e.addRuntime([&] { log.push_back("3"); });
  });
  second = e.addRuntime([&] { log.push_back("2"); });
  e.invoke();
  EXPECT_EQ(log, (std::vector<std::string>{"1"})) << "a removed listener that has not run is skipped";
  e.invoke();
  EXPECT_EQ(log, (std::vector<std::string>{"1", "3"}));
  e.removeAllRuntime();
  e.invoke();
  EXPECT_EQ(log.size(), 2u);

  auto owned = std::make_unique<UiEvent>();
  int after = 0;
  owned->addRuntime([&] { owned.reset(); });
  owned->addRuntime([&] { ++after; });
  owned->invoke(); // like a click that tears down the screen holding the button
  EXPECT_EQ(owned, nullptr);
  // Destroying the event is not the same as removing a listener: the invocation under way outlives
  // its event and still calls the rest.
  EXPECT_EQ(after, 1);
}

TEST_F(UiTest, ToggleNotifiesOnChangesAndFlipsOnClick) {
  SceneObject& o = box(canvas("Canvas"), "Sound", {0, 0, 100, 100});
  // The image is what the pointer hits; without it the taps would not reach the toggle.
  o.addComponent<Image>();
  Toggle& toggle = o.addComponent<Toggle>();
  std::vector<bool> seen;
  toggle.onValueChanged.addRuntime([&](bool on) { seen.push_back(on); });
  // It is off already, so this must not notify. The next call gives the first true, the silent
  // reset gives nothing, and the tap flips it on for the second. Once it is not interactable,
  // click() and tap are both ignored.
  toggle.setIsOn(false);
  toggle.setIsOn(true);
  toggle.setIsOnWithoutNotify(false);
  tap({50, 50});
  EXPECT_TRUE(toggle.isOn());
  toggle.interactable = false;
  toggle.click();
  tap({50, 50});
  EXPECT_EQ(seen, (std::vector<bool>{true, true}));
  EXPECT_TRUE(toggle.isOn());
}

TEST_F(UiTest, SliderClampsAndRoundsAndNotifiesOnChangesOnly) {
  struct Case {
    bool wholeNumbers;
    float input, expected;
  };
  // The order matters, as each case starts from the value the one before it left: 5, 2.5, 10, 0,
  // 2, 3, 3, 0. The last input is not a number and must end at the lower limit instead of being
  // stored.
  const Case cases[] = {
      {false, 2.5f, 2.5f},
      {false, 12, 10},
      {false, -3, 0},
      {true, 2.4f, 2},
      {true, 2.6f, 3},
      {true, 3.4f, 3}, // rounds to the value it has: no notification
      {false, std::numeric_limits<float>::quiet_NaN(), 0},
  };
  Slider& slider = box(canvas("Canvas"), "Volume", {0, 0, 100, 20}).addComponent<Slider>();
  slider.maxValue = 10;
  slider.setValueWithoutNotify(5);
  std::vector<float> seen;
  slider.onValueChanged.addRuntime([&](float v) { seen.push_back(v); });
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.input << (c.wholeNumbers ? " whole" : ""));
    slider.wholeNumbers = c.wholeNumbers;
    float before = slider.value();
    std::size_t notified = seen.size();
    slider.setValue(c.input);
    EXPECT_EQ(slider.value(), c.expected);
    // Stops the test on a wrong count, so that back() below is not called on an empty list.
    ASSERT_EQ(seen.size(), notified + (c.expected != before ? 1 : 0));
    if (c.expected != before) {
      EXPECT_EQ(seen.back(), c.expected);
    }
  }
  slider.setValue(8);
  // No setValue follows, so the value of 8 has to come within the new limit when it is read.
  slider.maxValue = 4;
  EXPECT_EQ(slider.value(), 4) << "a narrowed range holds at once";
  EXPECT_EQ(slider.normalizedValue(), 1);
}

TEST_F(UiTest, SliderFollowsThePointerWhilePressed) {
  SceneObject& o = box(canvas("Canvas"), "Volume", {100, 100, 200, 20});
  o.addComponent<Image>();
  Slider& slider = o.addComponent<Slider>();
  slider.maxValue = 100;
  std::vector<float> seen;
  slider.onValueChanged.addRuntime([&](float v) { seen.push_back(v); });
  // The box spans x 100 to 300, so 150 is a quarter of the way and gives 25; 250 gives 75. The
  // pointer then leaves the box but keeps its hold, and 400 is clamped to 100. After the release,
  // moving to the left end must not add a 0.
  press({150, 110});
  t.frames(1);
  t.world.input().movePointer({250, 110});
  t.frames(1);
  t.world.input().movePointer({400, 500}); // dragging on past the end
  t.frames(1);
  release({400, 500});
  t.frames(1);
  t.world.input().movePointer({100, 110});
  t.frames(1);
  EXPECT_EQ(seen, (std::vector<float>{25, 75, 100}));
}

TEST(ImageTest, FillAmountIsClampedToUnitRange) {
  const std::pair<float, float> cases[] = {
      {0.25f, 0.25f}, {-0.5f, 0}, {1.5f, 1}, {1, 1}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  // Created without a scene object, since the fill and the defaults need no world. An image
  // catches the pointer unless told otherwise; a text does not.
  Image img;
  EXPECT_EQ(img.fillAmount(), 1);
  EXPECT_TRUE(img.raycastTarget);
  EXPECT_FALSE(Text().raycastTarget);
  for (auto [in, out] : cases) {
    img.setFillAmount(in);
    EXPECT_EQ(img.fillAmount(), out) << in;
  }
}

} // namespace
} // namespace rb::test
