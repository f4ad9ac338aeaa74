// Resumable routines on C++20 coroutines. A routine runs at once up to its first wait, then the
// engine resumes it when the wait has passed in game time (frozen time freezes it), once per
// frame at most. It ends with its owner component.
//
//   Routine CoreGame::LoadScene(std::string name) {
//     co_await waitSeconds(0.1f);
//     ...
//   }
#pragma once

#include <coroutine>
#include <utility>

namespace fb {

class Routine {
 public:
  struct promise_type {
    float wait = 0;  // seconds of game time still to wait before the next resume
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() {}
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() { destroy(); }

  bool done() const { return !handle_ || handle_.done(); }
  float& wait() { return handle_.promise().wait; }
  void resume() { handle_.resume(); }

 private:
  void destroy() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = seconds; }
  void await_resume() const noexcept {}
};

// co_await waitSeconds(0) resumes on the next frame, even while game time is frozen.
inline WaitSeconds waitSeconds(float s) { return {s}; }
inline WaitSeconds nextFrame() { return {0.0f}; }

}  // namespace fb
