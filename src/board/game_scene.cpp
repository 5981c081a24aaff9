#include "board/game_scene.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <memory>
#include <utility>

#include "board/board.h"
#include "board/bubble.h"
#include "board/grid.h"
#include "board/level_manager.h"
#include "data/data_manager.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sprite.h"
#include "platform/ui/ui.h"

namespace hexpop {
namespace {

eng::Camera* BuildCamera(eng::GameObject* root, const std::string& background) {
  auto* go = eng::GameObject::Create(game_scene::kCamera, root);
  go->SetPosition({0, kCameraRestY, -10});
  auto* cam = go->AddComponent<eng::Camera>();
  cam->backgroundColor = eng::Color::Hex(0x8FD3F4);
  // Whatever the screen's shape, the board's width fills it.
  cam->orthographicSize = kGameViewWidth / 2 / cam->aspect();
  // The sky goes with the camera as it pans down the board.
  auto* bg = eng::GameObject::Create(game_scene::kBackground, go);
  bg->SetLocalPosition({0, 0, 20});
  auto* s = bg->AddComponent<eng::SpriteRenderer>(background);
  s->SetSortingLayer("Background");
  // The picture is a little wider than the view; on a taller screen it grows to the height.
  const float h = std::max(12.8f, 2 * cam->orthographicSize) * 100;
  s->drawSize = {h * 1000.0f / 1280.0f, h};
  return cam;
}

// The developer's gallery is taller than one screen by a sliver: show all of it.
void FrameWholeBoard(eng::Camera* cam, Board* board) {
  float low = std::numeric_limits<float>::max();
  for (eng::GameObject* parent : {board->bubbleContainer.get(), board->flyingElfContainer.get()}) {
    if (!parent) continue;
    for (eng::GameObject* b : parent->children()) low = std::min(low, b->position().y);
  }
  if (low == std::numeric_limits<float>::max()) return;
  const float top = grid::CellPosition(0, 0).y + grid::kCellSize / 2;
  const float bottom = low - grid::kCellSize / 2;
  const float margin = 0.1f;
  cam->orthographicSize = std::max(cam->orthographicSize, (top - bottom) / 2 + margin);
  eng::GameObject* go = cam->gameObject();
  go->SetPosition({0, (top + bottom) / 2, go->position().z});
  if (eng::GameObject* bg = go->FindChild(game_scene::kBackground)) {
    auto* s = bg->GetComponent<eng::SpriteRenderer>();
    const float h = 2 * cam->orthographicSize * 100;
    s->drawSize = {h * 1000.0f / 1280.0f, h};
  }
}

void ShowLoadError(eng::GameObject* root, int level, const std::string& error) {
  auto* canvasObj = eng::GameObject::Create(game_scene::kErrorCanvas, root);
  canvasObj->AddComponent<eng::Canvas>();
  auto* plate = eng::CreateUiObject("plate", canvasObj);
  plate->GetComponent<eng::RectTransform>()->Stretch(40, 420, 40, 420);
  auto* shade = plate->AddComponent<eng::Image>();
  shade->SetSprite("Img/ui/panel_dark");
  shade->type = eng::Image::Type::Sliced;
  shade->raycastTarget = false;
  auto* go = eng::CreateUiObject(game_scene::kErrorLabel, plate);
  go->GetComponent<eng::RectTransform>()->Stretch(24, 24, 24, 24);
  auto* label = go->AddComponent<eng::Label>();
  label->text = "Level " + std::to_string(level) + " can't be played\n\n" + error;
  label->font = "English_GROBOLD_SDF";
  label->fontSize = 34;
  label->bestFit = true;
  label->minFontSize = 14;
  label->richText = false;
  label->color = eng::Color::Hex(0xFFF4DC);
  label->SetOutline(eng::Color::Hex(0x4A2A1E), 2);
}

void RunParts(const GameSceneRecipe& recipe, eng::GameObject* root, BoardContext& ctx) {
  for (const auto& [name, part] : recipe.parts) {
    try {
      part(root, ctx);
    } catch (const std::exception& e) {
      eng::Log::Error("game scene part \"" + name + "\" failed: " + e.what());
    }
  }
}

void BuildGameScene(const GameSceneRecipe& recipe) {
  LevelManager& lm = LevelManager::Get();
  if (lm.sceneLevel != 0) lm.selectedLevel = lm.sceneLevel;
  const int level = lm.selectedLevel;

  auto* root = eng::GameObject::Create(game_scene::kRoot);
  BoardContext* ctx = recipe.makeContext ? recipe.makeContext(root) : nullptr;
  if (!ctx) {
    // A board alone: no layer above it to answer.
    ctx = root->AddComponent<BoardContext>();
    ctx->boardSeams.ConnectRestToNothing();
  }
  const std::string background = PlayBackgroundOf(level);
  eng::Camera* cam = BuildCamera(root, background);
  eng::Engine::Get().SetLetterboxFill(background);
  BuildBoardContainers(root);
  auto* board = root->AddComponent<Board>();
  // A scene with parts has the play screen's top bar over the first row (the gallery sheet has no bar).
  board->lowerBoard = level != kGalleryLevel && !recipe.parts.empty();
  if (!board->Build()) {
    // The game tells the player in their language and offers the map; a board alone (the
    // gallery, a test of this layer) shows the error as it is.
    if (recipe.makeContext)
      ctx->boardSeams.levelLoadFailed(root, level, board->loadError);
    else
      ShowLoadError(root, level, board->loadError);
    return;
  }
  if (level == kGalleryLevel) {
    // A sheet of every kind to look at, not a level to play: no launcher, no HUD, no scrolling.
    FrameWholeBoard(cam, board);
    return;
  }
  RunParts(recipe, root, *ctx);
}

}  // namespace

void RegisterGameScene(eng::Engine& engine, GameSceneRecipe recipe) {
  auto shared = std::make_shared<GameSceneRecipe>(std::move(recipe));
  engine.RegisterScene(kGameScene, [shared](eng::Scene&) { BuildGameScene(*shared); });
  engine.RegisterScene(kGameSceneAlias, [shared](eng::Scene&) { BuildGameScene(*shared); });
}

std::string PlayBackgroundOf(int level) {
  const int map = DataManager::Instance().MapOfLevel(level);
  return "Img/bg/game_img_" + std::to_string(map >= 1 && map <= kMapCount ? map : 1);
}

void SetGameSceneLevel(int id) { LevelManager::Get().sceneLevel = id; }
int GameSceneLevel() { return LevelManager::Get().sceneLevel; }

BoardContext* GameSceneContext() {
  eng::GameObject* root = eng::GameObject::Find(game_scene::kRoot);
  return root ? root->GetComponent<BoardContext>() : nullptr;
}

void TintBackdrop(BoardContext& ctx, eng::Color colour) {
  // The background is the camera's child; the gallery and the error screen have one too.
  eng::GameObject* cam = nullptr;
  for (eng::GameObject* c : ctx.gameObject()->children())
    if (c->name == game_scene::kCamera) cam = c;
  eng::GameObject* bg = cam ? cam->FindChild(game_scene::kBackground) : nullptr;
  if (auto* s = bg ? bg->GetComponent<eng::SpriteRenderer>() : nullptr) s->color = colour;
}

}  // namespace hexpop
