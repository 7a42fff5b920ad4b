#pragma once

#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace rb::Quorvo::Widget {

// The widget package's own scene singleton, so that it needs nothing of the game: the first
// instance is recorded and kept across scene reloads, and a later copy destroys its own object
// in its creation step. Unlike the game's singleton it writes nothing to the log.
template <class T>
class wSingleton : public engine::Component {
public:
  // The recorded instance; when none is recorded, the first T in the loaded scene becomes it.
  // Never creates one: null when the scene holds none.
  static T* Instance(engine::World& world) {
    if (!m_instance) {
      T* found = world.findComponent<T>();
      if (!found) return nullptr;
      m_instance = found;
      world.keepAlive(found->object());
    }
    return m_instance.get();
  }

protected:
  // A reference that reads empty once its object is gone, so that a world that ends leaves
  // nothing behind for the next one.
  static inline engine::Ref<T> m_instance;

  void onCreate() override {
    if (!m_instance) {
      m_instance = static_cast<T*>(this);
      world().keepAlive(object());
    } else if (m_instance.get() != static_cast<T*>(this)) {
      world().destroy(object());
    }
  }
};

} // namespace rb::Quorvo::Widget
