#pragma once
// Tweens: timed changes of position, scale, rotation, colour, alpha, numbers and paths, with ease,
// delay, loops, sequences and callbacks, advanced by the frame loop's tween phase (after Update
// and routines, before LateUpdate).
//
//   Tween::LocalMoveY(panel, 0, 0.2f).SetEase(Ease::InOutSine).OnComplete([this] { Opened(); });
//   Tween::Move(bubble, slot, 0.3f).SetEase(Ease::OutBack).SetDelay(0.1f).OnComplete(Land);
//   Tween::Scale(button, 1.1f, 0.6f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
//
//   Sequence s = Sequence::Create();
//   s.Append(Tween::Scale(star, 0.7f, 0.3f))
//    .Insert(0.3f, Tween::Scale(star, 1.3f, 0.1f))
//    .Insert(0.4f, Tween::Scale(star, 1.0f, 0.12f))
//    .OnComplete([] { ... });
//
// The rules, the same for every kind of tween:
// - Ease: a tween's default ease is OutQuad (kDefaultEase); a sequence's is Linear (a sequence's
//   ease bends its whole timeline, so its nested tweens keep their own timing only under Linear).
// - First step: a tween is first advanced by the first tween phase that begins after it was
//   created. Made in Update, in a routine or in a scene builder: that same frame's phase, by that
//   frame's full delta time. Made in LateUpdate, in a tween callback or between frames: the next
//   frame's phase.
// - Start values are read when the tween starts, that is when its delay has run out (right after
//   OnStart, so OnStart may still set the object up), not when it is created; nothing is written
//   before. Relative tweens (the ...By factories, SetRelative) add their amount to that start
//   value. From() swaps the ends (from the end value back to the value found); From(value)
//   starts from the given value instead of the one found.
// - Delay is waited once, before the first loop. Time left over in the frame that ends the delay
//   (or a loop) carries on into the tween (or the next loop), so a tween's timing does not drift
//   with the frame rate.
// - Loops (SetLoops; 1 by default, -1 for ever): Restart runs every loop from start to end; Yoyo
//   runs the odd loops back from end to start (with the ease mirrored); Incremental adds the
//   change again each loop (loop k runs start + k*change to end + k*change; paths shift by last
//   point minus first). Punch and shake tweens and sequences treat Incremental as Restart.
//   A zero-length tween ends at its first step and ignores its loops.
// - Callbacks: OnStart once, when the delay has run out; OnUpdate after each step that wrote
//   values; OnStepComplete at the end of every loop; OnComplete once, when the last loop ends -
//   never for infinite loops; OnKill last, whenever the tween ends (completion, Kill, Complete,
//   KillTweensOf; a nested tween's when it is killed or its sequence ends). A callback that
//   throws is logged and the tween goes on; a number tween whose getter or setter throws is
//   logged and dropped. Any callback may kill, complete or make tweens (its own included), or
//   Clear them all; a tween made in a callback first moves in the next frame's phase.
// - Kill(false) stops the tween where it is: no OnComplete. Kill(true) and Complete() jump to the
//   end (the end of the current loop for an infinite tween) and fire what that passes through,
//   OnComplete included for a finite tween.
// - Targets: a tween dies with its target (and with the object given to SetLink) silently: no
//   callback at all, and nothing is written once the target is gone. Tweens on inactive objects
//   keep running. KillTweensOf(GameObject*) finds the tweens of that object's transform, of its
//   components (colour, camera shake) and those linked to it; KillTweensOf(Component*) those of
//   that component and those linked to it. Children are not searched.
// - Time: tweens advance by the scaled frame time, so time scale 0 holds them; SetUpdate(true)
//   makes a tween independent of the time scale (it uses the real frame time).
// - Order: tweens advance in creation order; when two drive the same value the later one wins.
// - Cost: a running tween costs a few virtual calls a frame and no allocation; a paused or
//   delayed one, or one without callbacks, calls no std::function.
// - Punch and shake tweens add their offset on top of whatever else moves the target, and take
//   it away again when they end or are killed.
// - Handles: copies share one tween; every call on an empty, finished or killed tween does
//   nothing. A tween put into a sequence belongs to it: make its settings before appending; its
//   own Kill/Pause/Play/Restart/Complete are ignored from then on (KillTweensOf still stops it).
// - Sequences: nested tweens read their start values when the sequence's time first reaches
//   them and keep them for later loops; a nested tween with infinite loops plays once; callbacks
//   placed in a sequence fire when its time passes them going forward (not on a Yoyo's way back).
//   Before each Restart loop every piece shows its start again, latest first. A piece whose
//   target dies stops; the sequence goes on. A sequence has no target of its own: tie it with
//   SetLink to the object whose callbacks it runs, or it outlives that object.
//   A sequence is built before it first advances; later changes are refused with a log line.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ease.h"
#include "platform/math.h"
#include "platform/random.h"

