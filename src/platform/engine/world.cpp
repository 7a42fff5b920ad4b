#include "platform/engine/world.h"

#include "platform/engine/world_statics.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <memory>
#include <typeinfo>

namespace rb::engine {

struct World::RoutineEntry {
  Component* owner = nullptr;
  Routine::Handle handle;
  WaitKind kind = WaitKind::None;
  double due = 0;
  std::uint64_t filedFrame = 0;
  std::uint64_t filedFixed = 0;
  bool running = false;
  bool stop = false;
};

namespace {
// Game time is summed from floating-point frame times; a wait that is due within this margin is due.
constexpr double kTimeSlack = 1e-6;
} // namespace

World::World(KeyValueStore& store, std::uint64_t seed) : random_(seed), store_(&store) { WorldStatics::resetAll(); }

World::~World() {
  forgetAllMoved();
  // Everything goes, keep-alive objects too, with their deactivation and destruction steps.
  for (auto& root : roots_) markDestroyed(*root);
  while (!roots_.empty()) removeObject(*roots_.back());
  for (auto& e : routines_) {
    if (e && e->handle) e->handle.destroy();
  }
  WorldStatics::resetAll();
}

// ---------------------------------------------------------------- scenes

void World::addScene(std::string name, SceneBuilder build) { scenes_.push_back({std::move(name), std::move(build)}); }

int World::sceneIndex(std::string_view name) const {
  for (std::size_t i = 0; i < scenes_.size(); ++i) {
    if (scenes_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

const std::string& World::currentSceneName() const {
  static const std::string none;
  return currentScene_ >= 0 ? scenes_[static_cast<std::size_t>(currentScene_)].name : none;
}

void World::loadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCount()) {
    log_.error("no scene with build index " + std::to_string(buildIndex) + "; the load was ignored");
    return;
  }
  pendingScene_ = buildIndex;
}

void World::loadSceneNow(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCount()) {
    log_.error("no scene with build index " + std::to_string(buildIndex) + "; the load was ignored");
    return;
  }
  unloadScene();
  buildScene(buildIndex);
}

void World::unloadScene() {
  // A new scene is looked at afresh by everyone; this spares each leaving object its own erase.
  forgetAllMoved();
  std::vector<SceneObject*> leaving;
  for (auto& root : roots_) {
    if (!root->keepAlive_) leaving.push_back(root.get());
  }
  for (SceneObject* o : leaving) markDestroyed(*o);
  for (SceneObject* o : leaving) removeObject(*o);
  flushDestroyed();
  forEachSystem([this](System& s) { s.onSceneUnloaded(*this); });
}

void World::buildScene(int index) {
  currentScene_ = index;
  std::size_t firstNew = roots_.size();
  building_ = true;
  scenes_[static_cast<std::size_t>(index)].build(*this);
  building_ = false;
  // The new objects are created and activated in scene order only once the whole scene exists,
  // so that a creation step can find any object of the scene.
  std::vector<SceneObject*> fresh;
  for (std::size_t i = firstNew; i < roots_.size(); ++i) fresh.push_back(roots_[i].get());
  for (SceneObject* o : fresh) {
    if (!o->destroyed_) goLive(*o);
  }
  // Copies that removed themselves in their creation step (scene singletons) go at once.
  flushDestroyed();
}

// ---------------------------------------------------------------- objects

std::vector<SceneObject*> World::takeMovedObjects() {
  for (SceneObject* o : moved_) o->transform_.noted_ = false;
  return std::exchange(moved_, {});
}

void World::forgetMoved(const SceneObject& object) { std::erase(moved_, &object); }

void World::forgetAllMoved() {
  for (SceneObject* o : moved_) o->transform_.noted_ = false;
  moved_.clear();
}

SceneObject& World::createObject(std::string name, SceneObject* parent) {
  ++structureVersion_;
  auto owned = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject& o = *owned;
  o.parent_ = parent;
  if (parent) {
    parent->children_.push_back(std::move(owned));
    o.live_ = parent->live_;
  } else {
    roots_.push_back(std::move(owned));
    o.live_ = !building_;
  }
  return o;
}

SceneObject& World::instantiate(const SceneObject& original, SceneObject* parent) {
  RefRemap remap;
  std::vector<Component*> copies;
  auto copy = copyTree(original, remap, copies);
  copy->parent_ = parent;
  for (Component* c : copies) c->remapRefs(remap);
  SceneObject& o = *copy;
  if (parent) {
    parent->children_.push_back(std::move(copy));
  } else {
    roots_.push_back(std::move(copy));
  }
  bool parentLive = parent ? parent->live_ : !building_;
  if (parentLive) goLive(o);
  return o;
}

std::unique_ptr<SceneObject> World::copyTree(const SceneObject& original, RefRemap& remap,
                                             std::vector<Component*>& copies) {
  auto copy = std::make_unique<SceneObject>(*this, original.name_);
  remap.add(&original, copy.get());
  copy->tag_ = original.tag_;
  copy->layer_ = original.layer_;
  copy->activeSelf_ = original.activeSelf_;
  copy->transform_.copyLocalFrom(original.transform_);
  for (const auto& c : original.components_) {
    auto cc = c->clone();
    if (!cc) {
      const Component& uncopyable = *c;
      log_.error(std::string("component ") + typeid(uncopyable).name() + " on '" + original.name_ +
                 "' cannot be copied; the copy has none");
#ifndef NDEBUG
      std::abort();
#endif
      continue;
    }
    remap.add(c.get(), cc.get());
    copies.push_back(cc.get());
    copy->attachComponent(std::move(cc)); // not live yet: no steps run
  }
  for (const auto& ch : original.children_) {
    if (ch->destroyed_) continue;
    auto cc = copyTree(*ch, remap, copies);
    cc->parent_ = copy.get();
    copy->children_.push_back(std::move(cc));
  }
  return copy;
}

void World::destroy(SceneObject& object) {
  if (object.destroyed_) return;
  markDestroyed(object);
  destroyQueue_.push_back(Ref<SceneObject>(object));
}

void World::keepAlive(SceneObject& object) {
  if (object.parent_) {
    log_.warning("'" + object.name_ + "' is not at the top of the scene; it was moved there to be kept alive");
    object.setParent(nullptr);
  }
  object.keepAlive_ = true;
}

// Scene order: roots in order, each object before its children. Destroyed objects are skipped,
// and with `activeOnly` so are inactive ones and what lies under them.
void World::walk(bool activeOnly, const std::function<bool(SceneObject&)>& visit) const {
  std::function<bool(SceneObject&)> step = [&](SceneObject& o) {
    if (o.destroyed_ || (activeOnly && (!o.activeSelf_ || !o.live_))) return true;
    if (!visit(o)) return false;
    for (std::size_t i = 0; i < o.children_.size(); ++i) {
      if (!step(*o.children_[i])) return false;
    }
    return true;
  };
  for (std::size_t i = 0; i < roots_.size(); ++i) {
    if (!step(*roots_[i])) return;
  }
}

void World::visitAll(const std::function<bool(SceneObject&)>& visit) const { walk(false, visit); }

void World::visitActive(const std::function<bool(SceneObject&)>& visit) const { walk(true, visit); }

SceneObject* World::findWithTag(std::string_view tag) const {
  if (tagFindsVersion_ != structureVersion_) {
    tagFinds_.clear();
    tagFindsVersion_ = structureVersion_;
  }
  for (const auto& [known, object] : tagFinds_)
    if (known == tag) return object;
  SceneObject* found = nullptr;
  visitActive([&](SceneObject& o) {
    if (o.tag_ == tag) found = &o;
    return found == nullptr;
  });
  tagFinds_.emplace_back(std::string(tag), found);
  return found;
}

std::vector<SceneObject*> World::findAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  visitActive([&](SceneObject& o) {
    if (o.tag_ == tag) out.push_back(&o);
    return true;
  });
  return out;
}

