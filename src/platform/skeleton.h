#pragma once
// Stand-in for skeletal animation: named animations per track, looped or once, queued, with
// completion events and skins, driven by animation tables ("Anim/<skeleton>").
#include <string>

#include "platform/math.h"
#include "platform/object.h"

namespace eng {

// What the skeleton shows this frame; the renderer draws `picture` with this offset, turn,
// scale and alpha on top of the object's own transform.
struct SkeletonPose {
  std::string picture;  // resource path of the picture ("Img/anim/<skeleton>/<name>")
  Vec2 offset{};        // world units
  float rotation = 0;   // degrees
  Vec2 scale{1, 1};
  float alpha = 1;
};

class SkeletonAnimation : public Component {
 public:
  const SkeletonPose& pose() const { return pose_; }

 protected:
  SkeletonPose pose_;
};

}  // namespace eng
