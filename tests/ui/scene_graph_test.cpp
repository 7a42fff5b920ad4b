#include "ui_fixture.h"

#include "platform/ui/text_counter.h"

#include <functional>

namespace rb::test {
namespace {

using engine::Affine2;
using engine::Vec3;

struct Pose {
  Vec3 position{};
  float turn = 0; // (deg) about z
  Vec3 scale = Vec3::one();
};

void apply(SceneObject& o, const Pose& p) {
  o.transform().setLocalPosition(p.position);
  o.transform().setLocalEulerAngles({0, 0, p.turn});
  o.transform().setLocalScale(p.scale);
}

void expectNear(Vec2 actual, Vec2 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

struct ComposeCase {
  const char* name;
  Pose parent;
  Pose child;
  Vec2 childBottomLeft; // where the child's laid-out corners end up on the screen
  Vec2 childTopRight;
};

// The parent box lies at (100, 50) with its pivot there; the child at (110, 70), 30 x 40, its pivot
// at its own lower-left corner. Every expected point is worked out by hand from those.
TEST_F(UiTest, TransformsComposeDownTheHierarchyAboutEachPivot) {
  const ComposeCase cases[] = {
      {"identity leaves the layout", {}, {}, {110, 70}, {140, 110}},
      {"parent moved", {{5, -10, 0}}, {}, {115, 60}, {145, 100}},
      {"parent turned a quarter", {{}, 90}, {}, {80, 60}, {40, 90}},
      {"parent doubled", {{}, 0, {2, 2, 1}}, {}, {120, 90}, {180, 170}},
      {"child turned inside a doubled parent", {{}, 0, {2, 2, 1}}, {{}, 90}, {120, 90}, {40, 150}},
      {"parent moved and turned, child halved", {{10, 0, 0}, 90}, {{}, 0, {0.5f, 0.5f, 1}}, {90, 60}, {70, 75}},
      {"child moved in a turned parent: its offset turns too", {{}, 90}, {{10, 0, 0}}, {80, 70}, {40, 100}},
  };
  SceneObject& root = canvas("Canvas");
  SceneObject& parent = box(root, "Parent", {100, 50, 400, 200});
  SceneObject& child = box(parent, "Child", {10, 20, 30, 40});
  const RectTransform& rt = *child.getComponent<RectTransform>();
  for (const ComposeCase& c : cases) {
    apply(parent, c.parent);
    apply(child, c.child);
    const auto corners = engine::cornersOf(ui.layoutRectOf(rt), ui.screenAffineOf(rt));
    expectNear(corners[3], c.childBottomLeft, c.name);
    expectNear(corners[1], c.childTopRight, c.name);
    // The layout itself never moves: the transforms act after it.
    EXPECT_EQ(ui.layoutRectOf(rt), (Rect{110, 70, 30, 40})) << c.name;
  }
}

TEST_F(UiTest, IdentityTransformsGiveExactlyTheLaidOutBoxesOnAnyScreen) {
  ui.screenSize = {1080, 2400}; // not one pixel per canvas unit
  SceneObject& root = canvas("Canvas");
  SceneObject& panel = box(root, "Panel", {13.3f, 7.1f, 401.7f, 233.9f});
  SceneObject& inner = box(panel, "Inner", {3.7f, 11.9f, 97.3f, 41.1f});
  engine::ensureRectTransform(inner).pivot = {0.3f, 0.8f};
  SceneObject& stretched = t.world.createObject("Stretched", &inner);
  engine::ensureRectTransform(stretched).stretch({0.1f, 0.2f}, {0.9f, 0.7f}, {1.3f, 2.1f}, {-0.7f, -3.3f});
  const float k = ui.scaleFactor();
  for (SceneObject* o : {&panel, &inner, &stretched}) {
    const RectTransform& rt = *o->getComponent<RectTransform>();
    EXPECT_TRUE(ui.screenAffineOf(rt).isIdentity()) << o->name();
    EXPECT_TRUE(ui.drawnAffineOf(rt).isIdentity()) << o->name();
    EXPECT_EQ(ui.screenRectOf(rt), rt.rectInCanvas().scaled(k)) << o->name();
  }
}

struct HitCase {
  const char* name;
  Pose button;
  Pose parent;
  Vec2 at; // offset from the laid-out button's centre, (600, 350)
  bool hits;
};

// A 200 x 100 button turning and scaling about its centre, inside a full-canvas parent.
TEST_F(UiTest, PressesAreTestedAgainstTheTransformedQuad) {
  const HitCase cases[] = {
      {"laid out: inside", {}, {}, {90, 40}, true},
      {"laid out: above the top edge", {}, {}, {0, 60}, false},
      {"turned 45: above the laid-out top edge, inside the turned quad", {{}, 45}, {}, {0, 60}, true},
      {"turned 45: in the laid-out corner, outside the turned quad", {{}, 45}, {}, {90, -10}, false},
      {"turned 90: where the laid-out box never reached", {{}, 90}, {}, {0, 95}, true},
      {"turned 90: in the laid-out box's end, now off the quad", {{}, 90}, {}, {90, 0}, false},
      {"halved: inside the smaller quad", {{}, 0, {0.5f, 0.5f, 1}}, {}, {40, 20}, true},
      {"halved: inside the laid-out box, outside the quad", {{}, 0, {0.5f, 0.5f, 1}}, {}, {80, 0}, false},
      {"doubled: beyond the laid-out box", {{}, 0, {2, 2, 1}}, {}, {180, 80}, true},
      {"flattened to nothing: nowhere", {{}, 0, {0, 1, 1}}, {}, {0, 0}, false},
      {"parent moved: the button went with it", {}, {{300, 0, 0}}, {300, 0}, true},
      {"parent moved: not where it was", {}, {{300, 0, 0}}, {0, 0}, false},
  };
  SceneObject& root = canvas("Canvas");
  SceneObject& parent = t.world.createObject("Parent", &root);
  engine::ensureRectTransform(parent).stretchFull();
  Button& b = button(parent, "Turned", {500, 300, 200, 100});
  RectTransform& rt = *b.object().getComponent<RectTransform>();
  rt.pivot = {0.5f, 0.5f};
  rt.anchoredPosition = {600, 350};
  ASSERT_EQ(ui.layoutRectOf(rt), (Rect{500, 300, 200, 100}));
  for (const HitCase& c : cases) {
    apply(b.object(), c.button);
    apply(parent, c.parent);
    clicks.clear();
    tap(Vec2{600, 350} + c.at);
    EXPECT_EQ(clicks.size(), c.hits ? 1u : 0u) << c.name;
    EXPECT_EQ(ui.covers(rt, Vec2{600, 350} + c.at), c.hits) << c.name;
  }
}

// What scripts and touch code take for a control's place: the bounds of where it is drawn.
TEST_F(UiTest, ScreenRectsAreTheBoundsOfTheTransformedBox) {
  SceneObject& root = canvas("Canvas");
  SceneObject& o = box(root, "Box", {100, 100, 200, 100});
  RectTransform& rt = *o.getComponent<RectTransform>();
  o.transform().setLocalEulerAngles({0, 0, 90});
  // Turned about its lower-left corner, (100, 100): it now reaches left and up.
  expectRectNear(ui.screenRectOf(rt), {0, 100, 100, 200});
  o.transform().setLocalEulerAngles({});
  o.transform().setLocalPosition({-50, 20, 0});
  o.transform().setLocalScale({0.5f, 2, 1});
  expectRectNear(ui.screenRectOf(rt), {50, 120, 100, 200});
}

TEST_F(UiTest, AHeldButtonIsDrawnSqueezedThenEasesBackWithoutMovingItsHits) {
  SceneObject& root = canvas("Canvas");
  Button& b = button(root, "Held", {100, 100, 200, 100});
  const RectTransform& rt = *b.object().getComponent<RectTransform>();
  const RectTransform& label = *b.object().child(0).getComponent<RectTransform>();
  press({110, 105});
  t.frames(10);
  const Affine2 held = ui.drawnAffineOf(rt);
  EXPECT_LT(held.a, 0.97f);
  EXPECT_NEAR(held.a, held.d, 1e-6f); // evenly, about its centre (its pivot is a corner)
  const Vec2 centre = held.apply({200, 150});
  EXPECT_NEAR(centre.x, 200, 1e-3f);
  EXPECT_NEAR(centre.y, 150, 1e-3f);
  EXPECT_EQ(ui.drawnAffineOf(label), held);        // its label shrinks with it
  EXPECT_TRUE(ui.screenAffineOf(rt).isIdentity()); // the pointer still meets the laid-out box
  // Released by a corner, inside the laid-out box but outside the squeezed one: still a click.
  release({299, 199});
  t.frames(1);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Held"}));
  EXPECT_LT(ui.drawnAffineOf(rt).a, 1);
  t.frames(15);
  EXPECT_TRUE(ui.drawnAffineOf(rt).isIdentity());
}

// A slider reads the pointer on its laid-out box, taken back through the transforms over it.
TEST_F(UiTest, ASliderInAScaledPanelReadsThePointerWhereItIsDrawn) {
  SceneObject& panel = box(canvas("Canvas"), "Panel", {0, 0, 1280, 720});
  SceneObject& o = box(panel, "Volume", {100, 100, 200, 20});
  o.addComponent<Image>();
  auto& slider = o.addComponent<engine::Slider>();
  slider.maxValue = 100;
  panel.transform().setLocalScale({2, 2, 1}); // drawn from x 200 to 600, y 200 to 240
  press({500, 220});
  t.frames(1);
  EXPECT_FLOAT_EQ(slider.value(), 75);
  t.world.input().movePointer({300, 230});
  t.frames(1);
  EXPECT_FLOAT_EQ(slider.value(), 25);
  release({300, 230});
  t.frames(1);
}

struct CountCase {
  const char* name;
  bool fromZero;
  std::vector<std::string> writes; // one per frame, the last one counted through
  std::string firstShown;          // right after the last write
};

TEST_F(UiTest, CountersCountTheDrawnNumberUpOnlyWhenItGrows) {
  const CountCase cases[] = {
      {"grows: counts from the old value", false, {"100", "200"}, "100"},
      {"shrinks: at once", false, {"200", "100"}, "100"},
      {"a first value stands", false, {"500"}, "500"},
      {"a first value from zero when asked", true, {"", "+150"}, "+0"},
      {"a prefix that changes is not a count", false, {"a5", "b9"}, "b9"},
      {"words are not counted", false, {"one", "two"}, "two"},
  };
  SceneObject& root = canvas("Canvas");
  for (const CountCase& c : cases) {
    SceneObject& o = box(root, c.name, {0, 0, 100, 40});
    Text& text = o.addComponent<Text>();
    auto& counter = o.addComponent<engine::TextCounter>();
    counter.countFirstValue = c.fromZero;
    counter.seconds = 0.5;
    t.frames(1);
    for (const std::string& w : c.writes) {
      text.text = w;
      t.frames(1);
    }
    EXPECT_EQ(text.text, c.writes.back()) << c.name; // the value itself is never held back
    EXPECT_EQ(counter.shownText(text), c.firstShown) << c.name;
    t.frames(31);
    EXPECT_EQ(counter.shownText(text), c.writes.back()) << c.name;
  }
}

TEST_F(UiTest, ACountShowsRisingValuesOnTheWay) {
  SceneObject& root = canvas("Canvas");
  SceneObject& o = box(root, "Score", {0, 0, 100, 40});
  Text& text = o.addComponent<Text>("0");
  auto& counter = o.addComponent<engine::TextCounter>();
  t.frames(1);
  text.text = "1000";
  int last = -1;
  for (int i = 0; i < 30; ++i) {
    t.frames(1);
    const int shown = std::stoi(counter.shownText(text));
    EXPECT_GE(shown, last);
    EXPECT_LE(shown, 1000);
    last = shown;
  }
  EXPECT_EQ(last, 1000);
}

} // namespace
} // namespace rb::test
