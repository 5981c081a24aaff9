#include "map/map_context.h"

#include "platform/engine.h"

namespace hexpop {

namespace {
MapContext* OnRoots(const eng::Scene& scene) {
  for (eng::GameObject* root : scene.roots())
    if (auto* c = root->GetComponent<MapContext>()) return c;
  return nullptr;
}
}  // namespace

MapContext* MapContext::Of(const eng::GameObject* obj) {
  const eng::Scene* scene = obj ? obj->scene() : nullptr;
  return scene ? OnRoots(*scene) : nullptr;
}

MapContext* MapContext::Now() { return eng::Engine::Exists() ? OnRoots(eng::Engine::Get().activeScene()) : nullptr; }

}  // namespace hexpop
