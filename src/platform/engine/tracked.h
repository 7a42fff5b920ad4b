#pragma once

#include <cassert>
#include <memory>

namespace rb::engine {

// Base of everything a reference may point at (scene objects, components). A `Ref` to it reads
// empty once the thing is gone, so a stale reference is a visible null, never a dangling pointer.
class Tracked {
public:
  Tracked() : token_(std::make_shared<char>()) {}
  // A copy is a new thing: references to the original do not follow it.
  Tracked(const Tracked&) : Tracked() {}
  Tracked& operator=(const Tracked&) { return *this; }
  virtual ~Tracked() = default;

  std::weak_ptr<char> token() const { return token_; }

private:
  std::shared_ptr<char> token_;
};

template <class T>
class Ref {
public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p) {
    if (p) token_ = static_cast<const Tracked*>(p)->token();
  }
  Ref(T& p) : Ref(&p) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const { return token_.expired() ? nullptr : ptr_; }
  T* operator->() const {
    T* p = get();
    assert(p && "dereferenced an empty reference");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
  T* ptr_ = nullptr;
  std::weak_ptr<char> token_;
};

} // namespace rb::engine
