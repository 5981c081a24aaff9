#include "platform/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/camera.h"
#include "platform/colorable.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object.h"

namespace eng {

namespace detail {

// Times closer than this count as equal (a microsecond: far below a frame, far above the
// rounding of summed frame times).
constexpr double kEps = 1e-6;

// Callbacks running right now: while any does, no tween lets go of its children or callbacks.
int g_callback_depth = 0;
struct InCallback {
  InCallback() { ++g_callback_depth; }
  ~InCallback() { --g_callback_depth; }
};

struct Callbacks {
  std::function<void()> start, update, step, complete, kill;
};

// One tween's clock and state. Its value as a function of its own elapsed time is given by
// Apply(); GoTo() moves the clock (either way, for sequences) and fires what it passes.
class TweenCore {
 public:
  virtual ~TweenCore() = default;

  // ---- settings ----
  double duration = 0;  // one loop
  double delay = 0;
  int loops = 1;  // -1: for ever
  LoopType loopType = LoopType::Restart;
  Ease ease = kDefaultEase;
  bool independent = false;

  // ---- state ----
  double elapsed = -1;  // delay included; below 0: never advanced (or rewound)
  bool started = false;
  bool paused = false;
  bool dead = false;
  bool nested = false;

  // ---- what it drives ----
  const void* targetKey = nullptr;  // the GameObject or Component KillTweensOf matches
  const void* ownerKey = nullptr;   // a component target's GameObject, matched as well
  std::shared_ptr<Life> targetLife;
  const void* linkKey = nullptr;
  std::shared_ptr<Life> linkLife;

  std::shared_ptr<Callbacks> cb;  // only when a callback was set

  bool ZeroLength() const { return duration <= kEps; }
  bool Infinite() const { return loops < 0 && !ZeroLength(); }
  long long LoopCount() const { return ZeroLength() ? 1 : std::max(1, loops); }
  // Its length inside a sequence: infinite loops play once there.
  double Length() const {
    return delay + (ZeroLength() ? 0.0 : duration * static_cast<double>(Infinite() ? 1 : LoopCount()));
  }
  double Total() const { return Infinite() ? std::numeric_limits<double>::infinity() : Length(); }
  bool TargetGone() const { return (targetLife && !targetLife->alive) || (linkLife && !linkLife->alive); }
  bool Matches(const void* key) const { return key && (targetKey == key || ownerKey == key || linkKey == key); }

  void SetTarget(Object* o, const void* key) {
    targetKey = key;
    if (o) targetLife = o->life();
    if (auto* comp = dynamic_cast<Component*>(o)) ownerKey = comp->gameObject();
  }

  // Start and end values (Tween::From, SetRelative): false where they don't fit.
  virtual bool FromVec(Vec3) { return false; }
  virtual bool FromFloat(float) { return false; }
  virtual bool FromColor(Color) { return false; }
  virtual bool Reverse() { return false; }
  virtual bool MakeRelative(bool) { return false; }

  // Reads the start values (when the delay has run out).
  virtual void Begin() {}
  // Shows the state at `pos` seconds into loop `loop`.
  virtual void Apply(long long loop, double pos, bool forward) = 0;
  // Ended before its end while the target lives: additive tweens take their offset away.
  virtual void Stopped() {}
  virtual void Rewind() { elapsed = -1; }
  virtual void MarkDead() { dead = true; }
  // Drops callbacks and children once the manager lets go of it.
  virtual void Release() { cb.reset(); }
  // Nested tweens (sequences) matching the key: stopped, and counted.
  virtual int KillNested(const void*, bool) { return 0; }
  virtual bool HasNested(const void*) const { return false; }

  void Fire(std::function<void()> Callbacks::*which) {
    if (!cb || !(cb.get()->*which)) return;
    auto keep = cb;  // the callback may replace itself or end the tween
    std::function<void()> fn;
    fn.swap(keep.get()->*which);
    InCallback in;
    try {
      fn();
    } catch (const std::exception& e) {
      Log::Exception(std::string("tween callback: ") + e.what());
    } catch (...) {
      Log::Exception("tween callback: unknown exception");
    }
    if (!(keep.get()->*which)) (keep.get()->*which).swap(fn);
  }

  // Loops fully done at elapsed time t.
  long long DoneAt(double t) const {
    if (t < 0) return 0;
    const double u = t - delay;
    if (u < -kEps) return 0;
    if (ZeroLength()) return 1;
    if (loops == 1) return u + kEps >= duration ? 1 : 0;  // most tweens: no division
    // u + kEps is not negative here, so truncation is the floor.
    auto done = static_cast<long long>((u + kEps) / duration);
    if (!Infinite()) done = std::min(done, LoopCount());
    return done;
  }

  void GoTo(double t, bool forward) {
    const double prev = elapsed;
    elapsed = t;
    if (t < delay - kEps) {
      if (started && !forward) Apply(0, 0.0, false);  // rewound into the delay: show the start
      return;
    }
    if (!started) {
      started = true;
      Fire(&Callbacks::start);
      if (dead) return;
      if (TargetGone()) {  // OnStart destroyed it
        Drop();
        return;
      }
      Begin();
    }
    const long long done = DoneAt(t);
    long long loop;
    double pos;
    if (ZeroLength()) {
      loop = 0;
      pos = 0;
    } else {
      const double u = std::max(0.0, t - delay);
      if (done > 0 && u - static_cast<double>(done) * duration <= kEps) {
        loop = done - 1;  // exactly at a loop's end: show that end
        pos = duration;
      } else {
        loop = done;
        pos = u - static_cast<double>(done) * duration;
      }
      if (!Infinite() && loop >= LoopCount()) {
        loop = LoopCount() - 1;
        pos = duration;
      }
    }
    Apply(loop, pos, forward);
    if (dead || !cb) return;
    Fire(&Callbacks::update);
    if (dead || !forward) return;
    for (long long k = DoneAt(prev); k < done; ++k) {
      Fire(&Callbacks::step);
      if (dead) return;
      if (elapsed != t) return;  // a callback restarted it
    }
    if (!Infinite() && DoneAt(prev) < LoopCount() && done >= LoopCount()) Fire(&Callbacks::complete);
  }

