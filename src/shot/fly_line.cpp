#include "shot/fly_line.h"

#include <algorithm>

#include "board/board.h"
#include "board/board_scroll.h"
#include "board/bubble.h"
#include "board/bubble_look.h"
#include "board/grid.h"
#include "board/level_manager.h"
#include "platform/camera.h"
#include "platform/skeleton.h"
#include "platform/sprite.h"
#include "shot/falling_bubble.h"
#include "shot/resolution.h"
#include "shot/shared_rules.h"

namespace hexpop {

void FlyBottomLine::Start() {
  // With the line in place the camera may leave the lowest bubbles behind for the elf.
  if (ShotContext* ctx = context(); ctx && ctx->scroll) ctx->scroll->followsFlyingElf = true;
}

void FlyBottomLine::Update() {
  ShotContext* ctx = context();
  if (!ctx || ctx->levelWon || !ctx->elfLineActive || !LevelManager::Get().firstShotFired) return;
  DropTouchingBubbles();
}

int FlyBottomLine::DropTouchingBubbles() {
  ShotContext* ctx = context();
  Board* board = ctx ? ctx->board : nullptr;
  if (!board) return 0;
  const float lineY = gameObject()->position().y + kTouch;
  int fell = 0;
  // From the bottom of the board up to the first row wholly above the line.
  const int lowest = ctx->scroll ? ctx->scroll->lowestRow : grid::kRows - 1;
  for (int r = std::min(lowest + 1, grid::kRows - 1); r >= 0; --r) {
    if (board->CellMarker(r, 0)->position().y > lineY) break;
    for (int c = 0; c < grid::RowWidth(r); ++c) {
      Bubble* b = board->BubbleInCell(r, c);
      if (!b || b->isRemoving || b->isFalling) continue;
      MakeBubbleFall(b, true);
      ++fell;
    }
  }
  if (fell == 0) return 0;
  caught += fell;
  PlayCue("sfx_bubbles_deadlline");
  if (auto* sk = watcher ? watcher->GetComponent<eng::SkeletonAnimation>() : nullptr) {
    sk->SetAnimation(0, "elfin_gezhao_hit", false);
    sk->AddAnimation(0, "elfin_gezhao_Static", true);
  }
  // What hung from the bubbles that went falls with them.
  if (Resolution* rc = ctx->resolution) rc->markLooseDue = true;
  return fell;
}

FlyBottomLine* BuildFlyBottomLine(ShotContext& ctx) {
  if (!LevelManager::Get().flyLevel || !ctx.board) return nullptr;
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return nullptr;
  eng::GameObject* line = eng::GameObject::Create("flybg", cam->gameObject());
  line->tag = "flybg";
  line->SetLocalPosition({0, FlyBottomLine::kLineY, 0});
  auto* picture = line->AddComponent<eng::SpriteRenderer>("Img/hud/deadline", eng::Vec2{720, 24});
  picture->SetSortingLayer("Board");
  picture->sortingOrder = 5;
  auto* self = line->AddComponent<FlyBottomLine>();
  // The elf by the line: it winces whenever the line takes bubbles.
  auto* sk = MakeSkeleton("elfin_gezhao", "hudelf", line, {-3.0f, 0.45f, 0}, "Front", 0);
  sk->gameObject()->SetLocalScale(0.7f);
  sk->SetAnimation(0, "elfin_gezhao_Static", true);
  self->watcher = sk->gameObject();
  return self;
}

}  // namespace hexpop
