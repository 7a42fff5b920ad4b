#pragma once

#include "platform/engine/frame_clock.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_object.h"
#include "platform/input/input_state.h"
#include "platform/store/key_value_store.h"

#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace rb::engine {

class World;

// An engine service that takes part in the frame (the UI's pointer dispatch, physics, tweens,
// drawing). Each hook is called at its place in the frame order written above World::runFrame.
class System {
public:
  virtual ~System() = default;
  virtual void onInput(World&) {}
  virtual void onPhysicsStep(World&) {}   // once per fixed step, after the components' fixed steps
  virtual void onTriggerEvents(World&) {} // once per fixed step, after the physics step
  virtual void onTweens(World&) {}
  virtual void onRealTime(World&) {}      // after the tweens, whatever the time scale
  virtual void onDraw(World&) {}          // not in headless runs
  virtual void onSceneUnloaded(World&) {} // after the old scene's objects have gone
};

using SceneBuilder = std::function<void(World&)>;

struct SceneInfo {
  std::string name;
  SceneBuilder build;
};

// The running game: one scene of objects plus the keep-alive ones, the frame loop, game time,
// waiting routines, input, the log, random numbers and the key-value store.
class World {
public:
  explicit World(KeyValueStore& store, std::uint64_t seed = 1);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // --- scenes, by build index
  void addScene(std::string name, SceneBuilder build);
  int sceneCount() const { return static_cast<int>(scenes_.size()); }
  int sceneIndex(std::string_view name) const; // -1 when unknown
  // Builds a scene at once; for start-up, before the first frame.
  void loadSceneNow(int buildIndex);
  // Requests: carried out at the end of the current frame.
  void loadScene(int buildIndex);
  void reloadScene() { loadScene(currentScene_); }
  // A load or reload asked for this frame, carried out at its end: until then the old scene still runs.
  bool sceneLoadPending() const { return pendingScene_ >= 0; }
  int currentSceneIndex() const { return currentScene_; }
  const std::string& currentSceneName() const;