  // ---- top level ----
  void Advance(double dt) {
    double t = std::max(elapsed, 0.0) + dt;
    const bool finishing = !Infinite() && t >= Total() - kEps;
    if (finishing) t = Total();
    GoTo(t, true);
    if (finishing && !dead && elapsed >= Total() - kEps) Finish();
  }

  // Ends it (completed or killed) with OnKill; a sequence ends its live children first.
  virtual void Finish() {
    MarkDead();
    Fire(&Callbacks::kill);
  }

  void Kill(bool complete) {
    if (dead) return;
    if (TargetGone()) {
      Drop();
      return;
    }
    if (complete) {
      double end = Total();
      if (Infinite()) {
        // The end of the loop it is in; one that just ended counts as the current one.
        const long long done = DoneAt(elapsed);
        const bool atEnd = done > 0 && elapsed - delay - static_cast<double>(done) * duration <= kEps;
        end = delay + static_cast<double>(atEnd ? done : done + 1) * duration;
      }
      GoTo(end, true);
      if (dead) return;
    } else if (started) {
      Stopped();
    }
    Finish();
  }

  // Silent end: the target is gone.
  void Drop() { MarkDead(); }
};

// ------------------------------------------------------------------ value tweens

// Tweens whose value is a function of the eased progress of the current loop.
class ValueTween : public TweenCore {
 public:
  void Apply(long long loop, double pos, bool) override {
    float frac = ZeroLength() ? 1.0f : static_cast<float>(pos / duration);
    if (loopType == LoopType::Yoyo && (loop & 1)) frac = 1.0f - frac;
    const float p = ease == Ease::Linear ? Clamp01(frac) : Evaluate(ease, frac);
    Render(p, loopType == LoopType::Incremental ? static_cast<float>(loop) : 0.0f);
  }
  // p: eased progress; inc: how many changes to add on top (Incremental loops).
  virtual void Render(float p, float inc) = 0;
};

enum class Prop : uint8_t { Position, LocalPosition, Scale, Rotation, LocalRotation };

class TransformTween final : public ValueTween {
 public:
  GameObject* obj = nullptr;
  Prop prop = Prop::LocalPosition;
  uint8_t axes = 7;  // bit 0 x, bit 1 y, bit 2 z
  bool relative = false;
  bool reversed = false;
  bool hasFrom = false;
  Vec3 amount{};     // the end value, or the change when relative
  Vec3 fromValue{};  // given start
  Vec3 from{}, to{};

  Vec3 Read() const {
    switch (prop) {
      case Prop::Position: return obj->position();
      case Prop::LocalPosition: return obj->localPosition();
      case Prop::Scale: return obj->localScale();
      case Prop::Rotation: return {obj->rotation(), 0, 0};
      case Prop::LocalRotation: return {obj->localRotation(), 0, 0};
    }
    return {};
  }
  void Write(Vec3 v) {
    if (axes != 7) {
      const Vec3 cur = Read();
      if (!(axes & 1)) v.x = cur.x;
      if (!(axes & 2)) v.y = cur.y;
      if (!(axes & 4)) v.z = cur.z;
    }
    switch (prop) {
      case Prop::Position: obj->SetPosition(v); break;
      case Prop::LocalPosition: obj->SetLocalPosition(v); break;
      case Prop::Scale: obj->SetLocalScale(v); break;
      case Prop::Rotation: obj->SetRotation(v.x); break;
      case Prop::LocalRotation: obj->SetLocalRotation(v.x); break;
    }
  }
  void Begin() override {
    const Vec3 found = Read();
    from = hasFrom ? fromValue : found;
    to = relative ? found + amount : amount;
    if (reversed) std::swap(from, to);
  }
  void Render(float p, float inc) override { Write(from + (to - from) * (p + inc)); }
  bool FromVec(Vec3 v) override {
    hasFrom = true;
    fromValue = v;
    return true;
  }
  bool FromFloat(float v) override { return FromVec({v, v, v}); }
  bool Reverse() override { return reversed = true; }
  bool MakeRelative(bool on) override {
    relative = on;
    return true;
  }
};

class ColorTween final : public ValueTween {
 public:
  Colorable* target = nullptr;
  bool alphaOnly = false;
  bool reversed = false;
  bool hasFrom = false;
  Color goal{};       // the end colour (alpha only: its alpha)
  Color fromValue{};  // given start
  Color from{}, to{};

  void Begin() override {
    const Color found = target->GetColor();
    from = hasFrom ? fromValue : found;
    to = alphaOnly ? found.WithAlpha(goal.a) : goal;
    if (alphaOnly && hasFrom) from = found.WithAlpha(fromValue.a);
    if (reversed) std::swap(from, to);
  }
  bool FromColor(Color c) override {
    if (alphaOnly) return false;
    hasFrom = true;
    fromValue = c;
    return true;
  }
  bool FromFloat(float a) override {
    if (!alphaOnly) return false;
    hasFrom = true;
    fromValue = Color{}.WithAlpha(a);
    return true;
  }
  bool Reverse() override { return reversed = true; }
  void Render(float p, float inc) override {
    const float k = p + inc;
    if (alphaOnly) {
      // Only alpha: a tint running at the same time keeps its colour.
      target->SetColor(target->GetColor().WithAlpha(from.a + (to.a - from.a) * k));
    } else {
      target->SetColor(Color::Lerp(from, to, k));
    }
  }
};

class NumberTween final : public ValueTween {
 public:
  std::function<float()> getter;  // empty: the start is given
  std::function<void(float)> setter;
  bool relative = false;
  bool reversed = false;
  bool hasFrom = false;
  float fromValue = 0, amount = 0;
  float from = 0, to = 0;

  void Begin() override {
    const float found = getter ? getter() : fromValue;
    from = hasFrom ? fromValue : found;
    to = relative ? found + amount : amount;
    if (reversed) std::swap(from, to);
  }
  bool FromFloat(float v) override {
    hasFrom = true;
    fromValue = v;
    return true;
  }
  bool Reverse() override { return reversed = true; }
  bool MakeRelative(bool on) override {
    relative = on;
    return true;
  }
  void Render(float p, float inc) override {
    if (setter) setter(from + (to - from) * (p + inc));
  }
};

// Nothing to drive: waits out its time (delayed calls).
class IdleTween final : public TweenCore {
 public:
  void Apply(long long, double, bool) override {}
};

class PathTween final : public ValueTween {
 public:
  GameObject* obj = nullptr;
  bool local = false;
  PathType type = PathType::CatmullRom;
  int resolution = 20;
  std::vector<Vec3> waypoints;
  PathCurve curve;
  Vec3 shift{};  // last point minus first: the step of Incremental loops

