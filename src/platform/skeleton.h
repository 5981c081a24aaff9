#pragma once
// Stand-in for skeletal animation: named animations per track, looped or once, queued, with
// completion events and skins, driven by animation tables ("Anim/<skeleton>").
//
// Animation table: Anim/<skeleton>.txt under the asset roots, a text table (platform/table.h)
// with "," as separator:
//   line 1   a comment
//   line 2   name,duration,scale,rotation,x,y,alpha,picture,event,end
//   line 3.. one row per animation, exactly as many fields as line 2: every line ends with a
//            throw-away field (a trailing ",")
// Columns
//   duration  seconds of one play (a loop's period); required on animation rows
//   scale     keys "time:s" or "time:sx/sy"
//   rotation  keys "time:degrees"
//   x, y      keys "time:offset" in world units, relative to the object
//   alpha     keys "time:0..1"
//   picture   keys "time:name"; the picture is Img/anim/<skeleton>/<name>, "{skin}" in the name is
//             replaced by the current skin; a picture holds until the next key (no blending)
//   event     keys "time:name"; OnEvent fires as playback passes the time (each loop again)
// Keys are separated by spaces and sorted by time; numbers are linear between keys and hold
// before the first and after the last. A value without "time:" is a constant. An empty cell
// leaves the channel to the tracks below and to the setup pose.
// Special rows
//   _setup    the base pose (picture, scale, rotation, x, y, alpha), read at time 0
//   _bones    bone positions for BonePosition: the x and y columns hold "bone:value" pairs
//             (object-local world units, before the pose's turn and scale)
// Example:
//   girl animations
//   name,duration,scale,rotation,x,y,alpha,picture,event,end
//   _setup,0,1,0,0,0,1,0:girl_{skin},,
//   _bones,0,,,hand:0.4 head:0,hand:0.2 head:1.1,,,,
//   fire,0.5,0:1 0.25:1.1/0.9 0.5:1,,,,,0:girl_fire_{skin},0.2:shoot,
//
// Playback
// - Tracks are independent; the pose is the setup pose with every track's keyed channels laid
//   over it, higher tracks on top. Time runs in Update with scaled time times `timeScale`.
// - OnComplete(name) fires at the end of every loop of a looped animation and once at the end
//   of a once-animation, which then holds its last pose (and stays CurrentName) until replaced.
// - AddAnimation queues after the track's last entry. delay > 0: it starts delay seconds after
//   that entry starts; delay <= 0: at that entry's end (for a looped one, the end of the loop in
//   progress) plus delay. On an empty track it starts after max(delay, 0) seconds.
// - An animation the table lacks logs an error (once per skeleton and name) and plays for 1 s
//   with no keys, so flows waiting for its completion go on. A missing table logs one error
//   and every animation behaves so.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/colorable.h"
#include "platform/math.h"
#include "platform/object.h"

namespace eng {

// What the skeleton shows this frame; the renderer draws `picture` with this offset, turn,
// scale and alpha on top of the object's own transform, multiplied by `tint`.
struct SkeletonPose {
  std::string picture;  // resource path of the picture ("Img/anim/<skeleton>/<name>")
  Vec2 offset{};        // world units
  float rotation = 0;   // degrees
  Vec2 scale{1, 1};
  float alpha = 1;
  Color tint{};  // set by game code or colour tweens, never by the tables
};

// A list of callbacks; ones added or removed while it fires take effect at the next firing.
template <class... Args>
class SkeletonSignal {
 public:
  using Fn = std::function<void(Args...)>;
  int Add(Fn fn) {
    slots_.emplace_back(++last_id_, std::move(fn));
    return last_id_;
  }
  void Remove(int id) {
    for (auto it = slots_.begin(); it != slots_.end(); ++it)
      if (it->first == id) {
        slots_.erase(it);
        return;
      }
  }
  void Clear() { slots_.clear(); }
  bool empty() const { return slots_.empty(); }
  void operator()(Args... args) const {
    auto copy = slots_;
    for (auto& [id, fn] : copy) fn(args...);
  }

 private:
  std::vector<std::pair<int, Fn>> slots_;
  int last_id_ = 0;
};

struct SkeletonData;

class SkeletonAnimation : public Component, public Colorable {
 public:
  SkeletonAnimation();
  explicit SkeletonAnimation(std::string skeleton);
  ~SkeletonAnimation() override;

  // Which table drives this skeleton ("girl" reads Anim/girl); Initialize() after changing it.
  std::string skeletonName;
  float timeScale = 1;

  SkeletonSignal<const std::string&> OnComplete;                   // animation name
  SkeletonSignal<const std::string&, const std::string&> OnEvent;  // animation name, event name

  // Replaces what the track plays (and its queue).
  void SetAnimation(int track, const std::string& name, bool loop);
  void AddAnimation(int track, const std::string& name, bool loop, float delay = 0);
  // Stops the track and drops its queue; its channels fall back to the setup pose.
  void ClearTrack(int track);
  void ClearTracks();
  // The animation the track plays now ("" when none).
  std::string CurrentName(int track = 0) const;
  bool IsLooping(int track = 0) const;
  // Seconds played of the current entry (growing past the duration for loops).
  float TrackTime(int track = 0) const;
  // Duration of one play of the named animation (1 for one the table lacks).
  float Duration(const std::string& name);
  bool HasAnimation(const std::string& name);

  void SetSkin(const std::string& skin);
  const std::string& skin() const { return skin_; }

  // Reads the table again (cached per skeleton), clears every track and shows the setup pose.
  void Initialize();

  // World position of a bone; the object's origin when the table has no such bone.
  Vec2 BonePosition(const std::string& bone);

  const SkeletonPose& pose() const { return pose_; }

  Color GetColor() const override { return pose_.tint; }
  void SetColor(Color c) override { pose_.tint = c; }

  void Awake() override;
  void Update() override;

  // Advances every track by dt seconds (before timeScale); Update calls it with scaled time.
  void Advance(float dt);

  // Forgets every parsed table (tests that rewrite their tables).
  static void ClearCache();

 protected:
  SkeletonPose pose_;

 private:
  struct Entry;
  struct Track;
  void EnsureData();
  Track& TrackAt(int track);
  Entry MakeEntry(const std::string& name, bool loop);
  void AdvanceTrack(int index, double dt);
  void RefreshPose();

  std::shared_ptr<const SkeletonData> data_;
  std::string loaded_name_;
  std::string skin_;
  std::vector<std::unique_ptr<Track>> tracks_;
  uint64_t serial_ = 0;
};

}  // namespace eng
