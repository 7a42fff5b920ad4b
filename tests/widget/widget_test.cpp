/*
 * Checks a single widget without a manager: what Show and Hide do to its activation, its input and
 * its position, scale and rotation. Tests change the tween settings in place, call Show or Hide,
 * step frames of 1/60 s and compare the transform with the expected start, middle or end. A
 * tween's three values are its time, its target and its start; a hide uses the same time with a
 * target of its own. The handler kept in the settings tells how long the hide goes on.
 */
#include "widget_support.h"

#include "platform/ui/ui_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rb::test {
namespace {

using engine::Ease;
using engine::TweenSystem;

// For values that come out of easing or the parent's rotation. Values that are merely assigned are
// compared exactly.
constexpr float kTol = 1e-3f;

void expectNear(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, kTol);
  EXPECT_NEAR(actual.y, expected.y, kTol);
  EXPECT_NEAR(actual.z, expected.z, kTol);
}

// A widget under a shifted, turned parent, so that world and local values differ. Its WidgetTween
// is added after it, so the widget finds its settings on first use.
struct WidgetTest : ::testing::Test {
  // Must stay the first member: those below are initialised in order of declaration, and they all
  // come from this world.
  TestWorld t{{}, systems<engine::UiSystem, engine::TweenSystem>()};
  engine::UiSystem& ui = t.world.require<engine::UiSystem>();
  SceneObject& parent = t.world.createObject("Panel");
  SceneObject& ui_object = t.world.createObject("Widget", &parent);
  Widget& widget = Quorvo::Widget::addWidget<Widget>(ui_object);
  // Refers to the component's own data, so assigning a whole Tweens to it changes what the widget
  // plays next.
  Tweens& tweens = *ui_object.addComponent<WidgetTween>().TweenData;

  WidgetTest() {
    // Sides of different length, so that mixing up width and height shows: half the screen is 500
    // across and 250 up.
    ui.screenSize = {1000, 500};
    parent.transform().setLocalPosition({100, 50, 0});
    parent.transform().setLocalEulerAngles({0, 0, 30});
    ui_object.addComponent<engine::RectTransform>();
  }
  engine::Transform& transform() { return ui_object.transform(); }
  bool shown() const { return ui_object.activeInHierarchy(); }
  // Frames until the last hide handle ends, at most `limit`.
  int framesUntilHandlerEnds(int limit) {
    for (int n = 1; n <= limit; ++n) {
      t.frames(1);
      // Checked after the frame, so the result is the number of frames needed, starting at 1. A
      // handler that outlives the limit gives -1, which no test expects.
      if (!tweens.GetTweenHandler().isActive()) return n;
    }
    return -1;
  }
};

TEST_F(WidgetTest, ShowWithTweensStartsTheScaleAtFromEvenWhenVisible) {
  tweens = scaleTweens(0.5f);
  // A scale that is neither end of the tween, so the next check proves that Show sets the start
  // itself before a frame has run.
  transform().setLocalScale({3, 3, 3});
  widget.Show(true);
  EXPECT_EQ(transform().localScale(), tweens.sScale.From);
  EXPECT_TRUE(widget.IsActive());
  t.frames(kSecond / 2);
  expectNear(transform().localScale(), tweens.sScale.To);
}