  void Begin() override {
    const Vec3 start = local ? obj->localPosition() : obj->position();
    std::vector<Vec3> pts;
    pts.reserve(waypoints.size() + 1);
    pts.push_back(start);
    for (size_t i = 0; i < waypoints.size(); ++i) {
      if (i == 0 && Vec3::Distance(waypoints[0], start) < 1e-5f) continue;
      pts.push_back(waypoints[i]);
    }
    shift = pts.back() - pts.front();
    curve = PathCurve(std::move(pts), type, resolution);
  }
  void Render(float p, float inc) override {
    const Vec3 v = curve.At(p) + shift * inc;
    if (local)
      obj->SetLocalPosition(v);
    else
      obj->SetPosition(v);
  }
};

enum class OffsetKind : uint8_t { LocalPosition, Scale, Rotation, CameraView };

// Punch and shake: an offset that starts and ends at zero, added to the target as a change
// since the last step so that other writers of the same value are kept.
class OffsetTween : public TweenCore {
 public:
  GameObject* obj = nullptr;
  Camera* camera = nullptr;
  OffsetKind kind = OffsetKind::LocalPosition;
  Vec3 applied{};  // offset currently added to the target

  virtual Vec3 OffsetAt(float p) const = 0;

  void Apply(long long loop, double pos, bool) override {
    float frac = ZeroLength() ? 1.0f : static_cast<float>(pos / duration);
    if (loopType == LoopType::Yoyo && (loop & 1)) frac = 1.0f - frac;
    const float p = ease == Ease::Linear ? Clamp01(frac) : Evaluate(ease, frac);
    SetOffset(OffsetAt(p));
  }
  void Stopped() override { SetOffset({}); }
  void SetOffset(Vec3 off) {
    const Vec3 d = off - applied;
    applied = off;
    switch (kind) {
      case OffsetKind::LocalPosition: obj->SetLocalPosition(obj->localPosition() + d); break;
      case OffsetKind::Scale: obj->SetLocalScale(obj->localScale() + d); break;
      case OffsetKind::Rotation: obj->SetLocalRotation(obj->localRotation() + d.x); break;
      case OffsetKind::CameraView: camera->shakeOffset += d.xy(); break;
    }
  }
};

class PunchTween final : public OffsetTween {
 public:
  Vec3 punch{};
  int vibrato = 10;
  float elasticity = 1;

  Vec3 OffsetAt(float p) const override {
    if (p >= 1.0f) return {};
    float s = std::sin(2.0f * kPi * static_cast<float>(vibrato) * p);
    if (s < 0) s *= elasticity;
    return punch * (s * (1.0f - p));
  }
};

class ShakeTween final : public OffsetTween {
 public:
  Vec3 strength{};
  int vibrato = 10;
  float randomness = 90;
  bool fadeOut = true;
  bool oneAxis = false;    // rotation: strength.x only
  std::vector<Vec3> keys;  // offsets at evenly spaced times; first and last are zero

  void Begin() override {
    Random& rnd = Engine::Get().tweens().random();
    const int n = std::max(2, vibrato);
    keys.assign(static_cast<size_t>(n) + 1, Vec3{});
    const float spread = std::clamp(randomness, 0.0f, 180.0f);
    float angle = rnd.Range(0.0f, 360.0f);
    for (int k = 1; k < n; ++k) {
      const float amp = fadeOut ? 1.0f - static_cast<float>(k - 1) / static_cast<float>(n) : 1.0f;
      if (oneAxis) {
        const float size = 1.0f - (spread / 180.0f) * rnd.Value();
        keys[static_cast<size_t>(k)] = {strength.x * amp * size * ((k & 1) ? 1.0f : -1.0f), 0, 0};
      } else {
        if (k > 1) angle += 180.0f + rnd.Range(-spread, spread);
        const float r = angle * kDeg2Rad;
        keys[static_cast<size_t>(k)] = {std::cos(r) * strength.x * amp, std::sin(r) * strength.y * amp,
                                        rnd.Range(-1.0f, 1.0f) * strength.z * amp};
      }
    }
  }
  Vec3 OffsetAt(float p) const override {
    if (keys.size() < 2 || p <= 0 || p >= 1) return {};
    const float f = p * static_cast<float>(keys.size() - 1);
    const auto i = static_cast<size_t>(f);
    if (i + 1 >= keys.size()) return keys.back();
    return Vec3::Lerp(keys[i], keys[i + 1], f - static_cast<float>(i));
  }
};

// ------------------------------------------------------------------ sequences

class SequenceCore final : public TweenCore {
 public:
  struct Child {
    double start = 0;
    double length = 0;
    std::shared_ptr<TweenCore> tween;  // or a callback
    std::function<void()> call;
  };
  std::vector<Child> children;  // ordered by start (stable)
  double span = 0;              // one loop's length: the end of the last child or interval
  double lastStart = 0;         // where Join puts the next one
  double at = -1;               // the timeline point last shown; below 0: before the start
  long long atLoop = 0;

  SequenceCore() { ease = Ease::Linear; }

  bool Editable(const char* what) const {
    if (dead || nested || started || elapsed >= 0) {
      Log::Warning(std::string("Sequence::") + what + ": the sequence has already started, is nested or is finished");
      return false;
    }
    return true;
  }

  void Place(double start, Child c) {
    c.start = start;
    const double end = start + c.length;
    auto it = std::upper_bound(children.begin(), children.end(), start,
                               [](double s, const Child& ch) { return s < ch.start; });
    children.insert(it, std::move(c));
    span = std::max(span, end);
    duration = span;
  }
  void Shift(double by) {
    for (auto& c : children) c.start += by;
    span += by;
    lastStart += by;
    duration = span;
  }

