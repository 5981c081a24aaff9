#include "platform/ui/canvas.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/ui/ui_system.h"

namespace eng {
namespace {

struct Registry {
  std::vector<Canvas*> enabled;
  uint64_t seq = 0;
};
Registry& Reg() {
  static Registry r;
  return r;
}

void Remove(Canvas* c) {
  auto& v = Reg().enabled;
  v.erase(std::remove(v.begin(), v.end(), c), v.end());
}

}  // namespace

Canvas::~Canvas() { Remove(this); }

void Canvas::Awake() {
  if (Engine::Exists()) UiSystem::EnsureInstalled(Engine::Get());
}

void Canvas::OnEnable() {
  Remove(this);
  enable_seq_ = ++Reg().seq;
  Reg().enabled.push_back(this);
}

void Canvas::OnDisable() { Remove(this); }

CanvasMapping Canvas::mapping() const {
  if (has_mapping_) return mapping_;
  return MappingFor(UiSystem::OutputSize());
}

std::vector<Canvas*> Canvas::Roots() {
  std::vector<Canvas*> out;
  for (Canvas* c : Reg().enabled) {
    if (!c->isActiveAndEnabled()) continue;
    bool nested = false;
    for (GameObject* p = c->gameObject()->parent(); p && !nested; p = p->parent())
      nested = p->GetComponent<Canvas>() != nullptr;
    if (!nested) out.push_back(c);
  }
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->enable_seq_ < b->enable_seq_;
  });
  return out;
}

}  // namespace eng
