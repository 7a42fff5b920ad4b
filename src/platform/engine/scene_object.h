#pragma once

#include "platform/engine/component.h"
#include "platform/engine/transform.h"

#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace rb::engine {

class World;

// A node of the scene: name, tag, layer, own active flag, ordered children, a transform and
// components. It is active in the hierarchy when it and all its ancestors are active.
class SceneObject : public Tracked {
public:
  SceneObject(World& world, std::string name);
  ~SceneObject() override;
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  World& world() const { return *world_; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag);
  bool hasTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  // Runs the activation or deactivation steps of every object whose state in the hierarchy changes.
  void setActive(bool active);

  bool isDestroyed() const { return destroyed_; }
  bool isKeptAlive() const { return keepAlive_; }

  SceneObject* parent() const { return parent_; }
  SceneObject* root();
  std::size_t childCount() const { return children_.size(); }
  SceneObject& child(std::size_t index) const {
    assert(index < children_.size());
    return *children_[index];
  }
  SceneObject* childAt(std::size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
  // A direct child by name, or a path of names separated by '/'.
  SceneObject* findChild(std::string_view path) const;
  std::size_t siblingIndex() const;
  // Moves the object under `parent` (nullptr: to the top of the scene), keeping its world pose.
  void setParent(SceneObject* parent, bool keepWorldPose = true);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    attachComponent(std::move(owned));
    return ref;
  }
  template <class T>
  T* getComponent() const {
    // Components only ever join an object, so a lookup's answer holds until the next one joins;
    // the simulation asks the same few questions of the same objects every step.
    const std::type_info* type = &typeid(T);
    for (const Lookup& l : lookups_) {
      if (l.type == type) return static_cast<T*>(l.found);
    }
    T* found = nullptr;
    for (const auto& c : components_) {
      if ((found = dynamic_cast<T*>(c.get()))) break;
    }
    lookups_.push_back({type, found});
    return found;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  // Depth-first, this object first.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (const auto& ch : children_) {
      if (!includeInactive && !ch->activeSelf()) continue;
      if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  T* getComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_) {
      if (T* t = o->getComponent<T>()) return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
  friend class World;
  friend class Component;
  void attachComponent(std::unique_ptr<Component> component);
  // Runs the activation or deactivation walk if the object's state in the hierarchy changed.
  void propagateChange(bool wasActiveInHierarchy);

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroyed_ = false;
  bool keepAlive_ = false;
  bool live_ = false;          // part of the running scene (not being built or copied)
  int activating_ = 0;         // inside its own activation walk
  int deactivating_ = 0;       // inside its own deactivation walk
  std::uint64_t orderKey_ = 0; // position in scene order, refreshed when first-frame steps are sorted
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  struct Lookup {
    const std::type_info* type;
    void* found;
  };
  mutable std::vector<Lookup> lookups_;
  Transform transform_;
};

} // namespace rb::engine
