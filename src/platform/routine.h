#pragma once
// Routines: C++20 coroutines resumed by the frame loop.
//
//   eng::Routine Blink(GameObject* o) {
//     for (;;) { o->SetActive(!o->activeSelf()); co_await eng::Wait(0.5f); }
//   }
//   StartRoutine(obj, Blink(obj));
//
// A routine started on an object ends when the object is destroyed and pauses (its timers too)
// while the object is inactive in the hierarchy. Routines on the application runner
// (StartRoutine(nullptr, ...)) outlive every object. A started routine runs at once up to its
// first wait, like a call. A routine may co_await another Routine (runs it as a nested step) or a
// RoutineHandle of a routine started elsewhere (waits for it to end; it goes on in the frame the
// other one ends in).
//
// Write routines as member or free functions taking what they need by value: a capturing lambda
// that is a temporary dies before its routine does.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/object.h"

namespace eng {

class RoutineRunner;

enum class WaitKind { None, Seconds, Realtime, Frame, FixedStep, Until, Routine };

struct RoutineState;  // the runner's record of one started routine

class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    std::coroutine_handle<> continuation;  // the routine that awaits this one as a nested step
    std::exception_ptr error;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle release() { return std::exchange(h_, {}); }
  bool valid() const { return static_cast<bool>(h_); }

  // co_await on a Routine runs it as a nested step of the current routine.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume();

 private:
  Handle h_;
};

struct RoutineState {
  Routine::Handle top;
  std::coroutine_handle<> resume_at;  // innermost suspended coroutine
  Ref<GameObject> owner;
  bool has_owner = false;
  Ref<Component> owner_component;
  bool has_owner_component = false;
  bool done = false;
  bool stopped = false;
  bool running = false;  // inside resume(): its frame must not be destroyed now
  WaitKind wait = WaitKind::None;
  double remaining = 0;  // Seconds/Realtime
  int since_frame = 0;   // never resume in the frame the wait began
  std::function<bool()> until;
  std::shared_ptr<RoutineState> awaited;  // WaitKind::Routine
  std::string name;
};

// Handle to a started routine; co_await it to wait for its end.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<RoutineState> s) : s_(std::move(s)) {}
  bool running() const { return s_ && !s_->done; }
  explicit operator bool() const { return static_cast<bool>(s_); }
  const std::shared_ptr<RoutineState>& state() const { return s_; }
  bool await_ready() const noexcept { return !running(); }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}

 private:
  std::shared_ptr<RoutineState> s_;
};

// ---- awaitables ----
struct Wait {  // seconds of scaled time (time scale 0 holds it); Wait(0) is the next frame
  double seconds;
  explicit Wait(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
struct WaitRealtime {  // seconds of unscaled time
  double seconds;
  explicit WaitRealtime(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
struct NextFixedStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
struct Until {  // checked once per frame from the next frame on
  std::function<bool()> pred;
  explicit Until(std::function<bool()> p) : pred(std::move(p)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

class RoutineRunner {
 public:
  RoutineRunner() = default;
  ~RoutineRunner();
  // owner == nullptr: the application-wide runner.
  RoutineHandle Start(GameObject* owner, Routine r, std::string name = {});
  RoutineHandle Start(Component* owner, Routine r, std::string name = {});
  void Stop(const RoutineHandle& h);
  void StopAll(const GameObject* owner);
  void StopAll(const Component* owner);
  void StopEverything();

  // Called by the frame loop.
  void ResumeFrame(float dt, float unscaled_dt, int frame);
  void ResumeFixedStep();
  void Reap();  // drop routines whose owner is gone
  size_t count() const { return routines_.size(); }

 private:
  RoutineHandle Launch(std::shared_ptr<RoutineState> st, Routine r);
  void Resume(RoutineState& st);
  void Finish(RoutineState& st);
  bool OwnerGone(const RoutineState& st) const;
  bool OwnerPaused(const RoutineState& st) const;
  std::vector<std::shared_ptr<RoutineState>> routines_;
};

// Shorthands on the running engine.
RoutineHandle StartRoutine(GameObject* owner, Routine r, std::string name = {});
RoutineHandle StartRoutine(Component* owner, Routine r, std::string name = {});
void StopRoutine(const RoutineHandle& h);
void StopAllRoutines(const GameObject* owner);

}  // namespace eng
