#include "board/board_scroll.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "board/board.h"
#include "board/bubble.h"
#include "board/bubble_kinds.h"
#include "board/grid.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/tween.h"

namespace hexpop {

BoardScroll::~BoardScroll() {
  if (BoardContext* c = ctx_.Peek(); c && c->scroll == this) c->scroll = nullptr;
}

void BoardScroll::Awake() {
  if (BoardContext* c = context()) c->scroll = this;
  hurried = false;
}

Board* BoardScroll::CurrentBoard() const {
  BoardContext* c = context();
  return c ? c->board : nullptr;
}

eng::GameObject* BoardScroll::CameraObject() const {
  eng::Camera* cam = eng::Camera::main();
  if (!cam) {
    eng::Log::Error("board scroll: the game scene has no main camera");
    return nullptr;
  }
  return cam->gameObject();
}

void BoardScroll::ScrollToLowestRow(bool isFallBubble) {
  eng::GameObject* cam = CameraObject();
  Board* board = CurrentBoard();
  if (!cam || !board || !board->bubbleContainer) return;

  lowestRow = 0;
  targetY = FLT_MAX;
  int low = 0;
  for (eng::GameObject* o : board->bubbleContainer->children()) {
    if (o->position().y >= targetY) continue;
    Bubble* b = o->GetComponent<Bubble>();
    if (!b) continue;
    const int r = b->entry.row, c = b->entry.col;
    if (!grid::IsValidPos(r, c)) {
      eng::Log::Error("board scroll: bubble \"" + b->entry.key + "\" under -Ball sits at (" + std::to_string(r) + ", " +
                      std::to_string(c) + "), not a grid cell; skipped");
      continue;
    }
    low = r;
    targetY = board->CellMarker(r, c)->position().y;
    lowestRow = std::max(lowestRow, r);
  }

  const bool flyer = followsFlyingElf && board->flyingElf && context()->elfLineActive;
  if (flyer && flyingElfRow != -1 && lowestRow > flyingElfRow + kRowsBelowFlyer) {
    const int r = std::min(flyingElfRow + kRowsBelowFlyer, grid::kRows - 1);
    const int c = std::clamp(flyingElfCol, 0, grid::kCols - 1);
    targetY = board->CellMarker(r, c)->position().y;
  }
  if (flyer) {
    if (flyingElfRow >= 0 && flyingElfRow <= kRowsBelowFlyer) targetY = kRestY;
  } else if (low <= kRowsWithoutScroll) {
    targetY = kRestY;
  }
  // Nothing found (an empty fly level): the camera goes to the board's top rather than to the
  // largest float.
  if (targetY == FLT_MAX) targetY = kRestY;

  const eng::Vec3 at = cam->position();
  if (at.y == targetY) {
    SpiderTurn();
    return;
  }
  if (targetY != kRestY) targetY -= kTargetOffset;
  eng::Tween::KillTweensOf(cam);
  const float d = std::fabs(at.y - targetY);
  const float duration = d <= kShortMove ? d * 0.5f : d / 3;
  scrollDone = false;
  if (!isFallBubble)
    eng::Tween::Move(cam, {at.x, targetY, at.z}, duration).SetLink(this).OnComplete([this] { OnScrollEnd(); });
  else
    eng::Tween::Move(cam, {at.x, targetY, at.z}, kReturnTime).SetLink(this).OnComplete([this] { OnReturnEnd(); });
}

void BoardScroll::OnScrollEnd() {
  scrollDone = true;
  SpiderTurn();
}

void BoardScroll::OnReturnEnd() {
  scrollDone = true;
  SpiderTurn();
  if (BoardContext* c = context()) c->boardSeams.panReturned();
}

void BoardScroll::PanToEffect(float effectY) {
  eng::GameObject* cam = CameraObject();
  if (!cam) return;
  const float t = effectY - kEffectMargin;
  scrollDone = false;
  if (t < kRestY) {
    eng::Tween::KillTweensOf(cam);
    const eng::Vec3 at = cam->position();
    eng::Tween::Move(cam, {at.x, t, at.z}, std::fabs(at.y - t) / kQuickSpeed).SetLink(this).OnComplete([this] {
      OnPanEnd();
    });
    return;
  }
  scrollDone = true;
  SpiderTurn();
  if (BoardContext* c = context()) c->boardSeams.panReturned();
}

void BoardScroll::OnPanEnd() { eng::StartRoutine(this, ReturnAfterPan(this)); }

eng::Routine BoardScroll::ReturnAfterPan(BoardScroll* self) {
  co_await eng::Wait(kReturnTime);
  co_await eng::Wait(self->returnDelay);
  self->ScrollToLowestRow(true);
}

float BoardScroll::PanTime(float y) const {
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return 0;
  return std::fabs(cam->gameObject()->position().y - y) / kQuickSpeed;
}

eng::GameObject* BoardScroll::ObjectUnderPointer(eng::Vec2 screen) const {
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return nullptr;
  eng::Collider2D* hit = eng::Physics2D::OverlapPoint(cam->ScreenToWorldPoint(screen));
  return hit ? hit->gameObject() : nullptr;
}

void BoardScroll::Hurry() {
  if (eng::GameObject* under = ObjectUnderPointer(eng::Engine::Get().input().pointerPosition());
      under && under->name == "PauseBtn")
    return;
  if (hurried) return;
  eng::GameObject* cam = CameraObject();
  if (!cam) return;
  hurried = true;
  eng::Tween::KillTweensOf(cam);
  const eng::Vec3 at = cam->position();
  eng::Tween::Move(cam, {at.x, targetY, at.z}, std::fabs(at.y - targetY) / kQuickSpeed)
      .SetLink(this)
      .OnComplete([this] { OnScrollEnd(); });
}

void BoardScroll::SpiderTurn() {
  BoardContext* ctx = context();
  if (!ctx || !ctx->spiderTurnDue) return;
  const int shots = ctx->boardSeams.shotsResolved();
  if (shots == 0 || shots % 3 != 0) return;
  ctx->spiderTurnDue = false;
  Board* board = CurrentBoard();
  if (!board || !board->bubbleContainer) return;

  std::vector<Bubble*> all;
  for (eng::GameObject* o : board->bubbleContainer->children())
    if (Bubble* b = o->GetComponent<Bubble>()) all.push_back(b);
  int maxRow = 0;
  for (Bubble* b : all) maxRow = std::max(maxRow, b->entry.row);

  const BubbleKinds& kinds = BubbleKinds::Shared();
  std::vector<Bubble*> targets, spiders;
  for (Bubble* b : all) {
    if (b->isRemoving || b->entry.row <= maxRow - 11) continue;
    const std::string& key = b->entry.key;
    if (b->kindNumber < kind::kFirstNonColour) {
      const std::string& ov = b->overlay;
      const bool covered = ov == "Men" || ov == "Men1" || ov == "Suo" || ov == "L" || b->HasWeb();
      const int a = kinds.Has(key) ? kinds.Attributes(key) : -1;
      if (!covered && key != keys::kHangingPoint && (a == 0 || a == attr::kPlusShots || a == attr::kMinusShots))
        targets.push_back(b);
    } else if (key == keys::kSpider) {
      spiders.push_back(b);
    }
  }
  eng::Random& rng = eng::Random::Global();
  for (Bubble* s : spiders) {
    const int n = std::min<int>(3, static_cast<int>(targets.size()));
    for (int k = 0; k < n; ++k) {
      const int j = rng.Range(0, static_cast<int>(targets.size()) - 1);
      SendSpiderThread(*s, targets[static_cast<size_t>(j)]);
      targets.erase(targets.begin() + j);
    }
    if (s->spider) s->spider->PlayPose("attack");
  }
}

}  // namespace hexpop
