#pragma once
// The game scene: camera, play background, the board of the chosen level built by the board
// owner, then the scene parts other subsystems add (launcher, shot, HUD, ...). A level that
// fails to load shows its error on screen instead of a board.
//
//   RegisterGameScene(engine);            // "game", also reachable as "GameScene"
//   SetGameSceneLevel(12);                // the level the next build loads (0: the selection)
//   AddGameScenePart("launcher", [](eng::GameObject* root) { ... });
#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace hexpop {

inline constexpr const char* kGameScene = "game";
inline constexpr const char* kGameSceneAlias = "GameScene";
// The developer's document that holds every kind, overlay, creature and form: its scene frames
// the whole board instead of following the lowest bubbles.
inline constexpr int kGalleryLevel = 9999;

// World units the camera shows across, at the board.
inline constexpr float kGameViewWidth = 7.2f;
// Camera height at rest: the highest place the board scroll uses, row 0 near the top edge.
inline constexpr float kCameraRestY = 0.64f;

void RegisterGameScene(eng::Engine& engine);

// The level the next build of the scene loads; 0 leaves the level record's selection alone.
void SetGameSceneLevel(int id);
int GameSceneLevel();

// Builds part of the scene under the scene's root, after the board. Parts run in the order they
// were added; adding a name again replaces that part in place. A part that throws is logged and
// the scene goes on. Parts run only when the board was built.
using GameScenePart = std::function<void(eng::GameObject* root)>;
void AddGameScenePart(std::string name, GameScenePart part);
void RemoveGameScenePart(const std::string& name);
std::vector<std::string> GameSceneParts();

// The names the scene's objects are found by.
namespace game_scene {
inline constexpr const char* kRoot = "GameScene";
inline constexpr const char* kCamera = "Main Camera";
inline constexpr const char* kBackground = "Background";
inline constexpr const char* kErrorCanvas = "LoadErrorCanvas";
inline constexpr const char* kErrorLabel = "LoadError";
}  // namespace game_scene

}  // namespace hexpop
