#include "platform/routine.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/log.h"

namespace eng {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  auto& p = h.promise();
  if (p.continuation) {
    if (p.state) p.state->resume_at = p.continuation;
    return p.continuation;
  }
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  auto& child = h_.promise();
  child.state = parent.promise().state;
  child.continuation = parent;
  if (child.state) child.state->resume_at = h_;
  return h_;
}

void Routine::await_resume() {
  if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
}

namespace {
RoutineState* StateOf(Routine::Handle h) { return h.promise().state; }
int FrameNow() { return Engine::Exists() ? Engine::Get().time().frameCount : 0; }
void Arm(Routine::Handle h, WaitKind k) {
  if (auto* s = StateOf(h)) {
    s->wait = k;
    s->resume_at = h;
    s->since_frame = FrameNow();
  }
}
}  // namespace

void RoutineHandle::await_suspend(Routine::Handle h) noexcept {
  Arm(h, WaitKind::Routine);
  if (auto* st = StateOf(h)) st->awaited = s_;
}
void Wait::await_suspend(Routine::Handle h) const noexcept {
  Arm(h, WaitKind::Seconds);
  if (auto* s = StateOf(h)) s->remaining = seconds;
}
void WaitRealtime::await_suspend(Routine::Handle h) const noexcept {
  Arm(h, WaitKind::Realtime);
  if (auto* s = StateOf(h)) s->remaining = seconds;
}
void NextFrame::await_suspend(Routine::Handle h) const noexcept { Arm(h, WaitKind::Frame); }
void NextFixedStep::await_suspend(Routine::Handle h) const noexcept { Arm(h, WaitKind::FixedStep); }
void Until::await_suspend(Routine::Handle h) noexcept {
  Arm(h, WaitKind::Until);
  if (auto* s = StateOf(h)) s->until = std::move(pred);
}

RoutineRunner::~RoutineRunner() { StopEverything(); }

RoutineHandle RoutineRunner::Start(GameObject* owner, Routine r, std::string name) {
  auto st = std::make_shared<RoutineState>();
  st->has_owner = owner != nullptr;
  st->owner = owner;
  st->name = std::move(name);
  return Launch(std::move(st), std::move(r));
}

RoutineHandle RoutineRunner::Start(Component* owner, Routine r, std::string name) {
  auto st = std::make_shared<RoutineState>();
  if (owner) {
    st->has_owner = true;
    st->owner = owner->gameObject();
    st->has_owner_component = true;
    st->owner_component = owner;
  }
  st->name = std::move(name);
  return Launch(std::move(st), std::move(r));
}

RoutineHandle RoutineRunner::Launch(std::shared_ptr<RoutineState> st, Routine r) {
  if (!r.valid()) {
    st->done = true;
    return RoutineHandle(st);
  }
  st->top = r.release();
  st->top.promise().state = st.get();
  st->resume_at = st->top;
  routines_.push_back(st);
  // A started routine runs at once up to its first wait.
  Resume(*st);
  return RoutineHandle(st);
}

void RoutineRunner::Resume(RoutineState& st) {
  st.wait = WaitKind::None;
  st.until = nullptr;
  st.awaited.reset();
  auto h = st.resume_at;
  st.running = true;
  h.resume();
  st.running = false;
  if (st.stopped) {
    if (st.top) {
      st.top.destroy();
      st.top = {};
    }
  } else if (st.top.done()) {
    Finish(st);
  }
}

void RoutineRunner::Finish(RoutineState& st) {
  if (st.done) return;
  st.done = true;
  if (st.top) {
    if (auto err = st.top.promise().error) {
      try {
        std::rethrow_exception(err);
      } catch (const std::exception& e) {
        Log::Exception(std::string("routine ") + st.name + " failed: " + e.what());
      } catch (...) {
        Log::Exception("routine " + st.name + " failed");
      }
    }
    st.top.destroy();
    st.top = {};
  }
}

