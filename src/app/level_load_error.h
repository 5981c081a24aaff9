#pragma once
// What a player sees when a level can't be played (its document is broken or missing): a short
// message in their language and the way back to the map, instead of an empty sky. The whole
// error goes to the log; the screen shows its first line, shortened.
#include <string>

namespace eng {
class GameObject;
}

namespace hexpop {

inline constexpr const char* kLevelLoadErrorName = "LevelLoadError";
// At most this much of the error is drawn.
inline constexpr size_t kShownErrorLength = 160;

void ShowLevelLoadError(eng::GameObject* root, int level, const std::string& error);

}  // namespace hexpop
