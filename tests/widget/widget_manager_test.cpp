/*
 * Checks the widget manager's stack and pool by opening and closing counting widgets in a small
 * scene, then reading back the stack, the pool, the objects and the log. StackTest supplies a
 * database and templates, and its push() leaves the covered widget alone; tests call Push directly
 * where that widget should be hidden or lose input. The stack reads top first. Tweens of 0.5 s
 * last 30 frames and destroyed objects go as a frame ends, so tests step frames before checking
 * what remains. The closing tests leave out the parent, add a second manager or break the
 * database.
 */
#include "widget_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rb::test {
namespace {

using engine::LogLevel;

// The ids of the test database, by what their entries make of them.
constexpr WidgetName kPooled = WidgetName::MainMenu;            // pooled, hide tween of 0.5 s
constexpr WidgetName kTweened = WidgetName::Setting;            // destroyed, hide tween of 0.5 s
constexpr WidgetName kPlain = WidgetName::AudioSetting;         // destroyed, no tween settings
constexpr WidgetName kPooledPlain = WidgetName::GameSetting;    // pooled, no tween settings
constexpr WidgetName kBrokenTemplate = WidgetName::SaveSetting; // its template is not registered
// A valid id without a row in the database, so the lookup itself fails; kBrokenTemplate passes the
// lookup and fails one step later, at the template.
constexpr WidgetName kNoEntry = WidgetName::MiniGame;

struct StackTest : ::testing::Test, WidgetScene {
  StackTest() {
    // The scene and its manager are built before this body runs, so the tests rely on the database
    // being read no earlier than the first push. Setting is listed twice with different templates
    // and pool flags. The first row is the one expected to win, which makes kTweened come from
    // Test/Tweened and be destroyed on closing.
    writeDatabase(R"({"database": [
      {"Id": "MainMenu", "perfabPath": "Test/Pooled", "PoolOnLoad": true},
      {"Id": "Setting", "perfabPath": "Test/Tweened", "PoolOnLoad": false},
      {"Id": "AudioSetting", "perfabPath": "Test/Plain", "PoolOnLoad": false},
      {"Id": "GameSetting", "perfabPath": "Test/PooledPlain", "PoolOnLoad": true},
      {"Id": "SaveSetting", "perfabPath": "Test/Missing", "PoolOnLoad": true},
      {"Id": "Setting", "perfabPath": "Test/Plain", "PoolOnLoad": true}
    ]})");
    addTemplate("Test/Pooled", "Pooled", scaleTweens(0.5f));
    addTemplate("Test/Tweened", "Tweened", scaleTweens(0.5f));
    addTemplate("Test/Plain", "Plain", std::nullopt);
    addTemplate("Test/PooledPlain", "PooledPlain", std::nullopt);
  }

  // Opens `id` over the top without touching the top: it stays visible and interactable.
  CountingWidget& push(WidgetName id) {
    manager().Push(id, false, true, true, false);
    // Use this with ids that yield a widget: after a failed push, top() is the widget that was
    // there before, or null on an empty stack.
    return *top();
  }
  std::vector<Widget*> stack() { return manager().stack(); }
  std::vector<Widget*> pool() { return manager().pooledWidgets(); }
  bool interactable(Widget& w) { return w.GetCanvasGroup()->interactable; }
  bool shown(Widget& w) { return w.object().activeInHierarchy(); }
  // Counts the shows of `w` from now on.
  std::shared_ptr<int> countShows(Widget& w) {
    auto n = std::make_shared<int>(0);
    // The callback holds its own share of the counter, so the count stays valid for as long as the
    // widget keeps the listener. Shows that ran before this call, such as the one made by push(),
    // are not counted.
    w.OnShow.addRuntime([n] { ++*n; });
    return n;
  }
  std::size_t lines(LogLevel level) {
    std::size_t n = 0;
    for (const auto& l : log().lines()) n += l.level == level ? 1 : 0;
    return n;
  }
};

