/*
 * Checks which control a pointer press reaches and when it becomes a click. A test builds canvases
 * and buttons with the fixture's helpers, queues presses and releases in pixels, and compares the
 * names journaled in `clicks` with the expected list. Queued events take effect when a frame runs,
 * so `tap` runs one itself while bare `press` and `release` need `t.frames` before anything is
 * checked. Creation order matters throughout: at equal sort order, what is created later lies on
 * top.
 */
#include "ui_fixture.h"

#include <functional>

namespace rb::test {
namespace {

using Clicks = std::vector<std::string>;

// Low covers x 100 to 300, y 100 to 200; High covers x 200 to 400, y 150 to 250. (250, 175) is in
// both and goes to High, created later. (105, 105) meets the icon and still clicks Low. (50, 50)
// and (450, 175) miss both, so six taps give four names.
TEST_F(UiTest, PressGoesToTheTopmostButtonUnderItOnly) {
  SceneObject& root = canvas("Canvas");
  Button& low = button(root, "Low", {100, 100, 200, 100});
  button(root, "High", {200, 150, 200, 100});
  image(low.object(), "Icon", {0, 0, 20, 20}); // a plain graphic inside a button stands for it
  tap({250, 175});
  tap({120, 120});
  tap({105, 105});
  tap({380, 240});
  tap({50, 50});
  tap({450, 175});
  EXPECT_EQ(clicks, (Clicks{"High", "Low", "Low", "High"}));
}

struct BlockCase {
  const char* name;
  // Alters the finished scene just before the tap; `expected` is then the whole click journal.
  std::function<void(UiTest&, SceneObject& root, SceneObject& group, Button& high)> setup;
  Clicks expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case by name; without it a
// failure would show the struct's raw bytes.
void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

// "Low" lies under "High" (inside "Group"), both at the same place; a press on them.
class UiBlocking : public UiTest, public testing::WithParamInterface<BlockCase> {};

TEST_P(UiBlocking, PressReachesOnlyWhatTakesIt) {
  SceneObject& root = canvas("Canvas");
  button(root, "Low", {100, 100, 200, 100});
  SceneObject& group = t.world.createObject("Group", &root);
  // Filling the canvas makes the group's lower-left corner the canvas's, so High's rectangle lands
  // exactly over Low's.
  engine::ensureRectTransform(group).stretchFull();
  Button& high = button(group, "High", {100, 100, 200, 100});
  // Runs last, so whatever a case adds to `root` comes after Group and lies above both buttons.
  GetParam().setup(*this, root, group, high);
  tap({150, 150});
  EXPECT_EQ(clicks, GetParam().expected);
}

// {"High"} means the top button took the press, {"Low"} that it went through to the one below, and
// {} that something swallowed it.
const BlockCase kBlockCases[] = {
    {"NothingInTheWay", [](UiTest&, SceneObject&, SceneObject&, Button&) {}, {"High"}},
    {"NonInteractableButtonSwallowsThePress",
     [](UiTest&, SceneObject&, SceneObject&, Button& high) { high.interactable = false; },
     {}},
    {"GroupNotInteractable",
     [](UiTest&, SceneObject&, SceneObject& group, Button&) { group.addComponent<CanvasGroup>().interactable = false; },
     {}},
    {"InnerGroupIgnoresItsParents",
     [](UiTest&, SceneObject&, SceneObject& group, Button& high) {
       group.addComponent<CanvasGroup>().interactable = false;
       // High's own group cuts it off from the disabled one above, so it clicks again.
       high.object().addComponent<CanvasGroup>().ignoreParentGroups = true;
     },
     {"High"}},
    {"GroupLetsRaycastsThrough",
     [](UiTest&, SceneObject&, SceneObject& group, Button&) {
       // Unlike `interactable = false`, which keeps the press and clicks nothing, this lets it
       // fall through to Low.
       group.addComponent<CanvasGroup>().blocksRaycasts = false;
     },
     {"Low"}},
    {"InactiveButtonIsIgnored",
     [](UiTest&, SceneObject&, SceneObject&, Button& high) { high.object().setActive(false); },
     {"Low"}},
    {"InactiveParentHidesIt",
     [](UiTest&, SceneObject&, SceneObject& group, Button&) { group.setActive(false); },
     {"Low"}},
    {"DestroyedButtonIsIgnored",
     [](UiTest& f, SceneObject&, SceneObject&, Button& high) { f.t.world.destroy(high.object()); },
     {"Low"}},
    {"ImageAboveBlocks",
     [](UiTest& f, SceneObject& root, SceneObject&, Button&) {
       // The cover has no button behind it, so the press ends there.
       f.image(root, "Cover", {0, 0, 1280, 720});
     },
     {}},
    {"ImageAboveWithoutRaycastTarget",
     [](UiTest& f, SceneObject& root, SceneObject&, Button&) {
       f.image(root, "Cover", {0, 0, 1280, 720}).raycastTarget = false;
     },
     {"High"}},
    {"TextAboveDoesNotCatchThePointer",
     [](UiTest& f, SceneObject& root, SceneObject&, Button&) {
       f.box(root, "Caption", {0, 0, 1280, 720}).addComponent<Text>("caption");
     },
     {"High"}},
};

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, UiBlocking, testing::ValuesIn(kBlockCases),
                         [](const testing::TestParamInfo<BlockCase>& p) { return std::string(p.param.name); });

// Both buttons lie at the same place, so the canvas order alone decides: 5 against 0 gives A, -1
// against 0 gives B, and the tie gives B because Second was created later.
TEST_F(UiTest, SortOrderDecidesAcrossCanvasesAndSceneOrderBreaksTies) {
  struct Case {
    int first, second;
    const char* expected;
  };
  const Case cases[] = {{5, 0, "A"}, {-1, 0, "B"}, {0, 0, "B"}};
  SceneObject& first = canvas("First");
  SceneObject& second = canvas("Second");
  button(first, "A", {0, 0, 100, 100});
  button(second, "B", {0, 0, 100, 100});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " vs " << c.second);
    first.getComponent<Canvas>()->sortOrder = c.first;
    second.getComponent<Canvas>()->sortOrder = c.second;
    // The scene is shared by the cases, so the journal must start empty for each.
    clicks.clear();
    tap({50, 50});
    EXPECT_EQ(clicks, (Clicks{c.expected}));
  }
}