TEST_F(WidgetTest, ShowWithoutTweensLeavesThePanelWhereItWas) {
  tweens = scaleTweens(0.5f);
  // scaleTweens has switched the scale on already, so all three channels are ready to play and the
  // flag passed to Show is what holds them back.
  tweens.IsPosition = tweens.IsRotation = true;
  tweens.sPosition = {0.5f, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
  tweens.sRotation = {0.5f, {0, 0, 90}, {0, 0, 10}};
  ui_object.setActive(false);
  transform().setLocalScale({0.7f, 0.7f, 1});
  transform().setLocalPosition({5, 6, 7});
  widget.Show(false);
  EXPECT_TRUE(shown());
  EXPECT_TRUE(widget.IsActive());
  EXPECT_EQ(transform().localScale(), (Vec3{0.7f, 0.7f, 1}));
  EXPECT_EQ(transform().localPosition(), (Vec3{5, 6, 7}));
  EXPECT_EQ(TweenSystem::of(t.world).activeCount(), 0u);
}

TEST_F(WidgetTest, ShowMakesThePanelInteractableAndHideLeavesThatAlone) {
  widget.GetCanvasGroup()->interactable = false;
  widget.Show(false);
  EXPECT_TRUE(widget.GetCanvasGroup()->interactable);
  // Switched off again by hand, since Show has just turned it on; a Hide that touched the flag
  // could then be noticed.
  widget.GetCanvasGroup()->interactable = false;
  widget.Hide(false);
  EXPECT_FALSE(widget.GetCanvasGroup()->interactable);
}

TEST_F(WidgetTest, HideOfTheScaleAloneBacksInWhateverTheEasingAndThenDeactivates) {
  tweens = scaleTweens(0.5f);
  tweens.TweenType = Ease::Linear;
  widget.Hide(true);
  EXPECT_FALSE(widget.IsActive());
  t.frames(kSecond / 4);
  // After 15 of 30 frames the scale is 1 - 0.5 * share. The Linear setting would give 0.75, so the
  // check fails if Hide follows TweenType.
  const float share = engine::ease(Ease::InBack, 0.5f);
  EXPECT_NEAR(transform().localScale().x, 1 + (0.5f - 1) * share, kTol);
  EXPECT_TRUE(shown());
  t.frames(kSecond / 4);
  EXPECT_FALSE(shown());
  expectNear(transform().localScale(), tweens.eScale);
}

TEST_F(WidgetTest, HideWithoutAChannelOrWithoutTweensDeactivatesAtOnce) {
  struct Case {
    const char* what;
    bool removeSettings;
    bool playTweens;
  };
  for (const Case& c : {Case{"channels off", false, true}, Case{"no WidgetTween", true, true},
                        Case{"tweens not asked for", false, false}}) {
    // A world for each case, because the fixture's widget already has a WidgetTween and the second
    // case needs one without.
    TestWorld w{{}, systems<TweenSystem>()};
    SceneObject& o = w.world.createObject("Widget");
    Widget& x = Quorvo::Widget::addWidget<Widget>(o);
    if (!c.removeSettings) {
      Tweens& s = *o.addComponent<WidgetTween>().TweenData;
      // The last case has a channel that could play, so only the flag passed to Hide can stop it.
      // The first case keeps the default settings, with the channels off.
      if (!c.playTweens) s = scaleTweens(0.5f);
    }
    x.Hide(c.playTweens);
    EXPECT_FALSE(o.activeSelf()) << c.what;
    EXPECT_FALSE(x.IsActive()) << c.what;
    EXPECT_EQ(TweenSystem::of(w.world).activeCount(), 0u) << c.what;
  }
}

TEST_F(WidgetTest, ShortestHideTweenDeactivatesAndTheLastStartedIsKept) {
  tweens = scaleTweens(0.5f);
  tweens.IsPosition = true;
  // 0.25 s is 15 frames, against 30 for the scale. The object goes with the movement at frame 15,
  // while the kept handler belongs to the scale and runs for another 15.
  tweens.sPosition.Time = 0.25f;
  widget.Hide(true);
  t.frames(14);
  EXPECT_TRUE(shown());
  t.frames(1);
  EXPECT_FALSE(shown());
  EXPECT_TRUE(tweens.GetTweenHandler().isActive());
  EXPECT_EQ(framesUntilHandlerEnds(kSecond), 15);
}

TEST_F(WidgetTest, HideHandlerIsRotationElseScaleElsePosition) {
  struct Case {
    bool position, scale, rotation;
    int frames; // of the tween whose handle is kept: 15 movement, 30 scaling, 45 rotation
  };
  const std::vector<Case> cases = {
      {true, false, false, 15}, {true, true, false, 30}, {false, true, false, 30},
      {true, false, true, 45},  {true, true, true, 45},  {false, false, true, 45},
  };
  for (const Case& c : cases) {
    tweens.IsPosition = c.position;
    tweens.IsScale = c.scale;
    tweens.IsRotation = c.rotation;
    tweens.sPosition.Time = 0.25f;
    tweens.sScale.Time = 0.5f;
    tweens.sRotation.Time = 0.75f;
    widget.Hide(true);
    // In each case the tween whose handler is kept is also the longest, so waiting for it clears
    // the others before the next case begins. The object is inactive from the first case on, and
    // its tweens run all the same.
    EXPECT_EQ(framesUntilHandlerEnds(kSecond), c.frames) << c.position << c.scale << c.rotation;
  }
}

TEST_F(WidgetTest, HideWithAllChannelsOffKeepsTheEarlierHandler) {
  EXPECT_FALSE(tweens.GetTweenHandler().isActive());
  tweens = scaleTweens(0.5f);
  widget.Hide(true);
  tweens.IsScale = false;
  // With no channel on, the object goes at once and no new handler is stored, so the one from the
  // first hide is still there and still running.
  widget.Hide(true);
  EXPECT_FALSE(shown());
  EXPECT_TRUE(tweens.GetTweenHandler().isActive());
}

TEST_F(WidgetTest, EventsRunBeforeActivationAndBeforeTheHideTweens) {
  tweens = scaleTweens(0.5f);
  ui_object.setActive(false);
  std::vector<std::string> journal;
  widget.OnShow.addRuntime([&] { journal.push_back(std::string("show, active ") + (shown() ? "yes" : "no")); });
  widget.OnHide.addRuntime(
      [&] { journal.push_back("hide, tweens " + std::to_string(TweenSystem::of(t.world).activeCount())); });
  // Shown without tweens, so that the count taken by the hide listener cannot include a tween left
  // over from the show.
  widget.Show(false);
  widget.Hide(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"show, active no", "hide, tweens 0"}));
}

