// Timed routines: C++20 coroutines owned by a behaviour. Starting one runs its first segment at
// once; `co_await Wait(s)` hands control back to the frame loop for s seconds of scaled time
// (0, or less than a frame, means "until the next frame"). Take routine parameters by value:
// the routine outlives the call that started it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "core/Coroutine.h"

namespace slap {

class Behaviour;

class Routine {
 public:
  struct promise_type {
    double resumeAt = 0;
    uint64_t minFrame = 0;
    Behaviour* owner = nullptr;
    std::string fault;  // set when a segment stopped on a missing object

    Routine get_return_object() {
      return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

// Suspends the routine for `seconds` of scaled time, and always at least until the next frame.
struct Wait {
  double seconds = 0;
  explicit Wait(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Until the next frame.
inline Wait NextFrame() {
  return Wait(0);
}

}  // namespace slap
