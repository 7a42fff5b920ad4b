#pragma once

#include "platform/engine/scene_singleton.h"

namespace rb {

// The game's scene singleton, which says in the log when its instance is made.
template <class T>
class Singleton : public engine::SceneSingleton<T> {
protected:
  void onCreate() override {
    if (this->claimOrLeave()) this->world().log().info("Singelton Created...");
  }
};

} // namespace rb