  static bool Reached(double x, double s) { return x >= s - kEps; }

  // Moves the timeline from `from` to `to`, driving every child whose time that touches.
  void Drive(double from, double to) {
    if (to >= from) {
      for (auto& c : children) {
        if (!Reached(to, c.start)) break;
        if (!c.tween) {
          if (!Reached(from, c.start) && c.call) {
            auto fn = c.call;  // the callback may edit or end this sequence
            InCallback in;
            try {
              fn();
            } catch (const std::exception& e) {
              Log::Exception(std::string("sequence callback: ") + e.what());
            } catch (...) {
              Log::Exception("sequence callback: unknown exception");
            }
          }
        } else if (!c.tween->dead) {
          if (c.tween->TargetGone()) {
            c.tween->Drop();
            continue;
          }
          double local = std::clamp(to - c.start, 0.0, c.length);
          if (c.length - local <= kEps) local = c.length;
          if (local != c.tween->elapsed) c.tween->GoTo(local, true);
        }
        if (dead) return;
      }
    } else {
      for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto& c = *it;
        if (!c.tween || c.tween->dead || !Reached(from, c.start)) continue;
        if (c.tween->TargetGone()) {
          c.tween->Drop();
          continue;
        }
        double local = std::clamp(to - c.start, 0.0, c.length);
        if (local <= kEps) local = 0;
        if (local != c.tween->elapsed) c.tween->GoTo(local, false);
        if (dead) return;
      }
    }
  }

  double TimelineAt(long long loop, double pos) const {
    if (span <= kEps) return 0;
    double frac = std::clamp(pos / span, 0.0, 1.0);
    if (loopType == LoopType::Yoyo && (loop & 1)) frac = 1.0 - frac;
    if (ease == Ease::Linear) return frac * span;
    return static_cast<double>(Evaluate(ease, static_cast<float>(frac))) * span;
  }
  double LoopEnd(long long loop) const { return (loopType == LoopType::Yoyo && (loop & 1)) ? 0.0 : span; }
  void RewindChildren() {
    for (auto& c : children)
      if (c.tween) c.tween->Rewind();
    at = -1;
  }

  void Apply(long long loop, double pos, bool) override {
    // Finish every loop passed in this step before showing the new one.
    for (int guard = 0; atLoop < loop && guard < 1000; ++guard) {
      Drive(at, LoopEnd(atLoop));
      if (dead) return;
      if (loopType == LoopType::Yoyo) {
        at = LoopEnd(atLoop);
      } else {
        // Back to the state before the first loop, latest child first, so that a child that
        // starts late shows its start again rather than the last loop's end.
        Drive(span, 0.0);
        if (dead) return;
        RewindChildren();
      }
      ++atLoop;
    }
    const double t = TimelineAt(loop, pos);
    const double from = at;
    at = t;
    Drive(from, t);
  }

  void Stopped() override {
    for (auto& c : children)
      if (c.tween && !c.tween->dead && c.tween->started && !c.tween->TargetGone()) c.tween->Stopped();
  }
  void Rewind() override {
    if (at > 0) Drive(at, 0.0);  // show every child's start, latest first
    elapsed = -1;
    atLoop = 0;
    RewindChildren();
  }
  void MarkDead() override {
    dead = true;
    for (auto& c : children)
      if (c.tween) c.tween->MarkDead();
  }
  void Finish() override {
    dead = true;  // a child's OnKill that reaches for the sequence finds it ended
    for (auto& c : children) {
      if (!c.tween || c.tween->dead) continue;
      if (c.tween->TargetGone())
        c.tween->Drop();
      else
        c.tween->Finish();
    }
    TweenCore::Finish();
  }
  void Release() override {
    cb.reset();
    for (auto& c : children)
      if (c.tween) c.tween->Release();
    children.clear();
  }
  int KillNested(const void* key, bool complete) override {
    int n = 0;
    for (auto& c : children) {
      if (!c.tween || c.tween->dead) continue;
      n += c.tween->KillNested(key, complete);
      if (!c.tween->Matches(key)) continue;
      ++n;
      TweenCore& t = *c.tween;
      if (t.TargetGone()) {
        t.Drop();
        continue;
      }
      if (complete)
        t.GoTo(c.length, true);
      else if (t.started)
        t.Stopped();
      if (!t.dead) t.Finish();
      if (dead) break;
    }
    return n;
  }
  bool HasNested(const void* key) const override {
    for (auto& c : children)
      if (c.tween && !c.tween->dead && (c.tween->Matches(key) || c.tween->HasNested(key))) return true;
    return false;
  }
};

}  // namespace detail

using detail::TweenCore;

// ------------------------------------------------------------------ PathCurve

namespace {
Vec3 CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
  const float t2 = t * t, t3 = t2 * t;
  return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
          (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
         0.5f;
}
}  // namespace

PathCurve::PathCurve(std::vector<Vec3> points, PathType type, int resolution) : points_(std::move(points)) {
  if (points_.empty()) return;
  const size_t n = points_.size();
  const int res = type == PathType::Linear ? 1 : std::max(1, resolution);
  perSpan_ = static_cast<size_t>(res);
  samples_.reserve((n - 1) * static_cast<size_t>(res) + 1);
  samples_.push_back(points_[0]);
  for (size_t i = 0; i + 1 < n; ++i) {
    if (res == 1) {
      samples_.push_back(points_[i + 1]);
      continue;
    }
    // The ends continue the first and last spans straight on.
    const Vec3 p0 = i > 0 ? points_[i - 1] : points_[0] * 2.0f - points_[1];
    const Vec3 p3 = i + 2 < n ? points_[i + 2] : points_[n - 1] * 2.0f - points_[n - 2];
    for (int k = 1; k < res; ++k)
      samples_.push_back(
          CatmullRom(p0, points_[i], points_[i + 1], p3, static_cast<float>(k) / static_cast<float>(res)));
    samples_.push_back(points_[i + 1]);  // exactly through each point
  }
  cumulative_.reserve(samples_.size());
  cumulative_.push_back(0);
  for (size_t i = 1; i < samples_.size(); ++i)
    cumulative_.push_back(cumulative_.back() + Vec3::Distance(samples_[i - 1], samples_[i]));
}