namespace {
template <class Visit>
SceneObject* firstNamed(std::string_view name, Visit visit) {
  SceneObject* found = nullptr;
  visit([&](SceneObject& o) {
    if (o.name() == name) found = &o;
    return found == nullptr;
  });
  return found;
}
} // namespace

SceneObject* World::findByName(std::string_view name) const {
  return firstNamed(name, [this](const std::function<bool(SceneObject&)>& f) { visitActive(f); });
}

SceneObject* World::findByNameIncludingInactive(std::string_view name) const {
  return firstNamed(name, [this](const std::function<bool(SceneObject&)>& f) { visitAll(f); });
}

World::SystemSlot* World::slotOf(const std::type_info& type) {
  for (auto& s : systems_) {
    if (s.type == std::type_index(type)) return &s;
  }
  return nullptr;
}

const World::SystemSlot* World::slotOf(const std::type_info& type) const {
  return const_cast<World*>(this)->slotOf(type);
}

namespace {
std::string readableName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}
} // namespace

// A missing system is a fault of the set-up, never of the player's files: there is no way on.
void World::missingSystem(const std::type_info& type) const {
  std::fprintf(stderr,
               "roadbrawl: the world has no %s system; every system the game uses is installed in "
               "app/game_systems.cpp, and a test must add the ones it needs\n",
               readableName(type).c_str());
  std::fflush(stderr);
  std::abort();
}