namespace eng {

class Camera;
class Colorable;
class Component;
class GameObject;

enum class LoopType { Restart, Yoyo, Incremental };
enum class PathType { Linear, CatmullRom };

namespace detail {
class TweenCore;
}

// A curve through points, walked by distance along it (so a path tween keeps an even speed).
class PathCurve {
 public:
  PathCurve() = default;
  // resolution: straight pieces per span between two points of a Catmull-Rom curve.
  PathCurve(std::vector<Vec3> points, PathType type, int resolution = 20);
  // The point at this fraction of the length (clamped to 0..1).
  Vec3 At(float fraction) const;
  float length() const { return cumulative_.empty() ? 0.0f : cumulative_.back(); }
  // The fraction of the length at which the curve passes through points()[i].
  float PointFraction(size_t i) const;
  const std::vector<Vec3>& points() const { return points_; }

 private:
  std::vector<Vec3> points_;
  std::vector<Vec3> samples_;
  std::vector<float> cumulative_;  // distance from the start to each sample
  size_t perSpan_ = 1;             // samples per span: point i is sample i * perSpan_
};

// The part every handle shares: state and control.
class TweenHandle {
 public:
  TweenHandle() = default;
  // Created, not yet finished or killed (also while waiting for its delay, or paused).
  bool IsActive() const;
  // Active and not paused.
  bool IsPlaying() const;
  bool IsNested() const;
  void Kill(bool complete = false);
  void Complete() { Kill(true); }
  void Pause();
  void Play();
  // Back to the beginning (the delay included) with the start values it read, shown at once.
  void Restart();
  // Length of one loop, or of all loops (-1 for infinite ones); the delay is not included.
  float Duration(bool include_loops = true) const;
  int CompletedLoops() const;

 protected:
  explicit TweenHandle(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}
  void DoSetEase(Ease e);
  void DoSetDelay(float seconds);
  void DoSetLoops(int count, LoopType type);
  void DoSetUpdate(bool independent);
  void DoSetLink(GameObject* obj);
  void DoSetLink(Component* comp);
  enum class Hook { Start, Update, StepComplete, Complete, Kill };
  void DoSetHook(Hook which, std::function<void()> fn);