float PathCurve::PointFraction(size_t i) const {
  const float total = length();
  const size_t s = i * perSpan_;
  if (total <= 0 || s >= cumulative_.size()) return i == 0 || total <= 0 ? 0.0f : 1.0f;
  return cumulative_[s] / total;
}

Vec3 PathCurve::At(float fraction) const {
  if (samples_.empty()) return {};
  const float total = length();
  if (total <= 0 || fraction <= 0) return samples_.front();
  if (fraction >= 1) return samples_.back();
  const float d = fraction * total;
  const auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), d);
  const size_t i = static_cast<size_t>(it - cumulative_.begin());
  if (i >= samples_.size()) return samples_.back();
  const float seg = cumulative_[i] - cumulative_[i - 1];
  const float f = seg > 0 ? (d - cumulative_[i - 1]) / seg : 0.0f;
  return Vec3::Lerp(samples_[i - 1], samples_[i], f);
}

// ------------------------------------------------------------------ handles

namespace {
// Top-level and live: a nested tween belongs to its sequence.
bool Controllable(const std::shared_ptr<TweenCore>& c) { return c && !c->dead && !c->nested; }
bool Settable(const std::shared_ptr<TweenCore>& c) {
  if (c && c->nested && !c->dead) {
    Log::Warning("Tween: a tween inside a sequence keeps the settings it had when it was added");
    return false;
  }
  return Controllable(c);
}
}  // namespace

bool TweenHandle::IsActive() const { return core_ && !core_->dead; }
bool TweenHandle::IsPlaying() const { return IsActive() && !core_->paused; }
bool TweenHandle::IsNested() const { return core_ && core_->nested; }

void TweenHandle::Kill(bool complete) {
  if (!Controllable(core_)) return;
  auto keep = core_;
  keep->Kill(complete);
}
void TweenHandle::Pause() {
  if (Controllable(core_)) core_->paused = true;
}
void TweenHandle::Play() {
  if (Controllable(core_)) core_->paused = false;
}
void TweenHandle::Restart() {
  if (!Controllable(core_) || core_->TargetGone()) return;
  auto keep = core_;
  keep->Rewind();
  keep->paused = false;
  if (keep->started) keep->Apply(0, 0.0, false);
}
float TweenHandle::Duration(bool include_loops) const {
  if (!core_) return 0;
  if (!include_loops) return static_cast<float>(core_->duration);
  if (core_->Infinite()) return -1;
  return static_cast<float>(core_->ZeroLength() ? 0.0 : core_->duration * static_cast<double>(core_->LoopCount()));
}
int TweenHandle::CompletedLoops() const { return core_ ? static_cast<int>(core_->DoneAt(core_->elapsed)) : 0; }

namespace {
// Start and end values are read when the tween starts: changing them later would jump.
bool BeforeStart(const std::shared_ptr<TweenCore>& c, const char* what) {
  if (!Settable(c)) return false;
  if (c->started) {
    Log::Warning(std::string("Tween::") + what + ": the tween has already started");
    return false;
  }
  return true;
}
void Refused(const char* what) { Log::Warning(std::string("Tween::") + what + ": not for this kind of tween"); }
}  // namespace

Tween& Tween::From() {
  if (BeforeStart(core_, "From") && !core_->Reverse()) Refused("From");
  return *this;
}
Tween& Tween::From(Vec3 v) {
  if (BeforeStart(core_, "From") && !core_->FromVec(v)) Refused("From(Vec3)");
  return *this;
}
Tween& Tween::From(float v) {
  if (BeforeStart(core_, "From") && !core_->FromFloat(v)) Refused("From(float)");
  return *this;
}
Tween& Tween::From(eng::Color v) {
  if (BeforeStart(core_, "From") && !core_->FromColor(v)) Refused("From(Color)");
  return *this;
}
Tween& Tween::SetRelative(bool on) {
  if (BeforeStart(core_, "SetRelative") && !core_->MakeRelative(on)) Refused("SetRelative");
  return *this;
}

void TweenHandle::DoSetEase(Ease e) {
  if (Settable(core_)) core_->ease = e;
}
void TweenHandle::DoSetDelay(float seconds) {
  if (Settable(core_)) core_->delay = std::max(0.0f, seconds);
}
void TweenHandle::DoSetLoops(int count, LoopType type) {
  if (!Settable(core_)) return;
  core_->loops = count < 0 ? -1 : std::max(1, count);
  core_->loopType = type;
}
void TweenHandle::DoSetUpdate(bool independent) {
  if (Settable(core_)) core_->independent = independent;
}
void TweenHandle::DoSetLink(GameObject* obj) {
  if (!Settable(core_)) return;
  core_->linkKey = obj;
  core_->linkLife = obj ? obj->life() : nullptr;
}
void TweenHandle::DoSetLink(Component* comp) {
  if (!Settable(core_)) return;
  core_->linkKey = comp;
  core_->linkLife = comp ? comp->life() : nullptr;
}
void TweenHandle::DoSetHook(Hook which, std::function<void()> fn) {
  if (!core_ || core_->dead) return;
  if (!core_->cb) core_->cb = std::make_shared<detail::Callbacks>();
  auto& cb = *core_->cb;
  switch (which) {
    case Hook::Start: cb.start = std::move(fn); break;
    case Hook::Update: cb.update = std::move(fn); break;
    case Hook::StepComplete: cb.step = std::move(fn); break;
    case Hook::Complete: cb.complete = std::move(fn); break;
    case Hook::Kill: cb.kill = std::move(fn); break;
  }
}

// ------------------------------------------------------------------ factories