void World::duplicateSystem(const std::type_info& type) {
  log_.error("a second " + readableName(type) + " system took the place of the first");
  assert(!"each system is added once");
}

void World::quit() {
  quitRequested_ = true;
  if (onQuit_) onQuit_();
}

void World::deliverTriggerEnter(SceneObject& trigger, Collider& entering) {
  if (trigger.destroyed_) return;
  for (std::size_t i = 0; i < trigger.components_.size(); ++i) {
    Component& c = *trigger.components_[i];
    if (c.active_ && c.started_ && !trigger.destroyed_) c.onTriggerEnter(entering);
  }
}

Ref<Component>& World::singletonSlot(std::type_index kind) {
  for (auto& [k, instance] : singletons_) {
    if (k == kind) return instance;
  }
  return singletons_.emplace_back(kind, Ref<Component>()).second;
}

// ---------------------------------------------------------------- lifecycle walks

void World::goLive(SceneObject& object) {
  std::function<void(SceneObject&)> mark = [&](SceneObject& o) {
    o.live_ = true;
    for (auto& ch : o.children_) mark(*ch);
  };
  mark(object);
  if (!object.destroyed_ && object.activeInHierarchy()) propagateActivation(object);
}

namespace {
// The children as they are when a walk reaches them: a step may move, add or destroy objects, and
// the walk must neither skip a child nor follow one that has moved elsewhere.
std::vector<Ref<SceneObject>> snapshotChildren(const std::vector<std::unique_ptr<SceneObject>>& children) {
  std::vector<Ref<SceneObject>> out;
  out.reserve(children.size());
  for (const auto& ch : children) out.emplace_back(ch.get());
  return out;
}
} // namespace

// Parents before children, components in the order they were added. Every step re-checks that the
// object is still due, since a step may deactivate, move or destroy it.
void World::propagateActivation(SceneObject& object) {
  ++object.activating_;
  ++walking_;
  auto due = [&object] { return !object.destroyed_ && object.activeInHierarchy(); };
  for (std::size_t i = 0; i < object.components_.size() && due(); ++i) {
    Component& c = *object.components_[i];
    if (!c.active_) activateComponent(c);
  }
  if (!object.children_.empty()) {
    for (const auto& ref : snapshotChildren(object.children_)) {
      if (!due()) break;
      SceneObject* ch = ref.get();
      if (ch && ch->parent_ == &object && ch->activeSelf_ && !ch->destroyed_) propagateActivation(*ch);
    }
  }
  --walking_;
  --object.activating_;
}

