#pragma once
// Template definitions of panel_stack.h.
#include "platform/engine.h"
#include "platform/ui/rect_transform.h"

namespace hexpop {

template <class T>
void RegisterPanelTemplate(const std::string& path, std::function<void(eng::GameObject*, T*)> build) {
  const std::string name = path.substr(path.find_last_of('/') + 1);
  eng::Engine::Get().RegisterTemplate(path, [name, build](eng::GameObject* parent) {
    eng::GameObject* root = eng::CreateUiObject(name, parent);
    root->GetComponent<eng::RectTransform>()->Stretch();
    T* panel = root->AddComponent<T>();
    if (build) build(root, panel);
    return root;
  });
}

}  // namespace hexpop
