#include "platform/engine/scene_object.h"

#include "platform/engine/world.h"

#include <cstdlib>

namespace rb::engine {

SceneObject::SceneObject(World& world, std::string name) : world_(&world), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() {
  if (transform_.noted_) world_->forgetMoved(*this);
}

void SceneObject::setLayer(int layer) { layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_) {
    if (!o->activeSelf_) return false;
  }
  return true;
}

void SceneObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  if (activating_ > 0 || deactivating_ > 0) {
    // Flipping an object while its own activation walk is under way would leave its components
    // half activated.
    world_->log().error("setActive on '" + name_ + "' while it is being activated or deactivated");
#ifndef NDEBUG
    std::abort();
#endif
    return;
  }
  bool was = activeInHierarchy();
  activeSelf_ = active;
  world_->noteStructureChange();
  propagateChange(was);
}

void SceneObject::propagateChange(bool wasActiveInHierarchy) {
  bool now = activeInHierarchy();
  if (!live_ || destroyed_ || wasActiveInHierarchy == now) return;
  if (now) {
    world_->propagateActivation(*this);
  } else {
    world_->propagateDeactivation(*this);
  }
}

SceneObject* SceneObject::root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

SceneObject* SceneObject::findChild(std::string_view path) const {
  const SceneObject* at = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (const auto& ch : at->children_) {
      if (ch->name_ == part && !ch->destroyed_) {
        next = ch.get();
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<SceneObject*>(at);
}

std::size_t SceneObject::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : world_->roots_;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == this) return i;
  }
  return 0;
}

void SceneObject::setParent(SceneObject* parent, bool keepWorldPose) {
  if (parent == parent_) return;
  for (SceneObject* p = parent; p; p = p->parent_) {
    if (p == this) {
      world_->log().error("cannot put '" + name_ + "' under its own descendant");
      return;
    }
  }
  Vec3 pos = transform_.position();
  Quat rot = transform_.rotation();
  bool was = activeInHierarchy();
  world_->noteStructureChange();

  auto& from = parent_ ? parent_->children_ : world_->roots_;
  std::unique_ptr<SceneObject> self;
  for (auto it = from.begin(); it != from.end(); ++it) {
    if (it->get() == this) {
      self = std::move(*it);
      from.erase(it);
      break;
    }
  }
  assert(self && "object missing from its parent's children");
  parent_ = parent;
  auto& to = parent_ ? parent_->children_ : world_->roots_;
  to.push_back(std::move(self));
  if (keepWorldPose) {
    transform_.setPosition(pos);
    transform_.setRotation(rot);
  }
  transform_.touched(); // a new place in the tree moves it even where its local pose stays

  bool parentLive = parent_ ? parent_->live_ : !world_->building_;
  if (!live_ && parentLive) {
    world_->goLive(*this);
    return;
  }
  // Inside a walk the flags run ahead of the components, so the moved subtree is brought up to
  // date whatever the flags said before; the walk it left no longer visits it.
  if (world_->walking_ > 0) {
    world_->catchUp(*this);
  } else {
    propagateChange(was);
  }
}

void SceneObject::setTag(std::string tag) {
  tag_ = std::move(tag);
  world_->noteStructureChange(); // the world's answers to tag searches are kept until the scene changes
}

void SceneObject::attachComponent(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.object_ = this;
  world_->noteStructureChange();
  components_.push_back(std::move(component));
  lookups_.clear();
  if (live_ && !destroyed_ && activeInHierarchy()) world_->activateComponent(c);
}

} // namespace rb::engine
