#pragma once
// What the pieces of one map scene share. The scene owns one context: a component on a root
// object of its own, made before anything else of the scene and gone with the scene. Each piece
// sets itself here as it wakes and clears itself as it goes, so a piece of one map scene never
// reaches a piece of another, and nothing of the map is left over once its scene has gone.
//
// The map's pieces hang under several roots (the canvas with the layer and the panels, the map
// UI's own object), so a piece finds the context among the roots of its scene rather than on
// its own root: MapContext::Of(its object), or a MapSceneContext member that keeps the answer.
#include "platform/object.h"

namespace hexpop {

class LevelButtons;
class MapLayer;
class MapOverviewPanel;
class MapUI;
class PlayPanel;

// The name of the root object that carries the context.
inline constexpr const char* kMapContextObject = "MapContext";

class MapContext : public eng::Component {
 public:
  // The context of the map scene `obj` is in, or null when that scene is not a map scene.
  static MapContext* Of(const eng::GameObject* obj);
  // The context of the scene running now, or null when it is not a map scene. For callers
  // outside any scene, which have no object to start from: the bot, tests and benchmarks.
  static MapContext* Now();

  // The scene's pieces, each set by the piece itself while it lives (null before it is built or
  // once it is gone).
  MapUI* ui = nullptr;
  LevelButtons* buttons = nullptr;
  MapLayer* layer = nullptr;
  MapOverviewPanel* overview = nullptr;
  PlayPanel* playPanel = nullptr;

  // The avatar is walking to a newly opened level: the map takes no input until it arrives
  // (the level buttons set it for the walk and clear it when it ends or they go).
  bool avatarWalking = false;
};

// A component's map context, looked up on first use and kept; null for a component outside a
// map scene, and once the scene is gone. OnDestroy asks Peek(): while a scene is being taken
// apart its roots are not there to be searched.
class MapSceneContext {
 public:
  MapContext* Get(const eng::Component* owner) const {
    if (!found_) {
      ref_ = eng::Ref<MapContext>(MapContext::Of(owner->gameObject()));
      found_ = static_cast<bool>(ref_);
    }
    return ref_.get();
  }
  MapContext* Peek() const { return ref_.get(); }

 private:
  mutable eng::Ref<MapContext> ref_;
  mutable bool found_ = false;
};

}  // namespace hexpop