  // --- objects
  // A new empty object, at the top of the scene or under `parent`; active.
  SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
  // A copy of `original` and its subtree with all components; references inside the copied tree
  // point at the copies. The copy's steps run at once if it ends up active in the hierarchy.
  SceneObject& instantiate(const SceneObject& original, SceneObject* parent = nullptr);
  void destroy(SceneObject& object);
  // Keeps a top-level object (and its subtree) across scene loads.
  void keepAlive(SceneObject& object);

  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
  // These see only objects active in the hierarchy and not destroyed, in scene order.
  SceneObject* findWithTag(std::string_view tag) const;
  std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
  SceneObject* findByName(std::string_view name) const;
  template <class T>
  T* findComponent() const {
    T* found = nullptr;
    visitActive([&](SceneObject& o) {
      if (!found) found = o.getComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  // Every object that is not destroyed, active or not, in scene order; stop by returning false.
  void visitAll(const std::function<bool(SceneObject&)>& visit) const;
  void visitActive(const std::function<bool(SceneObject&)>& visit) const;
  // Including inactive ones: for tools and tests that look at the whole scene.
  SceneObject* findByNameIncludingInactive(std::string_view name) const;

  // --- the frame
  void runFrame(double realDelta);
  std::uint64_t frameCount() const { return frame_; }
  std::uint64_t fixedStepCount() const { return fixedSteps_; }
  double gameTime() const { return clock_.gameTime(); }
  double realTime() const { return clock_.realTime(); }
  // Game time of the current frame; inside a fixed step, the fixed step length.
  double deltaTime() const { return inFixedStep_ ? FrameClock::kFixedStep : frameDelta_; }
  double fixedDeltaTime() const { return FrameClock::kFixedStep; }
  double timeScale() const { return clock_.timeScale(); }
  void setTimeScale(double scale) { clock_.setTimeScale(scale); }
  int targetFrameRate() const { return targetFrameRate_; }
  void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  bool headless() const { return headless_; }
  void setHeadless(bool headless) { headless_ = headless; }
  // Called once a frame right after the input latch, before any system reads the input, with the
  // frame's real time step: replays record the latched input here, or put the recorded one in its
  // place. It may change only the input; an empty hook removes it.
  using InputLatchHook = std::function<void(InputState& latched, double realDelta)>;
  void setInputLatchHook(InputLatchHook hook) { inputLatchHook_ = std::move(hook); }

  // --- services
  Log& log() { return log_; }
  Random& random() { return random_; }
  InputState& input() { return input_; }
  KeyValueStore& store() { return *store_; }
  void quit();
  bool quitRequested() const { return quitRequested_; }
  void setQuitHandler(std::function<void()> onQuit) { onQuit_ = std::move(onQuit); }

  // Every hook calls the systems in the order they were given places: the game gives them all in
  // one place (app/game_systems.cpp). A system joins at the place kept for its type, else at the end.
  template <class T>
  T& addSystem(std::unique_ptr<T> system) {
    T& ref = *system;
    SystemSlot* slot = slotOf(typeid(T));
    if (!slot) {
      systems_.push_back({std::type_index(typeid(T)), nullptr});
      slot = &systems_.back();
    } else if (slot->system) {
      duplicateSystem(typeid(T));
    }
    slot->system = std::move(system);
    return ref;
  }
  // Keeps a place in the order for a system of type T that comes later (the renderer, once there
  // is a window).
  template <class T>
  void reserveSystem() {
    assert(!slotOf(typeid(T)) && "a place is kept for each system once");
    systems_.push_back({std::type_index(typeid(T)), nullptr});
  }
  // The system of type T, or null when the world has none (yet).
  template <class T>
  T* system() const {
    const SystemSlot* slot = slotOf(typeid(T));
    return slot ? static_cast<T*>(slot->system.get()) : nullptr;
  }
  // The system of type T, which the world must have: without it the game stops with a message
  // that names the missing system.
  template <class T>
  T& require() const {
    if (T* s = system<T>()) return *s;
    missingSystem(typeid(T));
  }

  // Changes whenever an object or component comes, goes, moves in the tree or changes its active
  // state, so that a component may cache what it found in the scene until the next change.
  std::uint64_t structureVersion() const { return structureVersion_; }
  // The objects whose transforms were set (or that moved in the tree) since the last call, each
  // once, in the order they first moved; what lies under them moved with them. For the physics.
  std::vector<SceneObject*> takeMovedObjects();
  void noteMoved(SceneObject& object) { moved_.push_back(&object); }
  void forgetMoved(const SceneObject& object);
  void noteStructureChange() { ++structureVersion_; }

  // Runs the trigger-entry steps of the components on `trigger`'s object.
  void deliverTriggerEnter(SceneObject& trigger, Collider& entering);

  // Where the instance of each kind of scene singleton is recorded: with the world, so that a new
  // world starts with none.
  Ref<Component>& singletonSlot(std::type_index kind);

private:
  friend class SceneObject;
  friend class Component;
  struct RoutineEntry;
  struct SystemSlot {
    std::type_index type;
    std::unique_ptr<System> system;
  };

  void walk(bool activeOnly, const std::function<bool(SceneObject&)>& visit) const;
  SystemSlot* slotOf(const std::type_info& type);
  const SystemSlot* slotOf(const std::type_info& type) const;
  [[noreturn]] void missingSystem(const std::type_info& type) const;
  void duplicateSystem(const std::type_info& type);
  // Calls `hook` on every system there is, in order; one added meanwhile joins the same pass.
  template <class Hook>
  void forEachSystem(Hook hook) {
    for (std::size_t i = 0; i < systems_.size(); ++i) {
      if (System* s = systems_[i].system.get()) hook(*s);
    }
  }

  // Lifecycle walks.
  std::unique_ptr<SceneObject> copyTree(const SceneObject& original, RefRemap& remap, std::vector<Component*>& copies);
  void goLive(SceneObject& object);
  void propagateActivation(SceneObject& object);
  void propagateDeactivation(SceneObject& object);
  // Runs whichever walk brings the subtree's components to the object's state in the hierarchy,
  // unless a walk of that kind is already under way on the object itself.
  void catchUp(SceneObject& object);
  void activateComponent(Component& c);
  void deactivateComponent(Component& c);
  void addToRunning(Component& c);
  void removeFromRunning(Component& c);
  void markDestroyed(SceneObject& object);
  void removeObject(SceneObject& object);
  void forgetAllMoved();
  void flushDestroyed();
  void unloadScene();
  void buildScene(int index);

  // Frame phases.
  void runFirstFrameSteps();
  void runFixedStep();
  template <class Step>
  void forEachRunning(Component::StepHook hook, Step step);
  void compactRunning();

  // Routines.
  void startRoutine(Component& owner, Routine routine);
  void stopRoutines(Component& owner);
  void resumeRoutine(RoutineEntry& entry);
  void resumeDue(bool fixedPhase);
  void fileWait(RoutineEntry& entry);

  std::vector<SceneInfo> scenes_;
  int currentScene_ = -1;
  int pendingScene_ = -1;
  bool building_ = false;
  int walking_ = 0; // activation or deactivation walks under way

  std::vector<std::unique_ptr<SceneObject>> roots_;
  std::vector<Ref<SceneObject>> destroyQueue_;
  std::vector<Ref<Component>> pendingStarts_;
  std::array<std::vector<Component*>, Component::kStepHooks> running_;
  bool runningHasGaps_ = false;
  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  bool routinesHaveGaps_ = false;
  std::vector<SystemSlot> systems_;
  std::vector<std::pair<std::type_index, Ref<Component>>> singletons_;

  FrameClock clock_;
  double frameDelta_ = 0;
  bool inFixedStep_ = false;
  std::uint64_t frame_ = 0;
  std::uint64_t structureVersion_ = 0;
  std::vector<SceneObject*> moved_;
  // Tag searches answered since the structure last changed: the cars ask for "Player" every step.
  mutable std::vector<std::pair<std::string, SceneObject*>> tagFinds_;
  mutable std::uint64_t tagFindsVersion_ = 0;
  std::uint64_t fixedSteps_ = 0;
  int targetFrameRate_ = 60;
  bool headless_ = true;
  bool quitRequested_ = false;
  std::function<void()> onQuit_;
  InputLatchHook inputLatchHook_;

  Log log_;
  Random random_;
  InputState input_;
  KeyValueStore* store_;
};

} // namespace rb::engine
