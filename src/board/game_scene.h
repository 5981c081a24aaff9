#pragma once
// The game scene: its context, the camera and the play background, the board of the chosen
// level built by the board owner, then the parts the layers above add (launcher, shot, HUD,
// results). A level that fails to load shows its error on screen instead of a board.
//
//   GameSceneRecipe recipe;                      // what the scene is made of
//   recipe.makeContext = [](eng::GameObject* root) { return root->AddComponent<MyContext>(); };
//   recipe.parts.push_back({"launcher", [](eng::GameObject* root, BoardContext& ctx) { ... }});
//   RegisterGameScene(engine, std::move(recipe));  // "game", also reachable as "GameScene"
//   SetGameSceneLevel(12);                       // the level the next build loads (0: the selection)
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/board_context.h"
#include "platform/engine.h"
#include "platform/log.h"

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

// Builds part of the scene under the scene's root, after the board. A part that throws is logged
// and the scene goes on.
using GameScenePart = std::function<void(eng::GameObject* root, BoardContext& ctx)>;

// What a game scene is made of: its context (made first, on the scene's root; without a maker a
// board alone: a plain BoardContext whose seams answer nothing, as no layer above it is there)
// and its parts in order, which run only when the board was built.
struct GameSceneRecipe {
  std::function<BoardContext*(eng::GameObject* root)> makeContext;
  std::vector<std::pair<std::string, GameScenePart>> parts;
  // Adds a part for a layer's own context: the part is handed the scene's context as a Ctx, and
  // a context of another kind is an error naming the part.
  template <class Ctx>
  void Add(std::string name, std::function<void(eng::GameObject* root, Ctx& ctx)> part);
};

// Registers "game" and "GameScene" built from the recipe.
void RegisterGameScene(eng::Engine& engine, GameSceneRecipe recipe = {});

// The level the next build of the scene loads; 0 leaves the level record's selection alone.
// The play background of a level: its map's ("Img/bg/game_img_" + map), the first map's for
// levels outside the maps (challenges, the boss).
std::string PlayBackgroundOf(int level);
void SetGameSceneLevel(int id);
int GameSceneLevel();

// The context of the game scene now running (on its root object, found by name), or null. For
// what lives outside the scene's root: the kept objects, the bot, panels on their own canvas.
BoardContext* GameSceneContext();

// Tints the play background (the magic shots' dimming); white undoes it.
void TintBackdrop(BoardContext& ctx, eng::Color colour);

// The names the scene's objects are found by.
namespace game_scene {
inline constexpr const char* kRoot = "GameScene";
inline constexpr const char* kCamera = "Main Camera";
inline constexpr const char* kBackground = "Background";
inline constexpr const char* kErrorCanvas = "LoadErrorCanvas";
inline constexpr const char* kErrorLabel = "LoadError";
}  // namespace game_scene

template <class Ctx>
void GameSceneRecipe::Add(std::string name, std::function<void(eng::GameObject* root, Ctx& ctx)> part) {
  const std::string label = name;
  parts.emplace_back(std::move(name), [label, part = std::move(part)](eng::GameObject* root, BoardContext& ctx) {
    auto* own = dynamic_cast<Ctx*>(&ctx);
    if (!own) throw std::logic_error("the scene's context is not the one part \"" + label + "\" needs");
    part(root, *own);
  });
}

}  // namespace hexpop