TEST_F(StackTest, PushMakesTheWidgetFromItsEntryUnderTheParentAndShowsIt) {
  CountingWidget& w = push(kTweened);
  EXPECT_EQ(w.object().name(), "Tweened");
  EXPECT_EQ(w.object().parent(), &canvas());
  EXPECT_EQ(w.Id(), kTweened);
  // The second Setting row asks for pooling, so false here also proves that the first row was
  // taken.
  EXPECT_FALSE(w.IsPoolOnLoad());
  EXPECT_TRUE(w.IsActive());
  EXPECT_TRUE(shown(w));
  EXPECT_EQ(w.inits, 1);
  // Pushed widgets always play their show tweens: the scale starts from sScale.From.
  EXPECT_EQ(w.object().transform().localScale(), (Vec3{0.5f, 0.5f, 1}));
  EXPECT_EQ(stack(), std::vector<Widget*>{&w});
  // The pool list holds widgets that are not pooled on load as well; they stay in it until they
  // are destroyed.
  EXPECT_EQ(pool(), std::vector<Widget*>{&w});
}

TEST_F(StackTest, CoveredWidgetStaysVisibleWithoutInputUntilUncovered) {
  CountingWidget& a = push(kPooledPlain);
  auto shows = countShows(a);
  // Nothing is hidden here: the third argument keeps the covered widget visible, and the fourth,
  // false, takes away its input.
  manager().Push(kPlain, false, true, false, false);
  EXPECT_TRUE(shown(a));
  EXPECT_TRUE(a.IsActive());
  EXPECT_FALSE(interactable(a));

  manager().Pop(true);
  // The widget below is shown again although it never disappeared, and that show is what gives its
  // input back.
  EXPECT_EQ(*shows, 1);
  EXPECT_TRUE(interactable(a));
  EXPECT_EQ(stack(), std::vector<Widget*>{&a});
}

TEST_F(StackTest, CoveredWidgetHiddenWithoutTweensGoesAtOnce) {
  CountingWidget& a = push(kPooled);
  // Lets the 0.5 s show tween run out. Otherwise it would still be counted as active below, and
  // the zero would say nothing about the hide.
  frames(kSecond);
  manager().Push(kPlain, false, false, false, false);
  EXPECT_FALSE(shown(a));
  EXPECT_FALSE(a.IsActive());
  EXPECT_EQ(engine::TweenSystem::of(t.world).activeCount(), 0u);
}

TEST_F(StackTest, CoveredWidgetHiddenWithTweensGoesWhenTheyEnd) {
  CountingWidget& a = push(kPooled);
  frames(kSecond);
  manager().Push(kPlain, true, false, false, false);
  // The widget counts as inactive as soon as the hide begins, while its object stays in view for
  // the 30 frames of the tween.
  EXPECT_FALSE(a.IsActive());
  EXPECT_TRUE(shown(a));
  frames(kSecond / 2);
  EXPECT_FALSE(shown(a));
}

TEST_F(StackTest, PooledWidgetIsHiddenOnPopAndReusedByTheNextPush) {
  CountingWidget& a = push(kPooled);
  manager().Pop(false);
  EXPECT_TRUE(stack().empty());
  frames(kSecond);
  EXPECT_FALSE(shown(a));
  EXPECT_EQ(pool(), std::vector<Widget*>{&a});

  EXPECT_EQ(&push(kPooled), &a);
  // Init runs at each opening, not just when the widget is made: once for the first push and once
  // for the reuse.
  EXPECT_EQ(a.inits, 2);
  EXPECT_TRUE(shown(a));
  EXPECT_EQ(pool(), std::vector<Widget*>{&a});
}