namespace {

template <class T>
std::shared_ptr<T> Register(std::shared_ptr<T> t, float duration) {
  t->duration = std::max(0.0f, duration);
  Engine::Get().tweens().Add(t);
  return t;
}

std::shared_ptr<detail::TransformTween> MakeTransform(const char* what, GameObject* obj, detail::Prop prop, Vec3 to,
                                                      bool relative, uint8_t axes, float duration) {
  if (!obj) {
    Log::Error(std::string("Tween::") + what + ": no object");
    return nullptr;
  }
  auto t = std::make_shared<detail::TransformTween>();
  t->obj = obj;
  t->SetTarget(obj, obj);
  t->prop = prop;
  t->axes = axes;
  t->relative = relative;
  t->amount = to;
  return Register(std::move(t), duration);
}

Object* AsObject(Colorable* c) { return dynamic_cast<Object*>(c); }
// KillTweensOf(Component*) finds colour tweens by the component's own address.
const void* KeyOf(Colorable* c) {
  if (auto* comp = dynamic_cast<Component*>(c)) return static_cast<const Component*>(comp);
  return AsObject(c);
}

}  // namespace

using detail::Prop;

Tween Tween::Move(GameObject* o, Vec3 to, float d) {
  return Tween(MakeTransform("Move", o, Prop::Position, to, false, 7, d));
}
Tween Tween::MoveBy(GameObject* o, Vec3 by, float d) {
  return Tween(MakeTransform("MoveBy", o, Prop::Position, by, true, 7, d));
}
Tween Tween::MoveX(GameObject* o, float x, float d) {
  return Tween(MakeTransform("MoveX", o, Prop::Position, {x, 0, 0}, false, 1, d));
}
Tween Tween::MoveY(GameObject* o, float y, float d) {
  return Tween(MakeTransform("MoveY", o, Prop::Position, {0, y, 0}, false, 2, d));
}
Tween Tween::LocalMove(GameObject* o, Vec3 to, float d) {
  return Tween(MakeTransform("LocalMove", o, Prop::LocalPosition, to, false, 7, d));
}
Tween Tween::LocalMoveBy(GameObject* o, Vec3 by, float d) {
  return Tween(MakeTransform("LocalMoveBy", o, Prop::LocalPosition, by, true, 7, d));
}
Tween Tween::LocalMoveX(GameObject* o, float x, float d) {
  return Tween(MakeTransform("LocalMoveX", o, Prop::LocalPosition, {x, 0, 0}, false, 1, d));
}
Tween Tween::LocalMoveY(GameObject* o, float y, float d) {
  return Tween(MakeTransform("LocalMoveY", o, Prop::LocalPosition, {0, y, 0}, false, 2, d));
}
Tween Tween::Scale(GameObject* o, Vec3 to, float d) {
  return Tween(MakeTransform("Scale", o, Prop::Scale, to, false, 7, d));
}
Tween Tween::ScaleBy(GameObject* o, Vec3 by, float d) {
  return Tween(MakeTransform("ScaleBy", o, Prop::Scale, by, true, 7, d));
}
Tween Tween::Rotate(GameObject* o, float deg, float d) {
  return Tween(MakeTransform("Rotate", o, Prop::Rotation, {deg, 0, 0}, false, 7, d));
}
Tween Tween::LocalRotate(GameObject* o, float deg, float d) {
  return Tween(MakeTransform("LocalRotate", o, Prop::LocalRotation, {deg, 0, 0}, false, 7, d));
}
Tween Tween::RotateBy(GameObject* o, float deg, float d) {
  return Tween(MakeTransform("RotateBy", o, Prop::LocalRotation, {deg, 0, 0}, true, 7, d));
}

Tween Tween::Tint(Colorable* target, eng::Color to, float d) {
  if (!target) {
    Log::Error("Tween::Tint: no target");
    return {};
  }
  auto t = std::make_shared<detail::ColorTween>();
  t->target = target;
  t->SetTarget(AsObject(target), KeyOf(target));
  t->goal = to;
  return Tween(Register(std::move(t), d));
}

Tween Tween::Fade(Colorable* target, float alpha, float d) {
  if (!target) {
    Log::Error("Tween::Fade: no target");
    return {};
  }
  auto t = std::make_shared<detail::ColorTween>();
  t->target = target;
  t->SetTarget(AsObject(target), KeyOf(target));
  t->alphaOnly = true;
  t->goal = Color{}.WithAlpha(alpha);
  return Tween(Register(std::move(t), d));
}

namespace {
Colorable* ColorableOf(const char* what, GameObject* obj) {
  if (!obj) {
    Log::Error(std::string("Tween::") + what + ": no object");
    return nullptr;
  }
  auto* c = obj->GetComponent<Colorable>();
  if (!c) Log::Error(std::string("Tween::") + what + ": object '" + obj->name + "' has no component with a colour");
  return c;
}
}  // namespace

Tween Tween::Tint(GameObject* obj, eng::Color to, float d) {
  Colorable* c = ColorableOf("Tint", obj);
  return c ? Tint(c, to, d) : Tween();
}
Tween Tween::Fade(GameObject* obj, float alpha, float d) {
  Colorable* c = ColorableOf("Fade", obj);
  return c ? Fade(c, alpha, d) : Tween();
}

Tween Tween::Number(std::function<float()> getter, std::function<void(float)> setter, float to, float d) {
  auto t = std::make_shared<detail::NumberTween>();
  t->getter = std::move(getter);
  t->setter = std::move(setter);
  t->amount = to;
  return Tween(Register(std::move(t), d));
}

Tween Tween::To(float from, float to, float d, std::function<void(float)> setter) {
  auto t = std::make_shared<detail::NumberTween>();
  t->hasFrom = true;
  t->fromValue = from;
  t->amount = to;
  t->setter = std::move(setter);
  return Tween(Register(std::move(t), d));
}

Tween Tween::To(float& value, float to, float d) {
  float* p = &value;
  return Number([p] { return *p; }, [p](float v) { *p = v; }, to, d);
}

Tween Tween::DelayedCall(float delay, std::function<void()> fn) {
  auto t = std::make_shared<detail::IdleTween>();
  t->delay = std::max(0.0f, delay);
  Tween h(Register(std::move(t), 0));
  h.OnComplete(std::move(fn));
  return h;
}

namespace {
std::shared_ptr<TweenCore> MakePath(const char* what, GameObject* o, std::vector<Vec3> pts, float d, PathType type,
                                    int res, bool local) {
  if (!o) {
    Log::Error(std::string("Tween::") + what + ": no object");
    return nullptr;
  }
  auto t = std::make_shared<detail::PathTween>();
  t->obj = o;
  t->SetTarget(o, o);
  t->local = local;
  t->type = type;
  t->resolution = res;
  t->waypoints = std::move(pts);
  return Register(std::move(t), d);
}
}  // namespace