// The reverse of activation: children before their parent.
void World::propagateDeactivation(SceneObject& object) {
  ++object.deactivating_;
  ++walking_;
  auto due = [&object] { return !object.activeInHierarchy(); };
  if (!object.children_.empty()) {
    auto children = snapshotChildren(object.children_);
    for (std::size_t i = children.size(); i-- > 0 && due();) {
      SceneObject* ch = children[i].get();
      if (ch && ch->parent_ == &object && ch->activeSelf_) propagateDeactivation(*ch);
    }
  }
  for (std::size_t i = object.components_.size(); i-- > 0 && due();) {
    deactivateComponent(*object.components_[i]);
  }
  --walking_;
  --object.deactivating_;
}

void World::catchUp(SceneObject& object) {
  if (!object.live_ || object.destroyed_) return;
  if (object.activeInHierarchy()) {
    if (object.activating_ == 0) propagateActivation(object);
  } else if (object.deactivating_ == 0) {
    propagateDeactivation(object);
  }
}

void World::activateComponent(Component& c) {
  ++structureVersion_;
  SceneObject& o = *c.object_;
  if (o.destroyed_) return;
  if (!c.created_) {
    c.created_ = true;
    c.onCreate();
    if (o.destroyed_ || !o.activeInHierarchy()) return;
  }
  if (c.active_ || !c.enabled_) return;
  c.active_ = true;
  c.onActivate();
  if (!c.active_ || o.destroyed_) return;
  if (c.started_) {
    addToRunning(c);
  } else if (!c.pendingStart_) {
    c.pendingStart_ = true;
    pendingStarts_.push_back(Ref<Component>(c));
  }
}

void World::deactivateComponent(Component& c) {
  if (!c.active_) return;
  ++structureVersion_;
  c.active_ = false;
  removeFromRunning(c);
  c.onDeactivate();
  stopRoutines(c);
}

void World::addToRunning(Component& c) {
  if (c.running_) return;
  c.running_ = true;
  for (std::size_t h = 0; h < Component::kStepHooks; ++h) {
    if (c.idleSteps_ & (1u << h)) continue;
    c.runIndex_[h] = static_cast<std::int32_t>(running_[h].size());
    running_[h].push_back(&c);
  }
}

void World::removeFromRunning(Component& c) {
  if (!c.running_) return;
  c.running_ = false;
  for (std::size_t h = 0; h < Component::kStepHooks; ++h) {
    if (c.runIndex_[h] < 0) continue;
    running_[h][static_cast<std::size_t>(c.runIndex_[h])] = nullptr;
    c.runIndex_[h] = -1;
    runningHasGaps_ = true;
  }
}

void World::markDestroyed(SceneObject& object) {
  ++structureVersion_;
  object.destroyed_ = true;
  for (auto& c : object.components_) removeFromRunning(*c);
  for (auto& ch : object.children_) markDestroyed(*ch);
}

// Deactivation and destruction steps, children first, then the object leaves its parent.
void World::removeObject(SceneObject& object) {
  ++structureVersion_;
  for (std::size_t i = object.children_.size(); i-- > 0;) {
    if (i < object.children_.size()) removeObject(*object.children_[i]);
  }
  for (auto& c : object.components_) {
    if (c->active_) {
      c->active_ = false;
      c->onDeactivate();
    }
    stopRoutines(*c);
  }
  for (auto& c : object.components_) {
    if (c->created_) c->onDestroy();
    stopRoutines(*c);
  }
  auto& list = object.parent_ ? object.parent_->children_ : roots_;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == &object) {
      list.erase(it); // frees the object and its components
      return;
    }
  }
}