  std::shared_ptr<detail::TweenCore> core_;
  friend class Sequence;
};

// The fluent settings, returning the handle's own type.
template <class Self>
class TweenSettings : public TweenHandle {
 public:
  TweenSettings() = default;
  Self& SetEase(Ease e) {
    DoSetEase(e);
    return self();
  }
  Self& SetDelay(float seconds) {
    DoSetDelay(seconds);
    return self();
  }
  // count 1 plays once, -1 for ever; 0 counts as 1.
  Self& SetLoops(int count, LoopType type = LoopType::Restart) {
    DoSetLoops(count, type);
    return self();
  }
  // true: advances by real time, whatever the time scale.
  Self& SetUpdate(bool independent) {
    DoSetUpdate(independent);
    return self();
  }
  // Ties the tween to another object too: it dies with it and KillTweensOf(it) finds it.
  Self& SetLink(GameObject* obj) {
    DoSetLink(obj);
    return self();
  }
  Self& SetLink(Component* comp) {
    DoSetLink(comp);
    return self();
  }
  Self& OnStart(std::function<void()> fn) {
    DoSetHook(Hook::Start, std::move(fn));
    return self();
  }
  Self& OnUpdate(std::function<void()> fn) {
    DoSetHook(Hook::Update, std::move(fn));
    return self();
  }
  Self& OnStepComplete(std::function<void()> fn) {
    DoSetHook(Hook::StepComplete, std::move(fn));
    return self();
  }
  Self& OnComplete(std::function<void()> fn) {
    DoSetHook(Hook::Complete, std::move(fn));
    return self();
  }
  Self& OnKill(std::function<void()> fn) {
    DoSetHook(Hook::Kill, std::move(fn));
    return self();
  }

 protected:
  explicit TweenSettings(std::shared_ptr<detail::TweenCore> core) : TweenHandle(std::move(core)) {}

 private:
  Self& self() { return static_cast<Self&>(*this); }
};

class Tween : public TweenSettings<Tween> {
 public:
  Tween() = default;

  // ---- start and end values (set before the tween starts; refused with a log line by kinds
  // they don't fit: paths, punches, shakes, delayed calls) ----
  // Runs backwards: from the end value to the value found at start.
  Tween& From();
  // Starts from this value instead of the one found at start. The float form suits one-value
  // tweens (MoveX, rotation, uniform scale, Fade, numbers).
  Tween& From(Vec3 value);
  Tween& From(float value);
  Tween& From(eng::Color value);
  // The end value becomes an amount added to the value found at start (what the ...By
  // factories do); transform and number tweens.
  Tween& SetRelative(bool relative = true);

  // ---- transform (positions in world or local units, rotation about z in degrees) ----
  static Tween Move(GameObject* obj, Vec3 to, float duration);
  static Tween MoveBy(GameObject* obj, Vec3 by, float duration);
  static Tween MoveX(GameObject* obj, float x, float duration);
  static Tween MoveY(GameObject* obj, float y, float duration);
  static Tween LocalMove(GameObject* obj, Vec3 to, float duration);
  static Tween LocalMoveBy(GameObject* obj, Vec3 by, float duration);
  static Tween LocalMoveX(GameObject* obj, float x, float duration);
  static Tween LocalMoveY(GameObject* obj, float y, float duration);
  static Tween Scale(GameObject* obj, Vec3 to, float duration);
  static Tween Scale(GameObject* obj, float to, float duration) { return Scale(obj, Vec3{to, to, to}, duration); }
  static Tween ScaleBy(GameObject* obj, Vec3 by, float duration);
  // Angles are not wrapped: 0 to -2520 turns seven times.
  static Tween Rotate(GameObject* obj, float degrees, float duration);
  static Tween LocalRotate(GameObject* obj, float degrees, float duration);
  static Tween RotateBy(GameObject* obj, float degrees, float duration);  // local

  // ---- colour of a Colorable (its lifetime is that of the component implementing it) ----
  static Tween Tint(Colorable* target, eng::Color to, float duration);  // all four channels
  static Tween Fade(Colorable* target, float alpha, float duration);    // alpha only
  // The same on the first component of obj that is Colorable; none is an error naming obj.
  static Tween Tint(GameObject* obj, eng::Color to, float duration);
  static Tween Fade(GameObject* obj, float alpha, float duration);