Tween Tween::Path(GameObject* o, std::vector<Vec3> pts, float d, PathType type, int res) {
  return Tween(MakePath("Path", o, std::move(pts), d, type, res, false));
}
Tween Tween::LocalPath(GameObject* o, std::vector<Vec3> pts, float d, PathType type, int res) {
  return Tween(MakePath("LocalPath", o, std::move(pts), d, type, res, true));
}

namespace {
std::shared_ptr<TweenCore> MakePunch(const char* what, GameObject* o, detail::OffsetKind kind, Vec3 punch, float d,
                                     int vibrato, float elasticity) {
  if (!o) {
    Log::Error(std::string("Tween::") + what + ": no object");
    return nullptr;
  }
  auto t = std::make_shared<detail::PunchTween>();
  t->obj = o;
  t->SetTarget(o, o);
  t->kind = kind;
  t->punch = punch;
  t->vibrato = std::max(1, vibrato);
  t->elasticity = Clamp01(elasticity);
  return Register(std::move(t), d);
}

std::shared_ptr<detail::ShakeTween> MakeShake(detail::OffsetKind kind, float d, Vec3 strength, int vibrato,
                                              float randomness, bool fade_out) {
  auto t = std::make_shared<detail::ShakeTween>();
  t->kind = kind;
  t->strength = strength;
  t->vibrato = vibrato;
  t->randomness = randomness;
  t->fadeOut = fade_out;
  t->oneAxis = kind == detail::OffsetKind::Rotation;
  t->duration = std::max(0.0f, d);
  return t;
}
}  // namespace

Tween Tween::PunchPosition(GameObject* o, Vec3 punch, float d, int vibrato, float elasticity) {
  return Tween(MakePunch("PunchPosition", o, detail::OffsetKind::LocalPosition, punch, d, vibrato, elasticity));
}
Tween Tween::PunchScale(GameObject* o, Vec3 punch, float d, int vibrato, float elasticity) {
  return Tween(MakePunch("PunchScale", o, detail::OffsetKind::Scale, punch, d, vibrato, elasticity));
}
Tween Tween::PunchRotation(GameObject* o, float deg, float d, int vibrato, float elasticity) {
  return Tween(MakePunch("PunchRotation", o, detail::OffsetKind::Rotation, {deg, 0, 0}, d, vibrato, elasticity));
}

Tween Tween::ShakePosition(GameObject* o, float d, Vec3 strength, int vibrato, float randomness, bool fade_out) {
  if (!o) {
    Log::Error("Tween::ShakePosition: no object");
    return {};
  }
  auto t = MakeShake(detail::OffsetKind::LocalPosition, d, strength, vibrato, randomness, fade_out);
  t->obj = o;
  t->SetTarget(o, o);
  return Tween(Register(std::move(t), d));
}
Tween Tween::ShakeScale(GameObject* o, float d, Vec3 strength, int vibrato, float randomness, bool fade_out) {
  if (!o) {
    Log::Error("Tween::ShakeScale: no object");
    return {};
  }
  auto t = MakeShake(detail::OffsetKind::Scale, d, strength, vibrato, randomness, fade_out);
  t->obj = o;
  t->SetTarget(o, o);
  return Tween(Register(std::move(t), d));
}
Tween Tween::ShakeRotation(GameObject* o, float d, float strength, int vibrato, float randomness, bool fade_out) {
  if (!o) {
    Log::Error("Tween::ShakeRotation: no object");
    return {};
  }
  auto t = MakeShake(detail::OffsetKind::Rotation, d, {strength, 0, 0}, vibrato, randomness, fade_out);
  t->obj = o;
  t->SetTarget(o, o);
  return Tween(Register(std::move(t), d));
}
Tween Tween::ShakeCamera(Camera* camera, float d, Vec2 strength, int vibrato, float randomness, bool fade_out) {
  if (!camera) {
    Log::Error("Tween::ShakeCamera: no camera");
    return {};
  }
  auto t = MakeShake(detail::OffsetKind::CameraView, d, {strength.x, strength.y, 0}, vibrato, randomness, fade_out);
  t->camera = camera;
  t->SetTarget(camera, static_cast<const Component*>(camera));
  return Tween(Register(std::move(t), d));
}

int Tween::KillTweensOf(const GameObject* o, bool complete) { return Engine::Get().tweens().KillTweensOf(o, complete); }
int Tween::KillTweensOf(const Component* c, bool complete) { return Engine::Get().tweens().KillTweensOf(c, complete); }
bool Tween::IsTweening(const GameObject* o) { return Engine::Get().tweens().IsTweening(o); }
bool Tween::IsTweening(const Component* c) { return Engine::Get().tweens().IsTweening(c); }

// ------------------------------------------------------------------ Sequence

namespace {
detail::SequenceCore* Seq(const std::shared_ptr<TweenCore>& c) { return static_cast<detail::SequenceCore*>(c.get()); }

// Takes a tween out of the manager's hands into a sequence; null when it can't be nested.
std::shared_ptr<TweenCore> Adopt(const char* what, const std::shared_ptr<TweenCore>& self,
                                 const std::shared_ptr<TweenCore>& child) {
  if (!child) return nullptr;  // an empty handle (a factory that refused) adds nothing
  if (child == self || child->dead || child->nested || child->started || child->elapsed >= 0) {
    Log::Warning(std::string("Sequence::") + what + ": the tween is finished, already nested or already running");
    return nullptr;
  }
  child->nested = true;  // the manager lets go of it at its next phase
  child->paused = false;
  return child;
}
}  // namespace

Sequence Sequence::Create() {
  auto s = std::make_shared<detail::SequenceCore>();
  Engine::Get().tweens().Add(s);
  return Sequence(std::move(s));
}

Sequence& Sequence::Append(const TweenHandle& t) {
  if (!core_ || !Seq(core_)->Editable("Append")) return *this;
  auto* s = Seq(core_);
  if (auto c = Adopt("Append", core_, t.core_)) {
    s->lastStart = s->span;
    const double len = c->Length();
    s->Place(s->span, {0, len, std::move(c), {}});
  }
  return *this;
}