TEST_F(StackTest, DestroyedWidgetGoesWhenItsHideTweenEnds) {
  engine::Ref<SceneObject> object = push(kTweened).object();
  frames(kSecond);
  // The flag concerns the widget uncovered by the pop. The popped widget plays its own hide tween
  // even with false, as the active handler below shows.
  manager().Pop(false);
  EXPECT_TRUE(stack().empty());
  EXPECT_TRUE(manager().handler().isActive());
  // Already off the stack, the widget keeps its place in the pool list until the tween ends and
  // the object is destroyed.
  EXPECT_EQ(pool().size(), 1u);

  // The tween lasts 30 frames: after 29 the object must still be there, and the single frame that
  // follows must remove it. The pair catches an end that comes early as well as one that comes
  // late.
  frames(kSecond / 2 - 1);
  ASSERT_TRUE(object);
  EXPECT_TRUE(object->activeInHierarchy());
  frames(1);
  EXPECT_FALSE(object);
  EXPECT_TRUE(pool().empty());
}

TEST_F(StackTest, DestroyedWidgetWithoutTweensGoesAtTheEndOfTheFrame) {
  engine::Ref<SceneObject> object = push(kPlain).object();
  manager().Pop(false);
  // With no tween to wait for, the widget leaves the pool list within the call, but its object
  // lives until the frame ends.
  EXPECT_TRUE(pool().empty());
  EXPECT_FALSE(manager().handler().isActive());
  frames(1);
  EXPECT_FALSE(object);
}

TEST_F(StackTest, PopByIdOfDestroyedWidgetDestroysItToo) {
  engine::Ref<SceneObject> object = push(kTweened).object();
  manager().Pop(kTweened, false);
  frames(kSecond);
  EXPECT_FALSE(object);
  EXPECT_TRUE(pool().empty());
}

TEST_F(StackTest, PopShowsTheWidgetBelowWithOrWithoutItsShowTweens) {
  // Both passes use the same pooled widget. It has settled at scale 1 before being covered, so
  // afterwards 1 means that no tween restarted it, and 0.5 means that the show began again from
  // sScale.From.
  for (bool tweens : {false, true}) {
    CountingWidget& below = push(kPooled);
    frames(kSecond);
    push(kPlain);
    manager().Pop(tweens);
    const float expectedScale = tweens ? 0.5f : 1.0f;
    EXPECT_EQ(below.object().transform().localScale().x, expectedScale) << "show tweens " << tweens;
    manager().Pop(false);
    // The hide tween must finish before the next pass opens the same pooled instance again.
    frames(kSecond);
  }
}

TEST_F(StackTest, PopOfTheOnlyWidgetShowsNothing) {
  CountingWidget& a = push(kPooledPlain);
  auto shows = countShows(a);
  manager().Pop(false);
  EXPECT_EQ(*shows, 0);
  EXPECT_FALSE(shown(a));
}

TEST_F(StackTest, PopByIdBelowTheTopShowsTheSecondAndRemovesOnlyTheNamedOne) {
  CountingWidget& bottom = push(kPooledPlain);
  CountingWidget& middle = push(kPooled);
  CountingWidget& topmost = push(kPlain);
  auto middleShows = countShows(middle);
  // The named widget is at the bottom, yet the second from the top is the one shown, even though
  // topmost still covers it.
  manager().Pop(kPooledPlain, false);
  EXPECT_EQ(*middleShows, 1);
  EXPECT_FALSE(shown(bottom));
  EXPECT_EQ(stack(), (std::vector<Widget*>{&topmost, &middle}));
}

TEST_F(StackTest, PopByIdNotOnTheStackShowsTheSecondThenLogsTheId) {
  CountingWidget& below = push(kPooledPlain);
  CountingWidget& above = push(kPlain);
  auto shows = countShows(below);
  manager().Pop(kTweened, false);
  // The second widget is shown before the id is looked for, so a pop that removes nothing still
  // has this effect.
  EXPECT_EQ(*shows, 1);
  EXPECT_EQ(stack(), (std::vector<Widget*>{&above, &below}));
  ASSERT_FALSE(log().lines().empty());
  EXPECT_EQ(log().lines().back().text, "<color=red>There is no Active Widget by this Id:</color> Setting");
  EXPECT_EQ(log().lines().back().level, LogLevel::Info);
}