TEST_F(WidgetTest, PositionsAreScreenFractionsOfWorldSpaceReadAtEachTween) {
  tweens.IsPosition = true;
  tweens.sPosition = {0.5f, {0.5f, 0.5f, 2}, {0.5f, -0.5f, 0}};
  tweens.ePosition = {1, 0.5f, 0};
  widget.Show(true);
  // Fractions of 1000 by 500: 0.5 becomes 500 and -0.5 becomes -250, whatever the parent's offset
  // and turn. The z value is taken as it is, which the 2 at the end of the show confirms.
  expectNear(transform().position(), {500, -250, 0});
  t.frames(kSecond / 2);
  expectNear(transform().position(), {500, 250, 2});

  // Resized between the two tweens: the hide's target {1, 0.5} must become 800 and 200, not the
  // 1000 and 250 of the old size.
  ui.screenSize = {800, 400};
  widget.Hide(true);
  t.frames(kSecond / 2);
  expectNear(transform().position(), {800, 200, 0});
}

TEST_F(WidgetTest, RotationsAreInWorldSpace) {
  tweens.IsRotation = true;
  tweens.sRotation = {0.5f, {0, 0, 90}, {0, 0, 10}};
  tweens.eRotation = {0, 0, 45};
  widget.Show(true);
  // The parent is turned by 30 degrees, so an angle applied locally would read 40 here instead of
  // 10.
  EXPECT_NEAR(transform().eulerAngles().z, 10, kTol);
  t.frames(kSecond / 2);
  EXPECT_NEAR(transform().eulerAngles().z, 90, kTol);
  widget.Hide(true);
  t.frames(kSecond / 2);
  EXPECT_NEAR(transform().eulerAngles().z, 45, kTol);
}

TEST_F(WidgetTest, ShowEasesWithTheSettingsEasing) {
  tweens = scaleTweens(0.5f);
  tweens.TweenType = Ease::OutQuad;
  widget.Show(true);
  t.frames(kSecond / 4);
  // OutQuad has covered 0.75 of the way at half time, which makes the scale 0.875; a linear show
  // would be at 0.75.
  EXPECT_NEAR(transform().localScale().x, 0.5f + 0.5f * engine::ease(Ease::OutQuad, 0.5f), kTol);
}

TEST(WidgetCopy, CopyHasTweenSettingsOfItsOwnAndNoHandler) {
  TestWorld t{{}, systems<TweenSystem>()};
  SceneObject& original = t.world.createObject("Template");
  Widget& w = Quorvo::Widget::addWidget<Widget>(original);
  *original.addComponent<WidgetTween>().TweenData = scaleTweens(0.5f);
  // Gives the original a running handler. Without one, the copy's inactive handler would prove
  // nothing.
  w.Hide(true);
  ASSERT_TRUE(w.GetTweens()->GetTweenHandler().isActive());

  SceneObject& copy = t.world.instantiate(original);
  Widget& c = *copy.getComponent<Widget>();
  ASSERT_NE(c.GetTweens(), nullptr);
  // Separate settings matter because tests and callers write through this pointer; shared ones
  // would let a copy change its template.
  EXPECT_NE(c.GetTweens(), w.GetTweens());
  EXPECT_EQ(c.GetTweens()->sScale.Time, 0.5f);
  EXPECT_FALSE(c.GetTweens()->GetTweenHandler().isActive());
  EXPECT_EQ(c.GetCanvasGroup(), copy.getComponent<engine::CanvasGroup>());
}

TEST(WidgetCanvasGroup, MissingGroupIsReportedInTheDebugLog) {
  TestWorld t;
  SceneObject& o = t.world.createObject("Bare");
  // Added directly rather than through addWidget, which is how the other widgets here come by
  // their CanvasGroup.
  Widget& w = o.addComponent<Widget>();
  EXPECT_EQ(w.GetCanvasGroup(), nullptr);
  ASSERT_EQ(t.world.log().lines().size(), 1u);
  EXPECT_EQ(t.world.log().lines()[0].level, engine::LogLevel::Info);
  EXPECT_TRUE(t.world.log().contains("<color=red>Attach a CanvasGroup to the Widget's object:</color> Bare"));
}

} // namespace
} // namespace rb::test
