#pragma once

#include "platform/engine/routine.h"
#include "platform/engine/tracked.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace rb::engine {

class Collider;
class SceneObject;
class Transform;
class World;

// Maps the originals of a copied object tree to their copies, so that references inside the copy
// can be pointed at the copies.
class RefRemap {
public:
  void add(const Tracked* original, Tracked* copy) { map_[original] = copy; }
  template <class T>
  void operator()(Ref<T>& ref) const {
    T* p = ref.get();
    if (!p) return;
    auto it = map_.find(static_cast<const Tracked*>(p));
    if (it != map_.end()) ref = Ref<T>(static_cast<T*>(it->second));
  }

private:
  // Looked up by key only, never iterated, so its order cannot leak into the game.
  std::unordered_map<const Tracked*, Tracked*> map_;
};

// Base of every piece of game behaviour. The engine calls the steps below only while the
// component's scene object is active in the hierarchy and not destroyed, on the main thread, one
// after another. Inside any step a component may create, activate, deactivate or destroy objects;
// activation steps run at once, destruction waits for the end of the frame.
class Component : public Tracked {
public:
  Component() = default;
  ~Component() override = default;

  SceneObject& object() const { return *object_; }
  Transform& transform() const;
  World& world() const;

  // A disabled component on an active object is created but gets no other steps until enabled.
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);

  bool isCreated() const { return created_; }
  bool isActive() const { return active_; } // between its activation and deactivation steps
  bool hasStarted() const { return started_; }

  // Runs `routine` at once up to its first wait; it then belongs to this component and ends with
  // its object's deactivation or destruction, or with stopAllRoutines().
  void startRoutine(Routine routine);
  void stopAllRoutines();

  // A copy of this component's configuration for instantiating; the copy has no lifecycle state.
  // Components that can be part of an instantiated template override this with `return cloneAs(*this);`.
  virtual std::unique_ptr<Component> clone() const;
  // Points every reference field at the copies of the objects it named, after a copy.
  virtual void remapRefs(const RefRemap&) {}

protected:
  Component(const Component& o) : Tracked(), enabled_(o.enabled_) {}
  Component& operator=(const Component&) = delete;

  template <class T>
  static std::unique_ptr<Component> cloneAs(const T& self) {
    return std::make_unique<T>(self);
  }

  // Creation step: once, when the object is first active in the hierarchy.
  virtual void onCreate() {}
  // Activation step: after creation and at every later activation in the hierarchy.
  virtual void onActivate() {}
  // Deactivation step: at every deactivation, and before destruction of an active object.
  virtual void onDeactivate() {}
  // First-frame step: once, at the start of the first frame at which the component is active.
  virtual void onFirstFrame() {}
  // Fixed step: every 0.02 s of game time, before the physics step.
  virtual void onFixedStep() { idleSteps_ |= 1u << kFixedStepHook; }
  // Per-frame and late per-frame steps; only after the first-frame step.
  virtual void onFrame() { idleSteps_ |= 1u << kFrameHook; }
  virtual void onLateFrame() { idleSteps_ |= 1u << kLateFrameHook; }
  // A collider entered a trigger collider on this object; once per entry.
  virtual void onTriggerEnter(Collider&) {}
  // Immediate-mode GUI pass; only when something is drawn.
  virtual void onGui() { idleSteps_ |= 1u << kGuiHook; }
  // Destruction step: when the object is removed, for a component that was created.
  virtual void onDestroy() {}

private:
  friend class SceneObject;
  friend class World;

  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool active_ = false;
  bool started_ = false;
  bool pendingStart_ = false;
  // The hooks called at every step, each with its own list in the world of the started, active
  // components that take it. A hook that the component's class leaves as it is marks itself idle
  // when first reached and leaves its list (so an override never calls it): most components
  // (colliders, renderers, UI parts) take none, and a level holds hundreds of them.
  enum StepHook : std::uint8_t { kFixedStepHook, kFrameHook, kLateFrameHook, kGuiHook, kStepHooks };
  bool running_ = false;
  std::uint8_t idleSteps_ = 0;                                    // a bit per StepHook
  std::array<std::int32_t, kStepHooks> runIndex_{-1, -1, -1, -1}; // slot in each hook's list
  std::int32_t routineCount_ = 0;
};

} // namespace rb::engine
