/*
 * Edits a small object tree from inside the lifecycle steps of its own objects, then checks that
 * the walk switching those objects on or off still gives every component an orderly run of steps.
 * Scene builds the tree, an Editor on one child of P carries out a single edit during the walk,
 * and the Recorders log steps into a map shared by name. expectConsistent compares that log with
 * the objects' final state, once straight after the walk and once a frame later. The edit has to
 * be planted before P is toggled, because the toggle starts the walk.
 */
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rb::test {
namespace {

using engine::Ref;
using engine::SceneObject;
using engine::World;
using Steps = std::map<std::string, std::vector<std::string>>;

// Notes its activation, deactivation and destruction steps under its own name.
class Recorder : public engine::Component {
public:
  // Keeps a reference to the log rather than a copy, so the steps can still be read once the
  // recorder is gone. The map must therefore outlive the recorder.
  Recorder(Steps& steps, std::string name) : steps_(steps), name_(std::move(name)) {}
  const std::string& name() const { return name_; }

protected:
  void onCreate() override { note("create"); }
  void onActivate() override { note("activate"); }
  void onDeactivate() override { note("deactivate"); }
  void onDestroy() override { note("destroy"); }

private:
  // operator[] makes the entry on the first step, so a name absent from the map means that no step
  // ran. expectConsistent relies on this.
  void note(const char* step) { steps_[name_].push_back(step); }
  Steps& steps_;
  std::string name_;
};

// Edits the tree from inside a lifecycle step, once.
class Editor : public engine::Component {
public:
  std::function<void()> edit;
  // Set together with edit: false fires it from the creation step, true from the deactivation
  // step.
  bool onDeactivation = false;

protected:
  void onCreate() override {
    if (!onDeactivation) fire();
  }
  void onDeactivate() override {
    if (onDeactivation) fire();
  }

private:
  void fire() {
    // The member is emptied before the call, so an edit that sets off another step on this same
    // editor finds nothing left to run. The local e keeps the callable alive during the call, and
    // the empty member tells the test afterwards that the edit ran.
    if (auto e = std::exchange(edit, nullptr)) e();
  }
};

// P holds c0, c1, c2, each with a child g0..g2; O is an active root and N an inactive one, each
// with a child that can be moved in. Every object carries a recorder; the children of P carry a
// second one after an editor, so that an edit also lands between an object's own steps.
struct Scene {
  Steps steps;
  // A ref that tests false stands for a recorder that has been removed, which is why these are not
  // plain pointers.
  std::vector<Ref<Recorder>> recorders;
  SceneObject* p = nullptr;
  SceneObject* o = nullptr;
  SceneObject* n = nullptr;
  std::array<SceneObject*, 3> c{};
  std::array<Editor*, 3> editors{};

  // Names must be unique within a scene, since two recorders with one name would mix their steps
  // in a single log entry.
  Recorder& record(SceneObject& object, const std::string& name) {
    auto& r = object.addComponent<Recorder>(steps, name);
    recorders.emplace_back(&r);
    return r;
  }
  void build(World& w) {
    o = &w.createObject("O");
    record(*o, "O");
    record(w.createObject("o1", o), "o1");
    n = &w.createObject("N");
    // Switched off before n1 is made, so n1 starts under an inactive parent.
    n->setActive(false);
    record(*n, "N");
    record(w.createObject("n1", n), "n1");
    p = &w.createObject("P");
    record(*p, "P");
    for (std::size_t i = 0; i < c.size(); ++i) {
      // For i = 1 this gives the object "c1", the recorders "c1.a" and "c1.b", and the child "g1".
      std::string name = 'c' + std::to_string(i);
      c[i] = &w.createObject(name, p);
      record(*c[i], name + ".a");
      editors[i] = &c[i]->addComponent<Editor>();
      record(*c[i], name + ".b");
      record(w.createObject('g' + std::to_string(i), c[i]), 'g' + std::to_string(i));
    }
  }
};

// One named case. make only prepares the edit for child k; the edit itself runs later, when the
// editor fires.
struct Edit {
  const char* what;
  // Null when it does not apply at trigger index k (no later or earlier sibling there).
  std::function<std::function<void()>(Scene&, World&, std::size_t k)> make;
};

// later(0) is 1 and later(2) is empty. The 3 has to match the number of children in Scene::c.
std::optional<std::size_t> later(std::size_t k) { return k + 1 < 3 ? std::optional(k + 1) : std::nullopt; }
// Zero is tested first because k is unsigned and 0 - 1 would wrap to a huge index.
std::optional<std::size_t> earlier(std::size_t k) { return k > 0 ? std::optional(k - 1) : std::nullopt; }

// Turns a missing sibling into an empty function, which the test takes as the sign to skip the
// case. The index is copied into the closure because that runs long after this call has returned.
template <class F>
std::function<void()> ifSome(std::optional<std::size_t> i, F f) {
  if (!i) return nullptr;
  return [f, at = *i] { f(at); };
}

// The list is built once and holds no scene of its own. The closures that make returns refer to
// the Scene and World passed in, so they must not outlive that run.
const std::vector<Edit>& edits() {
  static const std::vector<Edit> all = {
      {"move itself out",
       [](Scene& s, World&, std::size_t k) -> std::function<void()> { return [&s, k] { s.c[k]->setParent(s.o); }; }},
      {"move itself to an inactive place",
       [](Scene& s, World&, std::size_t k) -> std::function<void()> { return [&s, k] { s.c[k]->setParent(s.n); }; }},
      {"move a later sibling out",
       [](Scene& s, World&, std::size_t k) {
         // Moves c1 for k = 0 and c2 for k = 1; for k = 2 there is no edit.
         return ifSome(later(k), [&s](std::size_t i) { s.c[i]->setParent(s.o); });
       }},
      {"move an earlier sibling out",
       [](Scene& s, World&, std::size_t k) {
         return ifSome(earlier(k), [&s](std::size_t i) { s.c[i]->setParent(s.o); });
       }},
      {"move a later sibling to an inactive place",
       [](Scene& s, World&, std::size_t k) {
         return ifSome(later(k), [&s](std::size_t i) { s.c[i]->setParent(s.n); });
       }},
      {"move an active outsider in",
       [](Scene& s, World&, std::size_t) -> std::function<void()> { return [&s] { s.o->child(0).setParent(s.p); }; }},
      {"move an inactive outsider in",
       [](Scene& s, World&, std::size_t) -> std::function<void()> { return [&s] { s.n->child(0).setParent(s.p); }; }},
      {"move an outsider under itself",
       [](Scene& s, World&, std::size_t k) -> std::function<void()> {
         return [&s, k] { s.o->child(0).setParent(s.c[k]); };
       }},
      {"move a later sibling under itself",
       [](Scene& s, World&, std::size_t k) {
         return ifSome(later(k), [&s, k](std::size_t i) { s.c[i]->setParent(s.c[k]); });
       }},
      {"move an earlier sibling under itself",
       [](Scene& s, World&, std::size_t k) {
         return ifSome(earlier(k), [&s, k](std::size_t i) { s.c[i]->setParent(s.c[k]); });
       }},
      {"move itself under a later sibling",
       [](Scene& s, World&, std::size_t k) {
         // The destination is a sibling that comes after c[k] in P's list, so the walk may meet
         // the moved object again one level down.
         return ifSome(later(k), [&s, k](std::size_t i) { s.c[k]->setParent(s.c[i]); });
       }},
      {"make a new object under the parent",
       [](Scene& s, World& w, std::size_t) -> std::function<void()> {
         // The name "new" stays unique because an editor fires only once per scene.
         return [&s, &w] { s.record(w.createObject("new", s.p), "new"); };
       }},
      {"make a new object under itself",
       [](Scene& s, World& w, std::size_t k) -> std::function<void()> {
         return [&s, &w, k] { s.record(w.createObject("new", s.c[k]), "new"); };
       }},
      {"keep itself alive",
       [](Scene& s, World& w, std::size_t k) -> std::function<void()> {
         // This is a move as well: the singleton test below counts one child fewer under the
         // parent afterwards.
         return [&s, &w, k] { w.keepAlive(*s.c[k]); };
       }},
      {"keep a later sibling alive",
       [](Scene& s, World& w, std::size_t k) {
         return ifSome(later(k), [&s, &w](std::size_t i) { w.keepAlive(*s.c[i]); });
       }},
      {"destroy itself",
       [](Scene& s, World& w, std::size_t k) -> std::function<void()> { return [&s, &w, k] { w.destroy(*s.c[k]); }; }},
      {"destroy a later sibling",
       [](Scene& s, World& w, std::size_t k) {
         return ifSome(later(k), [&s, &w](std::size_t i) { w.destroy(*s.c[i]); });
       }},
      {"destroy an earlier sibling",
       [](Scene& s, World& w, std::size_t k) {
         return ifSome(earlier(k), [&s, &w](std::size_t i) { w.destroy(*s.c[i]); });
       }},
      {"destroy the parent",
       [](Scene& s, World& w, std::size_t) -> std::function<void()> { return [&s, &w] { w.destroy(*s.p); }; }},
  };
  return all;
}

// Steps of one component alternate, activation first, after a single creation, and its state at the
// end matches its object's.
void expectConsistent(const Scene& s, bool activation) {
  for (const auto& [name, steps] : s.steps) {
    SCOPED_TRACE(name);
    // At most one rather than exactly one, so an entry without a creation step also passes.
    EXPECT_LE(std::count(steps.begin(), steps.end(), "create"), 1);
    // The latest activation or deactivation, empty until the first of them; creation and
    // destruction are passed over.
    std::string last;
    int activations = 0;
    for (const std::string& step : steps) {
      if (step != "activate" && step != "deactivate") continue;
      EXPECT_NE(step, last) << "a step repeated";
      // "create, activate, deactivate, activate" passes, while "create, deactivate" fails here
      // because nothing was activated before.
      EXPECT_FALSE(last.empty() && step == "deactivate") << "deactivated before it was activated";
      activations += step == "activate";
      last = step;
    }
    const Recorder* r = nullptr;
    for (const auto& ref : s.recorders) {
      // The ref is tested first, as a removed recorder has no name left to ask for.
      if (ref && ref->name() == name) r = ref.get();
    }
    if (!r) {
      // back() needs a non-empty list, which holds because note adds a step whenever it makes an
      // entry.
      EXPECT_EQ(steps.back(), "destroy");
      EXPECT_NE(last, "activate") << "removed while still active";
      continue;
    }
    const SceneObject& o = r->object();
    if (o.isDestroyed()) continue; // its steps end when it is removed, at the end of the frame
    const bool shouldRun = o.activeInHierarchy();
    EXPECT_EQ(r->isActive(), shouldRun) << "active in hierarchy: " << o.activeInHierarchy();
    // The count is checked only for the activation walk. In a deactivation run a child moved under
    // O may rightly log activate, deactivate, activate, which makes two.
    if (activation && shouldRun) {
      EXPECT_EQ(activations, 1) << "every object that ends up active was activated once";
    }
  }
  // Recorders that never ran a step must belong to objects that are not running.
  for (const auto& ref : s.recorders) {
    // count looks the name up without adding it, which operator[] would do and a const map does
    // not allow.
    if (!ref || s.steps.count(ref->name())) continue;
    EXPECT_FALSE(!ref->object().isDestroyed() && ref->object().activeInHierarchy())
        << ref->name() << " never activated";
  }
}

TEST(TreeEdits, AWalkNeitherSkipsNorRepeatsAnObjectWhateverItsStepsDoToTheTree) {
  for (bool activation : {true, false}) {
    for (const Edit& edit : edits()) {
      for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(std::string(activation ? "activation" : "deactivation") + ", c" + std::to_string(k) + ": " +
                     edit.what);
        // Declared before the world, so it is destroyed after it: the recorders in the world refer
        // to s.steps.
        Scene s;
        TestWorld t([&](World& w) {
          s.build(w);
          // P starts switched off here so that its children's creation steps are still to come
          // when the edit is planted.
          if (activation) s.p->setActive(false);
        });
        auto change = edit.make(s, t.world, k);
        // Skips combinations without such a sibling, for example a later one at k = 2.
        if (!change) continue;
        // In the deactivation runs the children go through creation with no edit planted, so the
        // edit is kept for the walk below.
        t.frames(1);
        s.editors[k]->edit = std::move(change);
        s.editors[k]->onDeactivation = !activation;
        s.p->setActive(activation);
        // Read before the next frame, because "destroy itself" and "destroy the parent" take the
        // editor's object away at the end of one.
        EXPECT_FALSE(s.editors[k]->edit) << "the edit ran";
        expectConsistent(s, activation);
        t.frames(1); // destroyed objects go
        expectConsistent(s, activation);
      }
    }
  }
}

TEST(TreeEdits, ASingletonThatMovesItselfToTheTopLetsItsSiblingsActivate) {
  // The first instance of a scene singleton keeps itself alive from its creation step, which moves
  // it out of the list its parent is walking.
  Steps steps;
  SceneObject* parent = nullptr;
  TestWorld t([&](World& w) {
    parent = &w.createObject("parent");
    for (const char* name : {"first", "singleton", "next", "last"}) {
      auto& o = w.createObject(name, parent);
      if (std::string(name) == "singleton") {
        // Planted while the scene is being built, ahead of the creation step that fires it;
        // onDeactivation keeps its default of false.
        o.addComponent<Editor>().edit = [&w, &o] { w.keepAlive(o); };
      }
      // Added after the editor, so the singleton's own recorder has its steps to run after the
      // move.
      o.addComponent<Recorder>(steps, name);
    }
  });
  for (const char* name : {"first", "singleton", "next", "last"}) {
    EXPECT_EQ(steps[name], (std::vector<std::string>{"create", "activate"})) << name;
  }
  // Four children were made and the singleton has left the list, so three remain.
  EXPECT_EQ(parent->childCount(), 3u);
  EXPECT_TRUE(t.world.findByName("singleton")->isKeptAlive());
}

} // namespace
} // namespace rb::test
