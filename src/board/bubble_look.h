#pragma once
// How a bubble looks. Two halves: pure lookups (which picture an "img" number names, what a key
// shows, which glow a behaviour carries, what an overlay is made of), checked without a scene;
// and the builders that turn them into objects: effect rows of Fx/effects, creatures and
// overlays on their skeletons, sorted on the Bubble and Effect layers.
#include <string>
#include <string_view>

#include "board/bubble_kinds.h"
#include "platform/math.h"
#include "platform/object.h"

namespace eng {
class SkeletonAnimation;
}

namespace hexpop {

namespace look {
inline constexpr float kCellPx = 64;   // one bubble picture, reference px
inline constexpr float kFormPx = 192;  // a multi-cell bubble covers its ring: three cells across
// The bubble picture list: the generated bubbles 1..55, then the two shot-change badges.
inline constexpr int kPictureCount = 57;
inline constexpr int kPlusThreePicture = 56;
inline constexpr int kMinusThreePicture = 57;

inline constexpr const char* kBubbleLayer = "Bubble";
inline constexpr const char* kEffectLayer = "Effect";
// Sorting orders within those layers.
inline constexpr int kPictureOrder = 0;
inline constexpr int kFormBackOrder = 1;    // the boss's light rays: over the board, behind the boss
inline constexpr int kFormOrder = 2;        // a multi-cell picture over its hidden ring cells
inline constexpr int kKindObjectOrder = 3;  // spider, fill frame
inline constexpr int kCreatureOrder = 4;
inline constexpr int kGlowOrder = 0;  // Effect layer from here on
inline constexpr int kEnergyOrder = 2;
inline constexpr int kOverlayOrder = 4;
inline constexpr int kFlashOrder = 6;  // short effects on top of everything on the bubble
}  // namespace look

// Entry img - 1 of the bubble picture list as a resource path; empty outside 1..kPictureCount.
std::string BubblePicture(int img);

struct Glow {
  std::string effect;  // effect row; empty: none
  float z = 0;         // depth shift in front of the bubble
};
// The glow a board bubble carries for its "attributes".
Glow GlowOfAttribute(int attributes);

struct KindLook {
  std::string picture;  // resource path; empty: nothing drawn (hidden ring cell, "BBB")
  eng::Vec2 sizePx{look::kCellPx, look::kCellPx};
  bool form = false;  // covers its ring of cells
  Creature creature = Creature::None;
  Glow glow;
  std::string kindObject;  // "fx_zhizhu" for a spider, "fx_tianchong" for a fill bubble
};
// What a key shows; i != 0 is a hidden ring cell of a multi-cell bubble. Throws eng::TableError
// for a key the table lacks.
KindLook LookOfKey(std::string_view key, int i, const BubbleKinds& kinds);

struct CreatureLook {
  std::string templateName;  // the effect template name the object is known by
  std::string skeleton;      // animation table
  eng::Vec3 local{};         // place on the bubble
  float scale = 1;
  std::string first;  // first animation
};
// Empty templateName for Creature::None.
CreatureLook LookOfCreature(Creature c);

struct OverlayLook {
  std::string templateName;  // empty: not an overlay
  std::string effect;        // still picture row, or empty
  std::string skeleton;      // animated overlays
};
// "S" cloud, "L" chain, "Suo" lock, "YunDian" dots, "Men"/"Men1" door.
OverlayLook LookOfOverlay(std::string_view sub_key);

// Energy glow row of booster k (1..4); empty outside.
std::string EnergyGlowEffect(int k);

// ---- builders (need a running engine) ----

// An object named `effect` showing that row of Fx/effects under parent. A still row (one
// motionless particle held for the object's life: overlays, glows) becomes a sprite with the
// row's picture, size and tint, pulsing as the row does, so it stays on a bubble that moves;
// other rows play as particles. An unknown row logs an error once and shows nothing.
eng::GameObject* MakeEffect(std::string_view effect, eng::GameObject* parent, eng::Vec3 local, std::string_view layer,
                            int order);
// An object playing a skeleton; a hidden sprite on it sorts the pose into `layer`.
eng::SkeletonAnimation* MakeSkeleton(std::string name, std::string_view skeleton, eng::GameObject* parent,
                                     eng::Vec3 local, std::string_view layer, int order);
// Shows an effect at an object's place (beside it, under its parent) for `seconds`, then
// removes it.
eng::GameObject* PlayEffectAt(std::string_view effect, eng::GameObject* at, float seconds);
// Replaces the glow `field` holds on a bubble by `glow` (by nothing when its effect is empty).
void SetGlow(eng::Ref<eng::GameObject>& field, eng::GameObject* bubble, const Glow& glow);
// Destroys the object `field` holds, if any, and empties it.
void DropObject(eng::Ref<eng::GameObject>& field);
// The skeleton playing on obj, or null.
eng::SkeletonAnimation* SkeletonOf(eng::GameObject* obj);

}  // namespace hexpop
