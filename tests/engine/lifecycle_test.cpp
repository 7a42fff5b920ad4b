/*
 * Pins down the order in which a world drives its components, from creation and activation through
 * the first-frame, fixed, frame and late steps to deactivation and destruction, along with lookup,
 * copying, reloading and reparenting. The step tests build a scene in the TestWorld callback and
 * let the components append "name:step" entries to one shared journal. They then change the scene
 * or run frames and compare the journal as a whole, so an extra or misplaced step fails as surely
 * as an absent one. Clearing the journal between phases limits a comparison to what the last
 * action caused.
 */
#include "support/probe.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <utility>

namespace rb::test {
namespace {

using engine::SceneObject;
using engine::World;
using Journal = Probe::Journal;

// Picks out the entries of one object in their order and cuts off the "name:" prefix. Searching
// backwards from position 0 can only match at the start, and the colon is part of the match, so
// "c" does not take in "c1:create".
std::vector<std::string> only(const Journal& j, const std::string& name) {
  std::vector<std::string> out;
  for (const auto& e : j) {
    if (e.rfind(name + ":", 0) == 0) out.push_back(e.substr(name.size() + 1));
  }
  return out;
}

TEST(Lifecycle, StepsOfOneFrameRunInEngineOrder) {
  auto j = std::make_shared<Journal>();
  TestWorld t([&](World& w) { w.createObject("a").addComponent<Probe>(j, "a"); });
  EXPECT_EQ(*j, (Journal{"a:create", "a:activate"})) << "creation and activation run when the scene is built";
  j->clear();
  t.frames(1, 0.02); // exactly one fixed step
  EXPECT_EQ(*j, (Journal{"a:first", "a:fixed", "a:frame", "a:late"}));
}

TEST(Lifecycle, ComponentOnInactiveObjectIsCreatedAtFirstActivation) {
  auto j = std::make_shared<Journal>();
  SceneObject* obj = nullptr;
  TestWorld t([&](World& w) {
    obj = &w.createObject("a");
    // Switched off before the component is added: on an active object, adding it would run the
    // creation step right here and the journal would not stay empty.
    obj->setActive(false);
    obj->addComponent<Probe>(j, "a");
  });
  t.frames(3);
  EXPECT_TRUE(j->empty());
  obj->setActive(true);
  EXPECT_EQ(*j, (Journal{"a:create", "a:activate"}));
  obj->setActive(false);
  obj->setActive(true);
  EXPECT_EQ(only(*j, "a"), (std::vector<std::string>{"create", "activate", "deactivate", "activate"}))
      << "the creation step runs once";
}

TEST(Lifecycle, ActivatedAndDeactivatedWithinOneFrameGetsNoFirstFrameStep) {
  auto j = std::make_shared<Journal>();
  SceneObject* obj = nullptr;
  TestWorld t([&](World& w) {
    obj = &w.createObject("a");
    obj->setActive(false);
    auto& p = obj->addComponent<Probe>(j, "a");
    p.recordFrames = false;
  });
  obj->setActive(true);
  // On and off again with no frame in between. The first-frame step that was due is dropped but
  // not used up, so the count is 0 after two frames and becomes 1 once the object is active when a
  // frame runs.
  obj->setActive(false);
  t.frames(2);
  EXPECT_EQ(std::count(j->begin(), j->end(), "a:first"), 0);
  obj->setActive(true);
  t.frames(1);
  EXPECT_EQ(std::count(j->begin(), j->end(), "a:first"), 1) << "it starts at its next active frame";
}

TEST(Lifecycle, ActivationRunsParentFirstAndDeactivationChildrenFirst) {
  auto j = std::make_shared<Journal>();
  SceneObject* root = nullptr;
  TestWorld t([&](World& w) {
    root = &w.createObject("p");
    // The root stays off while the tree is built, so that the creation and activation of all four
    // objects fall into the one setActive call below and their order can be compared.
    root->setActive(false);
    root->addComponent<Probe>(j, "p");
    auto& c1 = w.createObject("c1", root);
    c1.addComponent<Probe>(j, "c1");
    w.createObject("g", &c1).addComponent<Probe>(j, "g");
    w.createObject("c2", root).addComponent<Probe>(j, "c2");
  });
  root->setActive(true);
  // The walk goes depth first: an object is created and activated before its children, and c1's
  // child g comes before c1's sibling c2. Deactivation below is the exact reverse.
  EXPECT_EQ(*j, (Journal{"p:create", "p:activate", "c1:create", "c1:activate", "g:create", "g:activate", "c2:create",
                         "c2:activate"}));
  j->clear();
  root->setActive(false);
  EXPECT_EQ(*j, (Journal{"c2:deactivate", "g:deactivate", "c1:deactivate", "p:deactivate"}));
}

TEST(Lifecycle, InactiveChildStaysUntouchedWhenParentActivates) {
  auto j = std::make_shared<Journal>();
  SceneObject* root = nullptr;
  TestWorld t([&](World& w) {
    root = &w.createObject("p");
    auto& c = w.createObject("c", root);
    c.setActive(false);
    c.addComponent<Probe>(j, "c");
  });
  // The child's own flag is off, so cycling the parent passes it by in both directions, and not
  // even its creation step runs.
  root->setActive(false);
  root->setActive(true);
  EXPECT_TRUE(j->empty());
  EXPECT_FALSE(root->child(0).activeInHierarchy());
}

// Starts the object it names, then deactivates the other one, in its own first-frame step.
class Deactivator : public engine::Component {
public:
  engine::Ref<SceneObject> victim;

protected:
  // The victim is used without a check, so it has to be set before the first frame runs; the test
  // does this while the scene is built.
  void onFirstFrame() override { victim->setActive(false); }
};

TEST(Lifecycle, FirstFrameStepsRunInSceneOrderAndSkipObjectsDeactivatedByEarlierOnes) {
  auto j = std::make_shared<Journal>();
  SceneObject* b = nullptr;
  TestWorld t([&](World& w) {
    auto& a = w.createObject("a");
    b = &w.createObject("b");
    auto& p = b->addComponent<Probe>(j, "b");
    p.recordFrames = false;
    // This component is added after b's probe, yet its step runs first because a stands before b
    // in the scene. If the order of adding decided, b would have had its first-frame step already.
    a.addComponent<Deactivator>().victim = b;
  });
  t.frames(2);
  EXPECT_EQ(std::count(j->begin(), j->end(), "b:first"), 0);
  // The step of b was skipped, not spent. The first-frame step of a is over by now, so nothing
  // switches b off again and its own step runs in the next frame.
  b->setActive(true);
  t.frames(1);
  EXPECT_EQ(std::count(j->begin(), j->end(), "b:first"), 1);
}

TEST(Lifecycle, DestroyStopsStepsAtOnceAndRemovesAtEndOfFrame) {
  auto j = std::make_shared<Journal>();
  SceneObject* obj = nullptr;
  TestWorld t([&](World& w) {
    obj = &w.createObject("a");
    obj->addComponent<Probe>(j, "a");
    w.createObject("child", obj).addComponent<Probe>(j, "child");
  });
  t.frames(1);
  // The Ref turns false once the object has been removed, which the raw pointer cannot show. After
  // the next frame obj is left dangling and must not be used.
  engine::Ref<SceneObject> ref(obj);
  j->clear();
  t.world.destroy(*obj);
  EXPECT_TRUE(ref) << "still there until the end of the frame";
  EXPECT_TRUE(obj->isDestroyed());
  t.frames(1);
  EXPECT_FALSE(ref);
  // The child goes through both of its last steps before the parent begins its own; it is not all
  // deactivations first and then all destructions.
  EXPECT_EQ(*j, (Journal{"child:deactivate", "child:destroy", "a:deactivate", "a:destroy"}))
      << "no frame steps after the destroy call; children go first";
}

TEST(Lifecycle, FindSeesOnlyActiveObjectsInSceneOrder) {
  TestWorld t([&](World& w) {
    auto& a = w.createObject("a");
    a.setTag("Enemy");
    // This object has the tag and comes first in the scene, so a search that overlooked the
    // inactive state would return it instead of b.
    a.setActive(false);
    auto& holder = w.createObject("holder");
    auto& b = w.createObject("b", &holder);
    b.setTag("Enemy");
    b.addComponent<Probe>(std::make_shared<Journal>(), "b");
    auto& c = w.createObject("c");
    c.setTag("Enemy");
  });
  World& w = t.world;
  ASSERT_NE(w.findWithTag("Enemy"), nullptr);
  // The search goes down into holder before it moves on to the next root, so the nested b is found
  // ahead of c. With a left out, two tagged objects remain.
  EXPECT_EQ(w.findWithTag("Enemy")->name(), "b");
  EXPECT_EQ(w.findAllWithTag("Enemy").size(), 2u);
  EXPECT_EQ(w.findComponent<Probe>(), w.findWithTag("Enemy")->getComponent<Probe>());
  EXPECT_EQ(w.findByName("a"), nullptr);
  EXPECT_NE(w.findByNameIncludingInactive("a"), nullptr);
  SceneObject* holder = w.findByName("holder");
  EXPECT_EQ(holder->findChild("b"), &holder->child(0));
  EXPECT_EQ(holder->findChild("missing"), nullptr);
  EXPECT_EQ(holder->childAt(5), nullptr);
  // Only the parent is switched off. The flag of b itself is still on, but its probe is no longer
  // found, since the whole chain of parents has to be active.
  holder->setActive(false);
  EXPECT_EQ(w.findComponent<Probe>(), nullptr);
}

// A tag search is answered from what the last one found until the scene changes: every change
// that can alter the answer is seen at once.
TEST(Lifecycle, TagSearchesFollowEveryChangeOfTheScene) {
  TestWorld t([&](World& w) {
    w.createObject("first").setTag("Player");
    w.createObject("second").setTag("Player");
  });
  World& w = t.world;
  // The name is returned instead of the pointer so that a failed comparison can be read, and
  // "none" stands for a null result.
  auto found = [&] {
    SceneObject* o = w.findWithTag("Player");
    return o ? o->name() : std::string("none");
  };
  struct Step {
    const char* what;
    std::function<void()> change;
    const char* expected;
  };
  // The steps build on one another, so their order matters. The second one finds "second" only
  // because "first" lost its tag, and "first" leads again in the fifth because it got the tag back
  // while keeping its earlier place in the scene.
  const Step steps[] = {
      {"the first in scene order", [] {}, "first"},
      {"its tag taken away", [&] { w.findByName("first")->setTag("Untagged"); }, "second"},
      {"deactivated", [&] { w.findByName("second")->setActive(false); }, "none"},
      {"active again", [&] { w.findByNameIncludingInactive("second")->setActive(true); }, "second"},
      {"a new one before it in scene order", [&] { w.findByName("first")->setTag("Player"); }, "first"},
      {"destroyed", [&] { w.destroy(*w.findByName("first")); }, "second"},
      {"moved under an inactive parent",
       [&] {
         auto& away = w.createObject("away");
         away.setActive(false);
         w.findByName("second")->setParent(&away);
       },
       "none"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    EXPECT_EQ(found(), s.expected);
    // The first call has to notice the change, the second repeats the search with nothing changed
    // in between; both must give the same answer.
    EXPECT_EQ(found(), s.expected) << "asked twice";
  }
}

TEST(Lifecycle, InstantiateCopiesTreeAndRemapsInnerReferences) {
  auto j = std::make_shared<Journal>();
  SceneObject* original = nullptr;
  SceneObject* outside = nullptr;
  TestWorld t([&](World& w) {
    outside = &w.createObject("outside");
    original = &w.createObject("template");
    original->setActive(false);
    original->setTag("T");
    original->transform().setLocalPosition({1, 2, 3});
    auto& inner = w.createObject("inner", original);
    auto& p = original->addComponent<Probe>(j, "copy");
    // The two links differ on purpose: this one points inside the tree that is copied, the one of
    // the inner probe points out of it. The copy has to redirect the first and leave the second
    // alone.
    p.link = inner;
    auto& q = inner.addComponent<Probe>(j, "innercopy");
    q.link = *outside;
  });
  SceneObject& copy = t.world.instantiate(*original);
  EXPECT_NE(&copy, original);
  EXPECT_EQ(copy.name(), "template");
  EXPECT_EQ(copy.tag(), "T");
  EXPECT_EQ(copy.transform().localPosition(), (engine::Vec3{1, 2, 3}));
  // The copy takes over the inactive flag as well, which is why the journal is still empty until
  // the copy is switched on below.
  EXPECT_FALSE(copy.activeSelf());
  ASSERT_EQ(copy.childCount(), 1u);
  auto* p = copy.getComponent<Probe>();
  ASSERT_NE(p, nullptr);
  EXPECT_NE(p, original->getComponent<Probe>());
  EXPECT_EQ(p->link.get(), &copy.child(0)) << "a reference inside the tree points at the copy";
  EXPECT_EQ(copy.child(0).getComponent<Probe>()->link.get(), outside) << "one outside keeps its target";
  EXPECT_TRUE(j->empty());
  copy.setActive(true);
  // The copied probes write to the same journal under the same names as their originals. The
  // entries can only come from the copies, because the original tree is still inactive.
  EXPECT_EQ(*j, (Journal{"copy:create", "copy:activate", "innercopy:create", "innercopy:activate"}));
}

TEST(Lifecycle, ReloadLeavesOnlyKeepAliveObjectsOfTheOldScene) {
  auto j = std::make_shared<Journal>();
  // Declared before the world because the scene builder holds a reference to it and runs again on
  // reload. It numbers the objects by scene: 1 for the first build, 2 for the reloaded one.
  int builds = 0;
  TestWorld t([&](World& w) {
    ++builds;
    w.createObject("plain" + std::to_string(builds)).addComponent<Probe>(j, "plain");
    auto& kept = w.createObject("kept" + std::to_string(builds));
    if (builds == 1) w.keepAlive(kept);
  });
  World& w = t.world;
  t.frames(1);
  w.reloadScene();
  EXPECT_NE(w.findByName("plain1"), nullptr) << "a reload waits for the end of the frame";
  t.frames(1);
  std::vector<std::string> names;
  for (const auto& r : w.roots()) names.push_back(r->name());
  // The survivor stands before the roots of the new scene, and plain1 is gone. In the second build
  // kept2 is an ordinary object, as only the first build asks for one to be kept alive.
  EXPECT_EQ(names, (std::vector<std::string>{"kept1", "plain2", "kept2"}));
  EXPECT_EQ(std::count(j->begin(), j->end(), "plain:destroy"), 1);
}

TEST(Lifecycle, KeepAliveOfNestedObjectMovesItToTheTop) {
  TestWorld t([&](World& w) {
    auto& parent = w.createObject("parent");
    w.keepAlive(w.createObject("nested", &parent));
  });
  EXPECT_TRUE(t.world.log().contains("was moved there to be kept alive"));
  t.world.reloadScene();
  t.frames(1);
  EXPECT_NE(t.world.findByName("nested"), nullptr);
}

TEST(Transform, WorldValuesFollowParents) {
  TestWorld t;
  auto& parent = t.world.createObject("p");
  parent.transform().setLocalPosition({10, 0, 0});
  parent.transform().setLocalRotation(engine::Quat::euler(0, 90, 0));
  auto& child = t.world.createObject("c", &parent);
  child.transform().setLocalPosition({0, 0, 1});
  engine::Vec3 p = child.transform().position();
  // A turn of 90 degrees about y takes the child's local {0, 0, 1} to {1, 0, 0}, and the parent's
  // offset of 10 then gives a world x of 11 and a z of 0.
  EXPECT_NEAR(p.x, 11, 1e-5);
  EXPECT_NEAR(p.z, 0, 1e-5);
  child.transform().setPosition({0, 0, 0});
  EXPECT_NEAR(child.transform().position().x, 0, 1e-5);
  // Without a parent, local and world values are the same, so the child has to take over the
  // position and the 90 degrees that it had through its parent until now.
  child.setParent(nullptr);
  EXPECT_NEAR(child.transform().position().x, 0, 1e-5) << "reparenting keeps the world pose";
  EXPECT_NEAR(child.transform().eulerAngles().y, 90, 1e-3);
}

} // namespace
} // namespace rb::test

namespace rb::test {
namespace {

TEST(Lifecycle, DisabledComponentIsCreatedButGetsNoOtherStepsUntilEnabled) {
  auto j = std::make_shared<Journal>();
  Probe* p = nullptr;
  TestWorld t([&](World& w) {
    p = &w.createObject("a").addComponent<Probe>(j, "a");
    p->setEnabled(false);
  });
  t.frames(2, 0.02);
  // Disabling a component is weaker than switching off its object: creation still runs here,
  // whereas on an inactive object it waits for the first activation.
  EXPECT_EQ(*j, (Journal{"a:create"}));
  p->setEnabled(true);
  t.frames(1, 0.02);
  // Enabling brings activation at once and the first-frame step in the next frame, before the
  // other steps of that frame. Creation is not repeated.
  EXPECT_EQ(*j, (Journal{"a:create", "a:activate", "a:first", "a:fixed", "a:frame", "a:late"}));
  j->clear();
  p->setEnabled(false);
  t.frames(1, 0.02);
  EXPECT_EQ(*j, (Journal{"a:deactivate"}));
}

} // namespace
} // namespace rb::test

namespace rb::test {
namespace {

TEST(Lifecycle, StructureVersionMovesWithEveryChangeOfTheTreeAndOnlyThen) {
  engine::SceneObject* a = nullptr;
  TestWorld t([&](World& w) { a = &w.createObject("a"); });
  World& w = t.world;
  // Two frames pass before the number is read, so that the steps of the first frame are over and
  // cannot be mistaken for a change.
  t.frames(2);
  auto v = w.structureVersion();
  t.frames(5);
  EXPECT_EQ(w.structureVersion(), v) << "plain frames change nothing";
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  engine::SceneObject* b = nullptr;
  // The order is fixed by the data: the first change creates b and the later ones use it, so
  // destroying it has to come last. Its number must move at the destroy call itself, as no frame
  // runs in between.
  const Change changes[] = {
      {"create", [&] { b = &w.createObject("b"); }},
      {"reparent", [&] { b->setParent(a); }},
      {"deactivate", [&] { a->setActive(false); }},
      {"activate", [&] { a->setActive(true); }},
      {"add a component", [&] { b->addComponent<Probe>(std::make_shared<Journal>(), "b"); }},
      {"disable it", [&] { b->getComponent<Probe>()->setEnabled(false); }},
      {"destroy", [&] { w.destroy(*b); }},
  };
  for (const Change& c : changes) {
    auto before = w.structureVersion();
    c.apply();
    EXPECT_NE(w.structureVersion(), before) << c.what;
  }
}

} // namespace
} // namespace rb::test

namespace rb::test {
namespace {

// Takes the late step only, and can switch another object off in it.
class LateOnly : public engine::Component {
public:
  LateOnly(std::shared_ptr<Journal> journal, std::string name) : journal_(std::move(journal)), name_(std::move(name)) {}
  engine::Ref<SceneObject> victim;

protected:
  void onLateFrame() override {
    journal_->push_back(name_ + ":late");
    // The victim is cleared before it is switched off, so this happens once. Otherwise c,
    // activated again later in the test, would be switched off in every following late step.
    if (victim) std::exchange(victim, {})->setActive(false);
  }

private:
  std::shared_ptr<Journal> journal_;
  std::string name_;
};

// Components that leave most steps as they are are dropped from those steps, not from the rest.
TEST(Lifecycle, AComponentKeepsTheStepsItTakesInOrderThroughDeactivations) {
  auto j = std::make_shared<Journal>();
  SceneObject *a = nullptr, *c = nullptr;
  LateOnly* first = nullptr;
  TestWorld t([&](World& w) {
    a = &w.createObject("a");
    first = &a->addComponent<LateOnly>(j, "a");
    w.createObject("b").addComponent<Probe>(j, "b");
    c = &w.createObject("c");
    c->addComponent<LateOnly>(j, "c");
  });
  // These frames use up the first-frame steps, so that the cleared journal below records a plain
  // frame with nothing but the recurring steps.
  t.frames(3, 0.02);
  j->clear();
  t.frames(1, 0.02);
  // Only b has fixed and frame entries, since the other two take no such steps. In the late step
  // all three still run in scene order.
  EXPECT_EQ(*j, (Journal{"b:fixed", "b:frame", "a:late", "b:late", "c:late"}));

  j->clear();
  first->victim = c; // switched off by an earlier component within the same step
  t.frames(1, 0.02);
  // The late step of a runs before that of c, so c is switched off in time to lose its entry in
  // this very frame.
  EXPECT_EQ(*j, (Journal{"b:fixed", "b:frame", "a:late", "b:late"}));

  j->clear();
  c->setActive(true);
  a->setActive(false);
  a->setActive(true);
  t.frames(2, 0.02);
  // Being switched on puts a component at the end of its steps: c came back first and a after it,
  // so the late order is now b, c, a and no longer the scene order. It stays so in the second
  // frame.
  EXPECT_EQ(*j, (Journal{"b:fixed", "b:frame", "b:late", "c:late", "a:late", "b:fixed", "b:frame", "b:late", "c:late",
                         "a:late"}))
      << "switched on again, each takes its steps once a frame, after those that ran on";
}

} // namespace
} // namespace rb::test
