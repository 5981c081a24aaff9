#include "shot/draw_line.h"

#include <algorithm>
#include <string>

#include "board/bubble_kinds.h"
#include "board/bubble_obj.h"
#include "board/bubble_spawner.h"
#include "board/launcher.h"
#include "board/level_manager.h"
#include "board/map_move_spawner.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/sprite.h"
#include "shot/path_search.h"
#include "shot/ready_bubble.h"

namespace hexpop {

namespace {
constexpr double kRedrawEvery = 0.01;
constexpr int kRowsBelowLowest = 13;
constexpr int kPhases = 50;
constexpr float kShiftPx = 300;
constexpr double kReducedRadius = 0.38;
}  // namespace

void DrawLine::Awake() {
  GeneratePoints();
  HidePoints();
  phase = 0;
}

void DrawLine::GeneratePoints() {
  for (size_t i = 0; i < pointers.size(); ++i) {
    if (pointers[i]) continue;
    eng::GameObject* dot = eng::GameObject::Create("pointer" + std::to_string(i), gameObject());
    dot->SetPosition(gameObject()->position());
    auto* sprite = dot->AddComponent<eng::SpriteRenderer>("Img/pointer/pointer0", eng::Vec2{18, 17});
    sprite->SetSortingLayer("Effect");
    pointers[i] = dot;
  }
}

void DrawLine::HidePoints() {
  for (auto& p : pointers)
    if (p)
      if (auto* s = p->GetComponent<eng::SpriteRenderer>()) s->SetEnabled(false);
  if (tipPoint) tipPoint->SetActive(false);
}

void DrawLine::SetDotPictures(int type) {
  const bool colour = type < kind::kFirstNonColour;
  const std::string path = colour ? "Img/pointer/pointer" + std::to_string(type) : "Img/pointer/pointer0";
  const eng::Vec2 size = colour ? eng::Vec2{26, 26} : eng::Vec2{18, 17};
  for (auto& p : pointers)
    if (p)
      if (auto* s = p->GetComponent<eng::SpriteRenderer>()) s->SetPicture(path, size);
}

void DrawLine::Cue(bool ready) {
  if (ready) {
    if (isReadyAnim) return;
    isReadyAnim = true;
    isDownAnim = false;
    if (ShotHooks::onAimReady) ShotHooks::onAimReady();
  } else {
    if (isDownAnim) return;
    isDownAnim = true;
    isReadyAnim = false;
    if (ShotHooks::onAimCancel) ShotHooks::onAimCancel();
  }
}

bool DrawLine::Collect() {
  BubbleSpawner* board = BubbleSpawner::Instance;
  const int low = MapMoveSpawner::Instance ? MapMoveSpawner::Instance->lowrow : 0;
  const eng::Vec2 g = grid::GetPosByRowAndCol(0, 0);
  const eng::Vec3 s = board->GetSquare(0, 0)->position();
  gameobj.Reset({s.x - g.x, s.y - g.y});
  const BubbleKinds& kinds = BubbleKinds::Shared();
  bool complete = true;
  for (int r = grid::kRows - 1; r >= 0; --r) {
    if (r < low - kRowsBelowLowest) {
      complete = false;
      break;
    }
    for (int c = 0; c < grid::RowWidth(r); ++c) {
      const BubbleObj* b = board->BubbleObjAt(r, c);
      if (!b || b->isFall) continue;
      const std::string& key = b->mBubbleData.key;
      const bool pass = kinds.Has(key) && kinds.Attributes(key) == attr::kPassThrough;
      const eng::Vec3 p = b->gameObject()->position();
      gameobj.AddBubble({p.x, p.y, r, c, pass, key == keys::kGhost, key == keys::kBoss});
    }
  }
  // The landing marker needs the occupancy of the whole board.
  for (int r = 0; r < grid::kRows; ++r)
    for (int c = 0; c < grid::RowWidth(r); ++c)
      if (const BubbleObj* b = board->BubbleObjAt(r, c)) {
        const std::string& key = b->mBubbleData.key;
        gameobj.SetCell(r, c, true, kinds.Has(key) && kinds.Attributes(key) == attr::kPassThrough, key == keys::kGhost);
      }
  gameobj.Finish();
  collected = true;
  return complete;
}

void DrawLine::Update() {
  const eng::Input& in = eng::Engine::Get().input();
  // Letting go always clears the line, whatever else is going on.
  if (in.GetPointerUp() || (!in.GetPointer() && collected)) {
    HidePoints();
    collected = false;
    Cue(false);
    return;
  }
  LevelManager& lm = LevelManager::Get();
  if (PlayGate::Yes(PlayGate::dialogOpen) || (FindPath::Busy() || PlayGate::Yes(PlayGate::pathSearchBusy)) ||
      !lm.CheckBubble())
    return;
  if (!in.GetPointer() || PlayGate::PointerOverUI()) return;

  const double now = eng::Time::time();
  if (lastDrawTime >= 0 && now - lastDrawTime < kRedrawEvery) return;
  lastDrawTime = now;

  BubbleSpawner* board = BubbleSpawner::Instance;
  MapMoveSpawner* scroll = MapMoveSpawner::Instance;
  Launcher* launcher = Launcher::Instance;
  if (!board || !board->IsQuiet() || (scroll && !scroll->scrollDone) || !board->initReady || !launcher ||
      !launcher->ready_1)
    return;

  const BubbleObj* shotBubble = launcher->ready_1->GetComponent<BubbleObj>();
  if (!shotBubble) return;
  const BubbleKinds& kinds = BubbleKinds::Shared();
  const int t =
      kinds.Has(shotBubble->mBubbleData.key) ? kinds.Type(shotBubble->mBubbleData.key) : kind::kFirstNonColour;
  if (t != colorindex) {
    colorindex = t;
    SetDotPictures(t);
    collected = false;
  }
  if (!collected && !Collect()) return;  // a long board: the next tick draws

  eng::Camera* cam = eng::Camera::main();
  eng::GameObject* start = readyBubbleParent ? readyBubbleParent.get() : gameObject();
  if (!cam) return;
  eng::Vec2 aim = in.pointerPosition();
  if (variant == Variant::Shifted) aim.x += kShiftPx;
  const eng::Vec3 sp = start->position();
  const eng::Vec2 d = (aim - cam->WorldToScreenPoint({sp.x, sp.y})).Normalized();
  direction = {d.x, d.y, 0};
  if (d.y < shot::kMinAimY || eng::Time::timeScale() <= 0 ||
      in.pointerPosition().y > 0.95f * static_cast<float>(eng::Screen::height())) {
    HidePoints();
    Cue(false);
    return;
  }
  Cue(true);

  shot::GuideOptions opt;
  opt.offsetStep = board->offsetStep;
  opt.phase = phase;
  if (variant == Variant::Full) {
    opt.longLine = board->useyanchangxian;
  } else {
    opt.radius = kReducedRadius;
    opt.wallLimit = 3.6 - static_cast<double>(board->offsetStep);
  }
  trace = shot::TraceGuide(gameobj, {sp.x, sp.y}, d, opt);

  for (int i = 0; i < shot::kGuideDots; ++i) {
    eng::GameObject* dot = pointers[static_cast<size_t>(i)].get();
    if (!dot) continue;
    auto* s = dot->GetComponent<eng::SpriteRenderer>();
    const bool shown = i < trace.visibleDots;
    if (shown) {
      const eng::Vec2 q = trace.dots[static_cast<size_t>(i)];
      dot->SetPosition({q.x, q.y, dot->position().z});
    }
    if (s) s->SetEnabled(shown);
  }
  if (tipPoint) {
    const bool show = variant == Variant::Full && trace.tip.has_value();
    if (show) {
      const eng::Vec2 c = gameobj.Square(trace.tip->row, trace.tip->col);
      landingMarkerPos = {c.x, c.y, 0};
      tipPoint->SetPosition({c.x, c.y, tipPoint->position().z});
    }
    tipPoint->SetActive(show);
  }
  phase = (phase + 1) % kPhases;
}

}  // namespace hexpop
