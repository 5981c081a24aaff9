#include "map/map_context.h"

#include "app/scene_flow.h"

namespace hexpop {

MapContext* MapContext::Of(const eng::GameObject* obj) {
  const eng::Scene* scene = obj ? obj->scene() : nullptr;
  return scene ? FindOnRoots<MapContext>(*scene) : nullptr;
}

MapContext* MapContext::Now() { return FindInActiveScene<MapContext>(); }

}  // namespace hexpop