  // ---- numbers ----
  static Tween Number(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
  static Tween To(float from, float to, float duration, std::function<void(float)> setter);
  // The float must outlive the tween (tie it with SetLink to the object that holds it).
  static Tween To(float& value, float to, float duration);
  // Waits, then calls fn (as the tween's completion).
  static Tween DelayedCall(float delay, std::function<void()> fn);

  // ---- paths: from the object's position at start through the waypoints (a first waypoint
  // equal to that start is skipped, so callers may list it) ----
  static Tween Path(GameObject* obj, std::vector<Vec3> waypoints, float duration, PathType type = PathType::CatmullRom,
                    int resolution = 20);
  static Tween LocalPath(GameObject* obj, std::vector<Vec3> waypoints, float duration,
                         PathType type = PathType::CatmullRom, int resolution = 20);

  // ---- punch: swings vibrato times about the start, away in the punch's direction first and
  // back past it by elasticity (0..1) of that, dying out towards the end ----
  static Tween PunchPosition(GameObject* obj, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
  static Tween PunchScale(GameObject* obj, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
  static Tween PunchRotation(GameObject* obj, float degrees, float duration, int vibrato = 10, float elasticity = 1);

  // ---- shake: jumps between vibrato random offsets of up to strength per axis; each one turns
  // away from the last by 180 degrees give or take randomness (0..180); fade_out shrinks them
  // towards the end. Ends where it started. ----
  static Tween ShakePosition(GameObject* obj, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                             bool fade_out = true);  // local position
  static Tween ShakeScale(GameObject* obj, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                          bool fade_out = true);  // local scale
  static Tween ShakeRotation(GameObject* obj, float duration, float strength, int vibrato = 10, float randomness = 90,
                             bool fade_out = true);
  // Shakes the camera's drawn view (Camera::shakeOffset), never its transform, so moves of the
  // camera and its shake don't fight. It belongs to the Camera component.
  static Tween ShakeCamera(Camera* camera, float duration, Vec2 strength, int vibrato = 10, float randomness = 90,
                           bool fade_out = true);

  // ---- by target (the running engine's manager) ----
  static int KillTweensOf(const GameObject* obj, bool complete = false);
  static int KillTweensOf(const Component* comp, bool complete = false);
  static bool IsTweening(const GameObject* obj);
  static bool IsTweening(const Component* comp);

 private:
  explicit Tween(std::shared_ptr<detail::TweenCore> core) : TweenSettings(std::move(core)) {}
};

class Sequence : public TweenSettings<Sequence> {
 public:
  Sequence() = default;
  static Sequence Create();

  // Each takes a fresh top-level tween (or sequence) that has not advanced yet.
  Sequence& Append(const TweenHandle& t);
  Sequence& Prepend(const TweenHandle& t);
  // Starts together with the last appended, prepended, inserted or joined one.
  Sequence& Join(const TweenHandle& t);
  Sequence& Insert(float at, const TweenHandle& t);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float at, std::function<void()> fn);

 private:
  explicit Sequence(std::shared_ptr<detail::TweenCore> core) : TweenSettings(std::move(core)) {}
};

class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  // Advances every tween: scaled tweens by dt, time-scale independent ones by unscaled_dt.
  void Update(float dt, float unscaled_dt);
  // Drops every tween silently (no callbacks); engine teardown.
  void Clear();
  // Live top-level tweens and sequences (a sequence counts once).
  size_t ActiveCount() const;

  // Kills the tweens of this target (nested ones included, which stop while their sequence goes
  // on). Without complete no OnComplete runs; OnKill does. Returns how many were found.
  int KillTweensOf(const GameObject* obj, bool complete = false);
  int KillTweensOf(const Component* comp, bool complete = false);
  bool IsTweening(const GameObject* obj) const;
  bool IsTweening(const Component* comp) const;
  int KillAll(bool complete = false);

  // Shake offsets come from here rather than from the game's random source, so a shake never
  // changes the game's draws.
  Random& random() { return random_; }

  void Add(std::shared_ptr<detail::TweenCore> t);

 private:
  int KillMatching(const void* key, bool complete);
  std::vector<std::shared_ptr<detail::TweenCore>> active_;
  std::vector<std::shared_ptr<detail::TweenCore>> pending_;  // created since the last phase began
  Random random_{0x7357u};
  bool updating_ = false;
};

}  // namespace eng