TEST_F(StackTest, PopsOfAnEmptyStackOnlyLog) {
  manager().Pop(true);
  manager().Pop(kPooled, true);
  // An assert, because the lines are indexed next. The two forms of Pop word their message
  // differently, so the order of the lines also tells which call wrote which.
  ASSERT_EQ(log().lines().size(), 2u);
  EXPECT_EQ(log().lines()[0].text, "<color=red>There is no more Widget in stack:</color>");
  EXPECT_EQ(log().lines()[1].text, "<color=red>There is no more item in stack:</color>");
  EXPECT_EQ(lines(LogLevel::Info), 2u);
}

TEST_F(StackTest, SamePooledInstancePushedTwiceIsOnTheStackTwice) {
  CountingWidget& a = push(kPooled);
  // The pool lookup does not care whether the instance is already open, so one widget fills two
  // places on the stack and a single place in the pool.
  EXPECT_EQ(&push(kPooled), &a);
  EXPECT_EQ(stack(), (std::vector<Widget*>{&a, &a}));
  EXPECT_EQ(pool(), std::vector<Widget*>{&a});
}

TEST_F(StackTest, WidgetThatIsNotPooledIsMadeAgainAndBothAreKept) {
  CountingWidget& first = push(kTweened);
  CountingWidget& second = push(kTweened);
  EXPECT_NE(&first, &second);
  EXPECT_EQ(pool(), (std::vector<Widget*>{&first, &second}));
}

TEST_F(StackTest, UpdateWidgetReachesTheTopmostOfTheIdOnly) {
  CountingWidget& lower = push(kTweened);
  CountingWidget& upper = push(kTweened);
  push(kPlain);
  // The target is neither the top of the stack nor the first widget made: the search runs down
  // from the top, passes kPlain and stops at upper.
  manager().UpdateWidget(kTweened);
  EXPECT_EQ(upper.updates, 1);
  EXPECT_EQ(lower.updates, 0);
  EXPECT_EQ(manager().GetWidget(kTweened), &upper);
}

TEST_F(StackTest, UpdateWidgetOfAnAbsentIdDoesNothing) {
  CountingWidget& a = push(kPlain);
  const std::size_t before = log().lines().size();
  manager().UpdateWidget(kPooled);
  EXPECT_EQ(a.updates, 0);
  EXPECT_EQ(log().lines().size(), before);
  EXPECT_EQ(manager().GetWidget(kPooled), nullptr);
}

TEST_F(StackTest, FirstChildIsDrawnBehindItsSiblingsAndOthersInFront) {
  SceneObject& backdrop = t.world.createObject("Backdrop", &canvas());
  CountingWidget& front = push(kPooledPlain);
  manager().Push(kPlain, false, true, true, true);
  CountingWidget& behind = *top();
  // Backdrop had index 0 and front index 1 until the new widget went in first and moved each of
  // them up by one.
  EXPECT_EQ(behind.object().siblingIndex(), 0u);
  EXPECT_EQ(backdrop.siblingIndex(), 1u);
  EXPECT_EQ(front.object().siblingIndex(), 2u);
  // A reused widget moves in front again.
  manager().Pop(false);
  manager().Pop(false);
  frames(1);
  // Without a later sibling the reused widget would be last already. Now it has to move past this
  // one, from index 1 to index 2 of three children.
  t.world.createObject("Later", &canvas());
  push(kPooledPlain);
  EXPECT_EQ(front.object().siblingIndex(), canvas().childCount() - 1);
  EXPECT_TRUE(shown(front));
}

