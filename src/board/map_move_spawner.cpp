#include "board/map_move_spawner.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "board/bubble_kinds.h"
#include "board/bubble_obj.h"
#include "board/bubble_spawner.h"
#include "board/grid.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/tween.h"

namespace hexpop {

MapMoveSpawner* MapMoveSpawner::Instance = nullptr;
bool MapMoveSpawner::bPlayzhizhuOne = false;

MapMoveSpawner::~MapMoveSpawner() {
  if (Instance == this) Instance = nullptr;
}

void MapMoveSpawner::Awake() {
  Instance = this;
  hurried = false;
}

eng::GameObject* MapMoveSpawner::CameraObject() const {
  eng::Camera* cam = eng::Camera::main();
  if (!cam) {
    eng::Log::Error("board scroll: the game scene has no main camera");
    return nullptr;
  }
  return cam->gameObject();
}

void MapMoveSpawner::MoveMap(bool isFallBubble) {
  eng::GameObject* cam = CameraObject();
  BubbleSpawner* board = BubbleSpawner::Instance;
  if (!cam || !board || !board->BallParent) return;

  lowrow = 0;
  lineY = FLT_MAX;
  int low = 0;
  for (eng::GameObject* o : board->BallParent->children()) {
    if (o->position().y >= lineY) continue;
    BubbleObj* b = o->GetComponent<BubbleObj>();
    if (!b) continue;
    const int r = b->mBubbleData.row, c = b->mBubbleData.col;
    if (!grid::IsValidPos(r, c)) {
      eng::Log::Error("board scroll: bubble \"" + b->mBubbleData.key + "\" under -Ball sits at (" + std::to_string(r) +
                      ", " + std::to_string(c) + "), not a grid cell; skipped");
      continue;
    }
    low = r;
    lineY = board->GetSquare(r, c)->position().y;
    lowrow = std::max(lowrow, r);
  }

  const bool flyer = board->BubbleFlyObj && hooks.flyLineActive && hooks.flyLineActive();
  if (flyer && BubbleFlyObjrow != -1 && lowrow > BubbleFlyObjrow + kRowsBelowFlyer) {
    const int r = std::min(BubbleFlyObjrow + kRowsBelowFlyer, grid::kRows - 1);
    const int c = std::clamp(BubbleFlyObjcol, 0, grid::kCols - 1);
    lineY = board->GetSquare(r, c)->position().y;
  }
  if (flyer) {
    if (BubbleFlyObjrow >= 0 && BubbleFlyObjrow <= kRowsBelowFlyer) lineY = kRestY;
  } else if (low <= kRowsWithoutScroll) {
    lineY = kRestY;
  }
  // Nothing found (an empty fly level): the camera goes to the board's top rather than to the
  // largest float.
  if (lineY == FLT_MAX) lineY = kRestY;

  const eng::Vec3 at = cam->position();
  if (at.y == lineY) {
    Playzhizhu();
    return;
  }
  if (lineY != kRestY) lineY -= kTargetOffset;
  eng::Tween::KillTweensOf(cam);
  const float d = std::fabs(at.y - lineY);
  const float duration = d <= kShortMove ? d * 0.5f : d / 3;
  scrollDone = false;
  if (!isFallBubble)
    eng::Tween::Move(cam, {at.x, lineY, at.z}, duration).SetLink(this).OnComplete([this] { MoveEnd(); });
  else
    eng::Tween::Move(cam, {at.x, lineY, at.z}, kReturnTime).SetLink(this).OnComplete([this] { MoveEnd2(); });

  isHaveElf = false;
  const BubbleKinds& kinds = BubbleKinds::Shared();
  for (eng::GameObject* o : board->BallParent->children()) {
    if (o->position().y >= lineY + kElfWindow) continue;
    BubbleObj* b = o->GetComponent<BubbleObj>();
    if (!b || !kinds.Has(b->mBubbleData.key)) continue;
    const int a = kinds.Attributes(b->mBubbleData.key);
    if (a == attr::kSmallElf || a == attr::kBigElf) {
      isHaveElf = true;
      break;
    }
  }
}

void MapMoveSpawner::MoveEnd() {
  scrollDone = true;
  Playzhizhu();
}

void MapMoveSpawner::MoveEnd2() {
  scrollDone = true;
  Playzhizhu();
  if (hooks.armFallCheck) hooks.armFallCheck();
}

void MapMoveSpawner::MoveCamera(float posY) {
  eng::GameObject* cam = CameraObject();
  if (!cam) return;
  const float t = posY - kEffectMargin;
  scrollDone = false;
  if (t < kRestY) {
    eng::Tween::KillTweensOf(cam);
    const eng::Vec3 at = cam->position();
    eng::Tween::Move(cam, {at.x, t, at.z}, std::fabs(at.y - t) / kQuickSpeed).SetLink(this).OnComplete([this] {
      MoveCameraEnd();
    });
    return;
  }
  scrollDone = true;
  Playzhizhu();
  if (hooks.armFallCheck) hooks.armFallCheck();
}

void MapMoveSpawner::MoveCameraEnd() { eng::StartRoutine(this, ReturnAfterPan(this)); }

eng::Routine MapMoveSpawner::ReturnAfterPan(MapMoveSpawner* self) {
  co_await eng::Wait(kReturnTime);
  co_await eng::Wait(self->delayTime);
  self->MoveMap(true);
}

float MapMoveSpawner::GetTime(float y) const {
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return 0;
  return std::fabs(cam->gameObject()->position().y - y) / kQuickSpeed;
}

eng::GameObject* MapMoveSpawner::ObjectUnderPointer(eng::Vec2 screen) const {
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return nullptr;
  eng::Collider2D* hit = eng::Physics2D::OverlapPoint(cam->ScreenToWorldPoint(screen));
  return hit ? hit->gameObject() : nullptr;
}

void MapMoveSpawner::quickMove() {
  if (eng::GameObject* under = ObjectUnderPointer(eng::Engine::Get().input().pointerPosition());
      under && under->name == "PauseBtn")
    return;
  if (hurried) return;
  eng::GameObject* cam = CameraObject();
  if (!cam) return;
  hurried = true;
  eng::Tween::KillTweensOf(cam);
  const eng::Vec3 at = cam->position();
  eng::Tween::Move(cam, {at.x, lineY, at.z}, std::fabs(at.y - lineY) / kQuickSpeed).SetLink(this).OnComplete([this] {
    MoveEnd();
  });
}

void MapMoveSpawner::Playzhizhu() {
  if (!bPlayzhizhuOne) return;
  const int shots = hooks.shootIndex ? hooks.shootIndex() : 0;
  if (shots == 0 || shots % 3 != 0) return;
  bPlayzhizhuOne = false;
  BubbleSpawner* board = BubbleSpawner::Instance;
  if (!board || !board->BallParent) return;

  std::vector<BubbleObj*> all;
  for (eng::GameObject* o : board->BallParent->children())
    if (BubbleObj* b = o->GetComponent<BubbleObj>()) all.push_back(b);
  int maxRow = 0;
  for (BubbleObj* b : all) maxRow = std::max(maxRow, b->mBubbleData.row);

  const BubbleKinds& kinds = BubbleKinds::Shared();
  std::vector<BubbleObj*> targets, spiders;
  for (BubbleObj* b : all) {
    if (b->isRemove || b->mBubbleData.row <= maxRow - 11) continue;
    const std::string& key = b->mBubbleData.key;
    if (b->mType < kind::kFirstNonColour) {
      const std::string& ov = b->overlay;
      const bool covered = ov == "Men" || ov == "Men1" || ov == "Suo" || ov == "L" || b->hasWeb;
      const int a = kinds.Has(key) ? kinds.Attributes(key) : -1;
      if (!covered && key != keys::kHangingPoint && (a == 0 || a == attr::kPlusShots || a == attr::kMinusShots))
        targets.push_back(b);
    } else if (key == keys::kSpider) {
      spiders.push_back(b);
    }
  }
  eng::Random& rng = eng::Random::Global();
  for (BubbleObj* spider : spiders) {
    const int n = std::min<int>(3, static_cast<int>(targets.size()));
    for (int k = 0; k < n; ++k) {
      const int j = rng.Range(0, static_cast<int>(targets.size()) - 1);
      BubbleObj* target = targets[static_cast<size_t>(j)];
      if (hooks.sendThread)
        hooks.sendThread(spider, target);
      else {
        target->hasWeb = true;
        target->SyncCell();
      }
      targets.erase(targets.begin() + j);
    }
    if (hooks.spiderAttack) hooks.spiderAttack(spider);
  }
}

}  // namespace hexpop