void RoutineRunner::Stop(const RoutineHandle& h) {
  if (!h.state()) return;
  auto& st = *h.state();
  if (st.done) return;
  st.stopped = true;
  st.done = true;
  if (st.top) {
    // Destroying a suspended frame is safe, but not the frame that is running right now.
    if (!st.running) {
      st.top.destroy();
      st.top = {};
    }
  }
}

void RoutineRunner::StopAll(const GameObject* owner) {
  for (auto& st : routines_)
    if (st->has_owner && st->owner.get() == owner) Stop(RoutineHandle(st));
}

void RoutineRunner::StopAll(const Component* owner) {
  for (auto& st : routines_)
    if (st->has_owner_component && st->owner_component.get() == owner) Stop(RoutineHandle(st));
}

void RoutineRunner::StopEverything() {
  for (auto& st : routines_) {
    st->done = true;
    if (st->top) {
      st->top.destroy();
      st->top = {};
    }
  }
  routines_.clear();
}

bool RoutineRunner::OwnerGone(const RoutineState& st) const {
  if (st.has_owner && !st.owner) return true;
  if (st.has_owner_component && !st.owner_component) return true;
  return false;
}

bool RoutineRunner::OwnerPaused(const RoutineState& st) const {
  if (!st.has_owner) return false;
  GameObject* o = st.owner.get();
  if (!o || !o->activeInHierarchy()) return true;
  if (st.has_owner_component) {
    Component* c = st.owner_component.get();
    // A disabled behaviour's routines keep running, as the game expects; only the object's
    // activation pauses them.
    (void)c;
  }
  return false;
}

void RoutineRunner::ResumeFrame(float dt, float unscaled_dt, int frame) {
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    auto st = routines_[i];  // keep alive while resuming
    if (st->done) continue;
    if (OwnerGone(*st)) {
      Stop(RoutineHandle(st));
      continue;
    }
    if (OwnerPaused(*st)) continue;
    bool ready = false;
    switch (st->wait) {
      case WaitKind::Seconds:
        st->remaining -= dt;
        ready = st->remaining <= 1e-9 && frame > st->since_frame;
        break;
      case WaitKind::Realtime:
        st->remaining -= unscaled_dt;
        ready = st->remaining <= 1e-9 && frame > st->since_frame;
        break;
      case WaitKind::Frame: ready = frame > st->since_frame; break;
      case WaitKind::Until:
        if (frame > st->since_frame) {
          try {
            ready = !st->until || st->until();
          } catch (const std::exception& e) {
            Log::Exception(std::string("routine ") + st->name + " condition failed: " + e.what());
            Stop(RoutineHandle(st));
            continue;
          }
        }
        break;
      case WaitKind::Routine: ready = !st->awaited || st->awaited->done; break;
      case WaitKind::FixedStep:
      case WaitKind::None: break;
    }
    if (ready) Resume(*st);
  }
  Reap();
}

void RoutineRunner::ResumeFixedStep() {
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    auto st = routines_[i];
    if (st->done || st->wait != WaitKind::FixedStep) continue;
    if (OwnerGone(*st)) {
      Stop(RoutineHandle(st));
      continue;
    }
    if (OwnerPaused(*st)) continue;
    Resume(*st);
  }
}

void RoutineRunner::Reap() {
  for (auto& st : routines_) {
    if (!st->done && OwnerGone(*st)) {
      st->done = true;
      st->stopped = true;
    }
    if (st->done && st->top) {
      st->top.destroy();
      st->top = {};
    }
  }
  std::erase_if(routines_, [](const auto& st) { return st->done; });
}

RoutineHandle StartRoutine(GameObject* owner, Routine r, std::string name) {
  return Engine::Get().routines().Start(owner, std::move(r), std::move(name));
}
RoutineHandle StartRoutine(Component* owner, Routine r, std::string name) {
  return Engine::Get().routines().Start(owner, std::move(r), std::move(name));
}
void StopRoutine(const RoutineHandle& h) { Engine::Get().routines().Stop(h); }
void StopAllRoutines(const GameObject* owner) { Engine::Get().routines().StopAll(owner); }

}  // namespace eng