// The journal is not cleared between the steps, so the final {"A"} also proves that none of the
// earlier attempts clicked.
TEST_F(UiTest, ClickNeedsPressAndReleaseOverTheSameInteractableButton) {
  SceneObject& root = canvas("Canvas");
  Button& a = button(root, "A", {0, 0, 100, 100});
  button(root, "B", {200, 0, 100, 100});

  press({50, 50});
  // A frame between press and release is what makes the held state visible to `isPressed`.
  t.frames(1);
  EXPECT_TRUE(a.isPressed());
  release({150, 50});
  t.frames(1);
  EXPECT_FALSE(a.isPressed());
  EXPECT_TRUE(clicks.empty()) << "released outside";

  press({50, 50});
  release({250, 50});
  t.frames(1);
  EXPECT_TRUE(clicks.empty()) << "released over another button";

  press({150, 50});
  release({50, 50});
  t.frames(1);
  EXPECT_TRUE(clicks.empty()) << "pressed outside";

  press({50, 50});
  t.frames(1);
  // The fixture has no helper for a cancel, so the event is queued directly.
  t.world.input().queuePointer({PointerEvent::Kind::Cancel, {50, 50}});
  t.frames(1);
  EXPECT_FALSE(a.isPressed()) << "a cancel lets go";
  release({50, 50});
  t.frames(1);
  EXPECT_TRUE(clicks.empty()) << "a release after a cancel clicks nothing";

  press({50, 50});
  t.frames(1);
  // Changed while the button is held: the release checks it again, not just the press.
  a.interactable = false;
  release({50, 50});
  t.frames(1);
  EXPECT_TRUE(clicks.empty()) << "no longer interactable at the release";

  a.interactable = true;
  press({50, 50});
  t.frames(2);
  release({60, 60});
  t.frames(1);
  EXPECT_EQ(clicks, (Clicks{"A"})) << "press and release in different frames";
}

TEST_F(UiTest, ToolsSeeButtonsInScreenOrderAndByLabel) {
  // Created first but sorted at 2, so Popup lies above Hud in spite of the creation order.
  SceneObject& popup = canvas("Popup", 2);
  SceneObject& hud = canvas("Hud", 0);
  Button& ok = button(popup, "Ok", {500, 500, 100, 50});
  Button& low = button(hud, "Low", {100, 100, 200, 100});
  Button& high = button(hud, "High", {100, 100, 200, 100});
  button(hud, "Hidden", {0, 0, 10, 10}).object().setActive(false);

  // Ok leads by its canvas's sort order, High precedes Low as the later sibling, and the inactive
  // Hidden is left out.
  EXPECT_EQ(ui.buttonsTopmostFirst(t.world), (std::vector<Button*>{&ok, &high, &low}));
  EXPECT_EQ(ui.topmostAt({150, 150}), high.object().getComponent<Image>()) << "the label is no raycast target";
  EXPECT_EQ(ui.topmostAt({10, 10}), nullptr);
  high.interactable = false;
  EXPECT_EQ(ui.selectableAt({150, 150}), &high) << "a disabled control still takes the press";
  high.interactable = true;

  EXPECT_TRUE(engine::hasLabel(high.object(), "High"));
  EXPECT_FALSE(engine::hasLabel(high.object(), "Hig"));
  EXPECT_FALSE(engine::hasLabel(low.object(), "High"));
  // The label object itself is active here; its inactive parent is enough to hide it.
  EXPECT_FALSE(engine::hasLabel(*t.world.findByNameIncludingInactive("Hidden"), "Hidden"));
  EXPECT_EQ(engine::labelOf(ok), "Ok");
  // Child 0 is the label made by `button`; with it off, the button has no visible text and
  // `labelOf` gives an empty string.
  high.object().child(0).setActive(false);
  EXPECT_FALSE(engine::hasLabel(high.object(), "High"));
  EXPECT_EQ(engine::labelOf(high), "");

  // Canvas units and pixels may now differ, so the tap takes its pixel position from
  // `screenRectOf` instead of the layout numbers.
  ui.screenSize = {1000, 1000};
  tap(ui.screenRectOf(*ok.rectTransform()).center());
  EXPECT_EQ(clicks, (Clicks{"Ok"}));
}

} // namespace
} // namespace rb::test
