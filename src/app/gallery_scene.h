#pragma once
// A scene for looking at the art and the UI toolkit together: every generated bubble, creature,
// icon, panel and button, and texts in all eleven languages. `hexpop --scene gallery`.
#include "platform/engine.h"

namespace hexpop {

constexpr const char* kGalleryScene = "gallery";

void RegisterGalleryScene(eng::Engine& engine);

}  // namespace hexpop
