#pragma once

#include "platform/engine/component.h"
#include "platform/engine/tracked.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace rb::engine {

using UiListenerId = std::uint64_t;

// The listeners of a control's event, called in the order they were added.
// Persistent listeners name a target component and belong to the control's configuration: a copy
// of the control keeps them, and remapRefs points them at the copied target when the target was
// copied along. A persistent listener whose target is gone is skipped. Runtime listeners belong to
// this instance only and are not copied.
template <class... Args>
class BasicUiEvent {
public:
  BasicUiEvent() = default;
  BasicUiEvent(const BasicUiEvent& other) : nextId_(other.nextId_) { copyPersistentFrom(other); }
  BasicUiEvent& operator=(const BasicUiEvent& other) {
    if (this != &other) {
      listeners_.clear();
      nextId_ = other.nextId_;
      copyPersistentFrom(other);
    }
    return *this;
  }
  ~BasicUiEvent() = default;

  // `f` is called as f(target, args...) when it takes the event's arguments, else as f(target).
  template <class C, class F>
  UiListenerId add(C& target, F f) {
    static_assert(std::is_base_of_v<Component, C>, "a persistent listener's target is a component");
    static_assert(std::is_invocable_v<const F&, C&, Args...> || std::is_invocable_v<const F&, C&>,
                  "the listener cannot be called with its target");
    auto l = std::make_shared<Listener>();
    l->id = nextId_++;
    l->persistent = true;
    l->target = Ref<Component>(static_cast<Component*>(&target));
    l->persistentCall = [f = std::move(f)](Component& t, Args... args) {
      C& c = static_cast<C&>(t);
      if constexpr (std::is_invocable_v<const F&, C&, Args...>) {
        std::invoke(f, c, args...);
      } else {
        ((void)args, ...);
        std::invoke(f, c);
      }
    };
    listeners_.push_back(std::move(l));
    return listeners_.back()->id;
  }

  // `f` takes the event's arguments or none.
  template <class F>
  UiListenerId addRuntime(F f) {
    static_assert(std::is_invocable_v<const F&, Args...> || std::is_invocable_v<const F&>,
                  "the listener cannot be called with the event's arguments");
    auto l = std::make_shared<Listener>();
    l->id = nextId_++;
    if constexpr (std::is_invocable_v<const F&, Args...>) {
      l->runtimeCall = std::move(f);
    } else {
      l->runtimeCall = [f = std::move(f)](Args... args) {
        ((void)args, ...);
        f();
      };
    }
    listeners_.push_back(std::move(l));
    return listeners_.back()->id;
  }

  void remove(UiListenerId id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
      if ((*it)->id == id) {
        (*it)->removed = true; // an invoke under way skips it too
        listeners_.erase(it);
        return;
      }
    }
  }
  void removeAllRuntime() {
    std::erase_if(listeners_, [](const std::shared_ptr<Listener>& l) {
      if (!l->persistent) l->removed = true;
      return !l->persistent;
    });
  }

  std::size_t persistentCount() const { return count(true); }
  std::size_t runtimeCount() const { return count(false); }

  // Listeners added meanwhile wait for the next invoke; removed ones that have not run yet are
  // skipped. Works on a snapshot so that a listener may even destroy this event's owner.
  void invoke(Args... args) const {
    auto snapshot = listeners_;
    for (const auto& l : snapshot) {
      if (l->removed) continue;
      if (l->persistent) {
        if (Component* t = l->target.get()) l->persistentCall(*t, args...);
      } else {
        l->runtimeCall(args...);
      }
    }
  }

  void remapRefs(const RefRemap& remap) {
    for (auto& l : listeners_) {
      if (l->persistent) remap(l->target);
    }
  }

private:
  struct Listener {
    UiListenerId id = 0;
    bool persistent = false;
    bool removed = false;
    Ref<Component> target;
    std::function<void(Component&, Args...)> persistentCall;
    std::function<void(Args...)> runtimeCall;
  };

  void copyPersistentFrom(const BasicUiEvent& other) {
    for (const auto& l : other.listeners_) {
      if (l->persistent) listeners_.push_back(std::make_shared<Listener>(*l));
    }
  }
  std::size_t count(bool persistent) const {
    std::size_t n = 0;
    for (const auto& l : listeners_) n += l->persistent == persistent ? 1 : 0;
    return n;
  }

  std::vector<std::shared_ptr<Listener>> listeners_;
  UiListenerId nextId_ = 1;
};

using UiEvent = BasicUiEvent<>;
template <class T>
using UiEventOf = BasicUiEvent<T>;

} // namespace rb::engine
