#pragma once
// Timed sequences as C++20 coroutines. A component starts one with startRoutine(); it runs in
// steps, each ending at a co_await:
//
//   gp::Routine Loader::loadNextLevel() {
//     co_await gp::Wait(0.5f);          // game time: waits while the time scale is 0
//     progress->setActive(true);
//     co_await gp::WaitRealtime(1.0f);  // unscaled time
//     co_await gp::NextFrame();
//   }
//
// The engine resumes due routines once a frame after update. Disabling the component, hiding or
// destroying its object stops its routines.
#include <coroutine>
#include <exception>
#include <utility>

namespace gp {

class Routine {
 public:
  struct promise_type {
    enum class WaitKind { Frame, Game, Real };
    WaitKind kind = WaitKind::Frame;
    double seconds = 0;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  bool valid() const { return bool(h_); }
  bool done() const { return !h_ || h_.done(); }
  Handle handle() const { return h_; }
  void reset() {
    if (h_) h_.destroy();
    h_ = {};
  }

 private:
  Handle h_;
};

namespace detail {
struct WaitAwaiter {
  Routine::promise_type::WaitKind kind;
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().kind = kind;
    h.promise().seconds = seconds;
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Waits `s` seconds of game time.
inline detail::WaitAwaiter Wait(double s) { return {Routine::promise_type::WaitKind::Game, s}; }
// Waits `s` seconds of unscaled time.
inline detail::WaitAwaiter WaitRealtime(double s) { return {Routine::promise_type::WaitKind::Real, s}; }
// Waits until the next frame.
inline detail::WaitAwaiter NextFrame() { return {Routine::promise_type::WaitKind::Frame, 0}; }

}  // namespace gp
