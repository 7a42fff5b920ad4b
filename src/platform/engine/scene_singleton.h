#pragma once

#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

#include <typeinfo>

namespace rb::engine {

// A scene singleton: the first instance is recorded and kept across scene reloads; the copy that
// each reload brings destroys its own object in its creation step.
template <class T>
class SceneSingleton : public Component {
public:
  // The recorded instance; when none is recorded, the first T in the loaded scene becomes it.
  // Never creates one: null when the scene holds none.
  static T* Instance(World& world) {
    if (Component* recorded = m_instance(world).get()) return static_cast<T*>(recorded);
    T* found = world.findComponent<T>();
    if (!found) return nullptr;
    m_instance(world) = found;
    world.keepAlive(found->object());
    return found;
  }

protected:
  // The recorded instance belongs to its world, and reads empty once its object is gone. Look it up
  // again after anything that may run steps: a new kind's slot can move the others.
  static Ref<Component>& m_instance(World& world) { return world.singletonSlot(typeid(T)); }

  void onCreate() override { claimOrLeave(); }

  // Records this one as the instance when there is none yet (true), or destroys its object when
  // another is recorded.
  bool claimOrLeave() {
    Component* recorded = m_instance(world()).get();
    if (!recorded) {
      m_instance(world()) = static_cast<T*>(this);
      world().keepAlive(object());
      return true;
    }
    if (recorded != this) world().destroy(object());
    return false;
  }
};

} // namespace rb::engine
