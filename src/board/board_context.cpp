#include "board/board_context.h"

namespace hexpop {

BoardContext* BoardContext::Of(const eng::GameObject* obj) {
  if (!obj) return nullptr;
  const eng::GameObject* root = obj;
  while (root->parent()) root = root->parent();
  return root->GetComponent<BoardContext>();
}

}  // namespace hexpop