// Removal waits for the end of the frame so that no step ever walks a half-removed tree.
void World::flushDestroyed() {
  for (int round = 0; round < 64 && !destroyQueue_.empty(); ++round) {
    auto batch = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& ref : batch) {
      if (SceneObject* o = ref.get()) removeObject(*o);
    }
  }
}

// ---------------------------------------------------------------- the frame

/*
 One frame, in order:
   1. Input is latched and handed to the latch hook; systems read it (the UI sends pointer presses
      to buttons here).
   2. First-frame steps that are due, in scene order.
   3. The fixed steps owed (0.02 s of game time each, bounded per frame), each: the components'
      fixed steps, one physics step, trigger-entry events, routines waiting for a fixed step.
   4. Per-frame steps.
   5. Routines waiting a frame, or seconds of game time that have now passed.
   6. Tweens; then what runs in real time whatever the time scale (the desktop's adverts).
   7. Late per-frame steps.
   8. Immediate-mode GUI pass and drawing (not headless).
   9. End of frame: destroyed objects are removed; a requested scene load is carried out.
 Components run in the order in which they started; systems in the order of their places, which
 the game gives them in one list (app/game_systems.cpp).
*/
void World::runFrame(double realDelta) {
  ++frame_;
  FrameAdvance adv = clock_.advance(realDelta);
  frameDelta_ = adv.deltaTime;

  input_.latchFrame();
  if (inputLatchHook_) inputLatchHook_(input_, realDelta);
  forEachSystem([this](System& s) { s.onInput(*this); });

  runFirstFrameSteps();

  for (int i = 0; i < adv.fixedSteps; ++i) runFixedStep();

  forEachRunning(Component::kFrameHook, [](Component& c) { c.onFrame(); });
  resumeDue(false);
  forEachSystem([this](System& s) { s.onTweens(*this); });
  forEachSystem([this](System& s) { s.onRealTime(*this); });
  forEachRunning(Component::kLateFrameHook, [](Component& c) { c.onLateFrame(); });

  if (!headless_) {
    forEachRunning(Component::kGuiHook, [](Component& c) { c.onGui(); });
    forEachSystem([this](System& s) { s.onDraw(*this); });
  }

  flushDestroyed();
  if (pendingScene_ >= 0) {
    int next = std::exchange(pendingScene_, -1);
    unloadScene();
    buildScene(next);
  }
  compactRunning();
}

void World::runFixedStep() {
  ++fixedSteps_;
  clock_.beginFixedStep();
  inFixedStep_ = true;
  forEachRunning(Component::kFixedStepHook, [](Component& c) { c.onFixedStep(); });
  forEachSystem([this](System& s) { s.onPhysicsStep(*this); });
  forEachSystem([this](System& s) { s.onTriggerEvents(*this); });
  resumeDue(true);
  inFixedStep_ = false;
}