Sequence& Sequence::Prepend(const TweenHandle& t) {
  if (!core_ || !Seq(core_)->Editable("Prepend")) return *this;
  auto* s = Seq(core_);
  if (auto c = Adopt("Prepend", core_, t.core_)) {
    const double len = c->Length();
    s->Shift(len);
    s->Place(0, {0, len, std::move(c), {}});
    s->lastStart = 0;
  }
  return *this;
}

Sequence& Sequence::Join(const TweenHandle& t) {
  if (!core_ || !Seq(core_)->Editable("Join")) return *this;
  auto* s = Seq(core_);
  if (auto c = Adopt("Join", core_, t.core_)) {
    const double len = c->Length();
    s->Place(s->lastStart, {0, len, std::move(c), {}});
  }
  return *this;
}

Sequence& Sequence::Insert(float at, const TweenHandle& t) {
  if (!core_ || !Seq(core_)->Editable("Insert")) return *this;
  auto* s = Seq(core_);
  if (auto c = Adopt("Insert", core_, t.core_)) {
    const double start = std::max(0.0f, at);
    s->lastStart = start;
    const double len = c->Length();
    s->Place(start, {0, len, std::move(c), {}});
  }
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (!core_ || !Seq(core_)->Editable("AppendInterval")) return *this;
  auto* s = Seq(core_);
  s->span += std::max(0.0f, seconds);
  s->duration = s->span;
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (!core_ || !Seq(core_)->Editable("PrependInterval")) return *this;
  Seq(core_)->Shift(std::max(0.0f, seconds));
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  if (!core_ || !Seq(core_)->Editable("AppendCallback")) return *this;
  auto* s = Seq(core_);
  s->Place(s->span, {0, 0, nullptr, std::move(fn)});
  return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> fn) {
  if (!core_ || !Seq(core_)->Editable("InsertCallback")) return *this;
  Seq(core_)->Place(std::max(0.0f, at), {0, 0, nullptr, std::move(fn)});
  return *this;
}

// ------------------------------------------------------------------ TweenManager

TweenManager::TweenManager() {
  active_.reserve(256);
  pending_.reserve(64);
}

TweenManager::~TweenManager() { Clear(); }

void TweenManager::Add(std::shared_ptr<TweenCore> t) {
  if (t) pending_.push_back(std::move(t));
}

void TweenManager::Update(float dt, float unscaled_dt) {
  updating_ = true;
  // Tweens made since the last phase join now, behind the older ones.
  for (auto& t : pending_) {
    if (!t->dead && !t->nested)
      active_.push_back(std::move(t));
    else if (t->dead)
      t->Release();
  }
  pending_.clear();

  const size_t n = active_.size();
  size_t w = 0;
  for (size_t i = 0; i < n; ++i) {
    TweenCore* t = active_[i].get();
    if (!t->dead && !t->nested) {
      if (t->TargetGone()) {
        t->Drop();
      } else if (!t->paused) {
        try {
          t->Advance(t->independent ? unscaled_dt : dt);
        } catch (const std::exception& ex) {  // a number tween's getter or setter
          Log::Exception(std::string("tween stopped: ") + ex.what());
          t->Drop();
        }
      }
    }
    if (t->dead || t->nested) {
      if (t->dead) t->Release();
      active_[i].reset();
    } else {
      if (w != i) active_[w] = std::move(active_[i]);
      ++w;
    }
  }
  active_.resize(w);
  updating_ = false;
}

void TweenManager::Clear() {
  for (auto* list : {&active_, &pending_})
    for (auto& t : *list)
      if (t && !t->nested) t->MarkDead();
  if (updating_ || detail::g_callback_depth > 0) return;  // the next phase lets go of them
  for (auto* list : {&active_, &pending_})
    for (auto& t : *list)
      if (t && !t->nested) t->Release();
  active_.clear();
  pending_.clear();
}

size_t TweenManager::ActiveCount() const {
  size_t n = 0;
  for (auto* list : {&active_, &pending_})
    for (auto& t : *list)
      if (t && !t->dead && !t->nested) ++n;
  return n;
}

int TweenManager::KillMatching(const void* key, bool complete) {
  if (!key) return 0;
  // Killing runs callbacks, which may make or kill tweens: work on a snapshot.
  std::vector<std::shared_ptr<TweenCore>> found;
  int nested = 0;
  for (auto* list : {&active_, &pending_})
    for (auto& t : *list) {
      if (!t || t->dead || t->nested) continue;
      if (t->Matches(key))
        found.push_back(t);
      else if (t->HasNested(key))
        found.push_back(t);
    }
  int n = 0;
  for (auto& t : found) {
    if (t->dead) continue;
    if (t->Matches(key)) {
      ++n;
      if (t->TargetGone())
        t->Drop();
      else
        t->Kill(complete);
    } else {
      nested += t->KillNested(key, complete);
    }
  }
  return n + nested;
}

int TweenManager::KillTweensOf(const GameObject* obj, bool complete) { return KillMatching(obj, complete); }
int TweenManager::KillTweensOf(const Component* comp, bool complete) { return KillMatching(comp, complete); }

bool TweenManager::IsTweening(const GameObject* obj) const {
  for (auto* list : {&active_, &pending_})
    for (auto& t : *list)
      if (t && !t->dead && !t->nested && !t->TargetGone() && (t->Matches(obj) || t->HasNested(obj))) return true;
  return false;
}

bool TweenManager::IsTweening(const Component* comp) const {
  for (auto* list : {&active_, &pending_})
    for (auto& t : *list)
      if (t && !t->dead && !t->nested && !t->TargetGone() && (t->Matches(comp) || t->HasNested(comp))) return true;
  return false;
}

int TweenManager::KillAll(bool complete) {
  std::vector<std::shared_ptr<TweenCore>> all;
  for (auto* list : {&active_, &pending_})
    for (auto& t : *list)
      if (t && !t->dead && !t->nested) all.push_back(t);
  for (auto& t : all) {
    if (t->dead) continue;
    if (t->TargetGone())
      t->Drop();
    else
      t->Kill(complete);
  }
  return static_cast<int>(all.size());
}

}  // namespace eng
