#pragma once

#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace rb::engine {

// A scene singleton: the first instance is recorded and kept across scene reloads; the copy that
// each reload brings destroys its own object in its creation step.
template <class T>
class SceneSingleton : public Component {
public:
  // The recorded instance; when none is recorded, the first T in the loaded scene becomes it.
  // Never creates one: null when the scene holds none.
  static T* Instance(World& world) {
    if (!m_instance) {
      T* found = world.findComponent<T>();
      if (!found) return nullptr;
      m_instance = found;
      world.keepAlive(found->object());
    }
    return m_instance.get();
  }

protected:
  // The recorded instance is a reference that reads empty once its object is gone, so a world that
  // ends (a test, a restart) leaves nothing behind for the next one.
  static inline Ref<T> m_instance;

  void onCreate() override { claimOrLeave(); }

  // Records this one as the instance when there is none yet (true), or destroys its object when
  // another is recorded.
  bool claimOrLeave() {
    if (!m_instance) {
      m_instance = static_cast<T*>(this);
      world().keepAlive(object());
      return true;
    }
    if (m_instance.get() != static_cast<T*>(this)) world().destroy(object());
    return false;
  }
};

} // namespace rb::engine