void World::runFirstFrameSteps() {
  if (pendingStarts_.empty()) return;
  auto batch = std::move(pendingStarts_);
  pendingStarts_.clear();
  if (batch.size() > 1) {
    std::uint64_t next = 0;
    visitAll([&](SceneObject& o) {
      o.orderKey_ = next++;
      return true;
    });
    auto key = [](const Ref<Component>& r) -> std::pair<std::uint64_t, std::size_t> {
      Component* c = r.get();
      if (!c) return {UINT64_MAX, 0};
      const auto& list = c->object_->components_;
      std::size_t idx = 0;
      while (idx < list.size() && list[idx].get() != c) ++idx;
      return {c->object_->orderKey_, idx};
    };
    std::stable_sort(batch.begin(), batch.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
  }
  for (auto& ref : batch) {
    Component* c = ref.get();
    if (!c) continue;
    c->pendingStart_ = false;
    // Deactivated by an earlier first-frame step: it starts at its next active frame instead.
    if (c->started_ || !c->active_ || c->object_->destroyed_) continue;
    c->started_ = true;
    c->onFirstFrame();
    if (c->active_ && !c->object_->destroyed_) addToRunning(*c);
  }
}

template <class Step>
void World::forEachRunning(Component::StepHook hook, Step step) {
  std::vector<Component*>& list = running_[hook];
  for (std::size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    if (!c) continue;
    step(*c);
    // The step may have added to the list (its storage moved) or taken this component out.
    if (list[i] == c && (c->idleSteps_ & (1u << hook))) {
      list[i] = nullptr;
      c->runIndex_[hook] = -1;
      runningHasGaps_ = true;
    }
  }
}

void World::compactRunning() {
  if (runningHasGaps_) {
    for (std::size_t h = 0; h < Component::kStepHooks; ++h) {
      std::size_t out = 0;
      for (Component* c : running_[h]) {
        if (!c) continue;
        c->runIndex_[h] = static_cast<std::int32_t>(out);
        running_[h][out++] = c;
      }
      running_[h].resize(out);
    }
    runningHasGaps_ = false;
  }
  if (routinesHaveGaps_) {
    std::erase_if(routines_, [](const auto& e) { return !e->handle; });
    routinesHaveGaps_ = false;
  }
}

// ---------------------------------------------------------------- routines

void World::startRoutine(Component& owner, Routine routine) {
  if (!routine.valid()) return;
  if (!owner.active_ || owner.object_->destroyed_) {
    log_.warning("a routine of an inactive object '" + owner.object_->name_ + "' was not started");
    return;
  }
  auto entry = std::make_unique<RoutineEntry>();
  entry->owner = &owner;
  entry->handle = routine.release();
  RoutineEntry& e = *entry;
  routines_.push_back(std::move(entry));
  ++owner.routineCount_;
  resumeRoutine(e);
}

void World::stopRoutines(Component& owner) {
  if (owner.routineCount_ == 0) return;
  for (auto& e : routines_) {
    if (e->owner != &owner || !e->handle) continue;
    if (e->running) {
      e->stop = true; // ends when it next suspends
    } else {
      e->handle.destroy();
      e->handle = {};
      --owner.routineCount_;
      routinesHaveGaps_ = true;
    }
  }
}

void World::resumeRoutine(RoutineEntry& e) {
  e.running = true;
  e.kind = WaitKind::None;
  e.handle.resume();
  e.running = false;
  auto& promise = e.handle.promise();
  if (promise.failure) {
    try {
      std::rethrow_exception(promise.failure);
    } catch (const std::exception& ex) {
      log_.error("a routine of '" + e.owner->object_->name_ + "' failed: " + ex.what());
    } catch (...) {
      log_.error("a routine of '" + e.owner->object_->name_ + "' failed");
    }
  }
  if (e.handle.done() || e.stop || promise.failure) {
    e.handle.destroy();
    e.handle = {};
    --e.owner->routineCount_;
    routinesHaveGaps_ = true;
    return;
  }
  fileWait(e);
}

void World::fileWait(RoutineEntry& e) {
  auto& promise = e.handle.promise();
  e.kind = promise.waitKind;
  e.filedFrame = frame_;
  e.filedFixed = fixedSteps_;
  e.due = clock_.gameTime() + promise.waitSeconds;
}

void World::resumeDue(bool fixedPhase) {
  std::size_t count = routines_.size(); // routines started during this pass wait for the next one
  double now = clock_.gameTime();
  for (std::size_t i = 0; i < count; ++i) {
    RoutineEntry& e = *routines_[i];
    if (!e.handle || e.running || e.owner->object_->destroyed_) continue;
    bool due = false;
    if (fixedPhase) {
      due = e.kind == WaitKind::FixedStep && e.filedFixed < fixedSteps_;
    } else if (e.filedFrame < frame_) {
      due = e.kind == WaitKind::Frame || (e.kind == WaitKind::Seconds && now + kTimeSlack >= e.due);
    }
    if (due) resumeRoutine(e);
  }
}

} // namespace rb::engine