TEST_F(StackTest, UnWindStackDestroysEveryWidgetMade) {
  engine::Ref<SceneObject> a = push(kPooled).object();
  engine::Ref<SceneObject> b = push(kTweened).object();
  manager().UnWindStack();
  EXPECT_TRUE(stack().empty());
  EXPECT_TRUE(pool().empty());
  // Both lists are empty at once, and one frame is enough for the objects: neither pooling nor the
  // unfinished show tweens keep them.
  frames(1);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
}

TEST_F(StackTest, MisconfiguredIdsAreReportedAndLeaveTheStackAlone) {
  struct Case {
    WidgetName id;
    std::string message;
  };
  const std::vector<Case> cases = {
      {kNoEntry, "<color=red>There is no WidgetDatabase entry for this Id:</color> MiniGame"},
      {kBrokenTemplate, "<color=red>There is no Widget template at this path:</color> Test/Missing"},
  };
  CountingWidget& a = push(kPooledPlain);
  for (const Case& c : cases) {
    // With these flags a successful push would hide the covered widget. That it stays shown and
    // interactable proves that the id and template are checked before the top is touched.
    manager().Push(c.id, false, false, false, false);
    EXPECT_TRUE(log().contains(c.message)) << c.message;
    EXPECT_EQ(stack(), std::vector<Widget*>{&a});
    EXPECT_TRUE(shown(a));
    EXPECT_TRUE(interactable(a));
  }
}

TEST(WidgetManagerParent, MissingParentTagIsReportedAsAnError) {
  // The scene has no object tagged Parent, so the single log line comes from the manager's own
  // start.
  TestWorld t([](engine::World& w) { w.createObject("Manager").addComponent<WidgetManager>(); });
  const auto& lines = t.world.log().lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "<color=red>Create new tag Parent & assign it to Canvas(parent):</color>");
  EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
  EXPECT_EQ(WidgetManager::Instance(t.world)->parent(), nullptr);
}

TEST(WidgetManagerSingleton, LaterCopyDestroysItselfWithoutALogLine) {
  TestWorld t([](engine::World& w) {
    // The tag keeps the log free of the missing parent error, so the empty log at the end speaks
    // for the duplicate alone.
    w.createObject("Canvas").setTag("Parent");
    w.createObject("First").addComponent<WidgetManager>();
    w.createObject("Second").addComponent<WidgetManager>();
  });
  // The duplicate's object is gone after a frame, which is why the lookup by name waits for one.
  t.frames(1);
  WidgetManager* m = WidgetManager::Instance(t.world);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->object().name(), "First");
  EXPECT_TRUE(m->object().isKeptAlive());
  EXPECT_EQ(t.world.findByName("Second"), nullptr);
  EXPECT_TRUE(t.world.log().lines().empty());
}

// Writes no database of its own. Each test starts with an empty folder and decides what is in it.
struct FaultyDatabaseTest : ::testing::Test, WidgetScene {};

TEST_F(FaultyDatabaseTest, FaultsAreLoggedOnceAndNoWidgetIsMade) {
  writeDatabase(R"({"database": [{"Id": "Main", "perfabPath": "Test/Plain", "PoolOnLoad": false}]})");
  addTemplate("Test/Plain", "Plain", std::nullopt);
  manager().Push(WidgetName::MainMenu, false, false, false, false);
  // The second push separates the two messages: the fault in the file is reported once, the
  // missing entry at each push.
  manager().Push(WidgetName::MainMenu, false, false, false, false);
  EXPECT_EQ(log().countContaining("WidgetDatabase.json: database[0].Id: 'Main' is not a widget id"), 1u);
  EXPECT_EQ(log().countContaining("There is no WidgetDatabase entry for this Id:"), 2u);
  EXPECT_TRUE(manager().stack().empty());
}

TEST_F(FaultyDatabaseTest, MissingFileIsNamed) {
  manager().Push(WidgetName::MainMenu, false, false, false, false);
  EXPECT_TRUE(log().contains("<color=red>WidgetDatabase.json: "));
  EXPECT_TRUE(log().contains("cannot be read"));
}

} // namespace
} // namespace rb::test
