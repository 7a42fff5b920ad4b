#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace rb::engine {

// What a suspended routine waits for.
enum class WaitKind { None, Seconds, Frame, FixedStep };

// A waiting routine: a C++20 coroutine that belongs to the component that starts it.
// Write one as a member function returning `Routine` and `co_await` one of the waits below.
// Creating it runs nothing; `Component::startRoutine` runs it at once up to its first wait.
class Routine {
public:
  struct promise_type {
    WaitKind waitKind = WaitKind::None;
    double waitSeconds = 0;
    std::exception_ptr failure;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { failure = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  Handle release() { return std::exchange(handle_, {}); }

private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

namespace detail {
struct WaitAwaiter {
  WaitKind kind;
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().waitKind = kind;
    h.promise().waitSeconds = seconds;
  }
  void await_resume() const noexcept {}
};
} // namespace detail

// Resumes once `seconds` of game time have passed, after the per-frame steps of that frame.
inline detail::WaitAwaiter waitSeconds(double seconds) { return {WaitKind::Seconds, seconds}; }
// Resumes in the next frame, after its per-frame steps.
inline detail::WaitAwaiter waitFrame() { return {WaitKind::Frame, 0}; }
// Resumes after the next fixed step (after its physics step and trigger events).
inline detail::WaitAwaiter waitFixedStep() { return {WaitKind::FixedStep, 0}; }

} // namespace rb::engine
