#include "shot/shot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "board/board.h"
#include "board/board_scroll.h"
#include "board/bubble.h"
#include "board/bubble_kinds.h"
#include "board/level_manager.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/sound_route.h"
#include "platform/tween.h"
#include "shot/elf_flight.h"
#include "shot/pop_effects.h"
#include "shot/resolution.h"

namespace hexpop {

namespace {

constexpr float kTouch = 0.64f;    // the flight touches a bubble within one cell
constexpr int kRefineSteps = 100;  // 0.01 steps: a whole flight step and more

const BubbleKinds& Kinds() { return BubbleKinds::Shared(); }
int AttrOf(const std::string& key) { return Kinds().Has(key) ? Kinds().Attributes(key) : 0; }
int TypeOf(const std::string& key) { return Kinds().Has(key) ? Kinds().Type(key) : kind::kFirstNonColour; }

// A bubble the shot passed through or popped. Without the resolution part in the scene it simply
// leaves its cell and goes.
void Remove(Bubble* b, Removal how = {}) {
  if (!b) return;
  if (ShotContext* ctx = ShotContext::Of(b->gameObject()); ctx && ctx->resolves) {
    RemoveBubble(b, how);
    return;
  }
  if (b->isRemoving) return;
  b->isRemoving = true;
  b->SyncCell();
  Board* board = b->context() ? b->context()->board : nullptr;
  if (board && board->ObjectInCell(b->entry.row, b->entry.col) == b->gameObject())
    board->SetBubbleAt(b->entry.row, b->entry.col, nullptr);
  eng::Destroy(b->gameObject(), how.delay);
}

eng::Vec2 Flat(eng::Vec3 v) { return {v.x, v.y}; }

// The landed shot goes to the resolution, when the scene has one (key: the colour a magic elf
// shot took, else "").
void HandOver(ShotContext* ctx, eng::GameObject* shot, const std::string& key) {
  if (!ctx || !ctx->resolves || !shot) return;
  if (Bubble* b = shot->GetComponent<Bubble>()) ResolveLandedShot(b, key);
}

// The arrow's launch burst at the shot, turned by the angle between the shot's and the finger's
// screen points as seen from the screen's corner.
void LaunchArrowEffect(ShotContext& ctx, eng::Vec3 at, eng::Vec2 pointer) {
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return;
  const eng::Vec2 from = cam->WorldToScreenPoint({at.x, at.y});
  const float la = from.Length(), lb = pointer.Length();
  float degrees = 0;
  if (la > 0 && lb > 0)
    degrees = std::acos(std::clamp((from.x * pointer.x + from.y * pointer.y) / (la * lb), -1.0f, 1.0f)) * 180.0f /
              3.14159265f;
  if (eng::GameObject* fx = PlayFXAt(ctx, "addfx_mofajian_remove", at, 1.0f)) fx->SetRotation(degrees);
}

}  // namespace

void SnapshotBoard(const Board& board, shot::BoardSnapshot& out, std::vector<eng::Ref<eng::GameObject>>* objects) {
  const eng::Vec2 g = grid::CellPosition(0, 0);
  const eng::Vec3 s = board.CellMarker(0, 0)->position();
  out.Reset({s.x - g.x, s.y - g.y});
  if (objects) objects->clear();
  if (eng::GameObject* parent = board.bubbleContainer.get()) {
    for (eng::GameObject* o : parent->children()) {
      const Bubble* b = o->GetComponent<Bubble>();
      if (!b) continue;
      const std::string& key = b->entry.key;
      const eng::Vec3 p = o->position();
      out.AddBubble({p.x, p.y, b->entry.row, b->entry.col, AttrOf(key) == attr::kPassThrough, key == keys::kGhost,
                     key == keys::kBoss});
      if (objects) objects->push_back(o);
    }
  }
  for (int r = 0; r < grid::kRows; ++r)
    for (int c = 0; c < grid::RowWidth(r); ++c) {
      const Bubble* b = board.BubbleInCell(r, c);
      if (!b) continue;
      const std::string& key = b->entry.key;
      out.SetCell(r, c, true, AttrOf(key) == attr::kPassThrough, key == keys::kGhost);
    }
  out.Finish();
}

Shot::Shot() = default;

void Shot::Start() {
  speed = 20;
  flightDone = flying = false;
  unusedFlightPoint = prevFlightPoint = flightPoint = {-1, -1};
  flightStopPoint = {-1, -1, 0};
  if (ShotContext* ctx = context()) ctx->arrowMayHitBoss = true;
}

eng::GameObject* Shot::ObjectUnderPointer(eng::Vec2 screen) const {
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return nullptr;
  eng::Collider2D* hit = eng::Physics2D::OverlapPoint(cam->ScreenToWorldPoint(screen));
  return hit ? hit->gameObject() : nullptr;
}

eng::Vec3 Shot::AimAt(eng::Vec2 screen) const {
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return direction;
  const eng::Vec2 from = cam->WorldToScreenPoint(Flat(gameObject()->position()));
  const eng::Vec2 d = (screen - from).Normalized();
  return {d.x, d.y, 0};
}

void Shot::Update() {
  if (settled_) return;
  ShotContext* ctx = context();
  if (!ctx) return;
  ShotSeams& gates = ctx->shotSeams;
  if (gates.panelOpen() || (ctx->elfFlight && ctx->elfFlight->Busy()) || gates.paused()) return;
  const eng::Input& in = eng::Engine::Get().input();
  const bool up = in.GetPointerUp();
  if (up && !fired) direction = AimAt(in.pointerPosition());

  Board* board = ctx->board;
  if (gates.screenDialogOpen() || !ctx->gameStarted || gates.boosterBeingApplied() ||
      (board && board->openingRunning) || BossRenewing(*ctx))
    return;

  if (!in.pointerOverUI()) {
    if (in.GetPointer() && !fired) direction = AimAt(in.pointerPosition());
    if (ctx->scroll && ctx->scroll->hurried) scrollHurried = true;
    if (!fired && up && LevelManager::Get().CanFireShot(*ctx)) TryFire();
  }
  if (fired && FlightOver()) SettleInCell();
}

bool Shot::TryFire() {
  ShotContext* ctx = context();
  Board* board = ctx->board;
  BoardScroll* scroll = ctx->scroll;
  if (board && (!board->IsQuiet() || board->resolving || board->launcherMoving)) return false;
  if (scroll && !scroll->scrollDone) return false;
  if (scrollHurried) {
    if (scroll) scroll->hurried = false;
    scrollHurried = false;
  }
  const eng::Vec2 pointer = eng::Engine::Get().input().pointerPosition();
  if (eng::GameObject* under = ObjectUnderPointer(pointer); under && under->GetComponent<SwapButton>()) {
    if (ctx->launcher) ctx->launcher->SwapFront();
    return false;
  }
  if (!ctx->shotSeams.tutorialAllowsShot()) return false;
  eng::GameObject* movepos = eng::GameObject::Find("movepos");
  if (movepos) movepos->SetPosition(gameObject()->position());
  direction = AimAt(pointer);
  if (direction.y < shot::kMinAimY || eng::Time::timeScale() <= 0 ||
      pointer.y > 0.95f * static_cast<float>(eng::Screen::height()))
    return false;

  fired = true;
  if (movepos) movepos->Translate(eng::Vec3{direction.x, direction.y, 0} * (eng::Time::deltaTime() * speed));
  lowestRow = 0;
  if (board && board->bubbleContainer)
    for (eng::GameObject* o : board->bubbleContainer->children())
      if (const Bubble* b = o->GetComponent<Bubble>()) lowestRow = std::max(lowestRow, b->entry.row);
  PredictAndStartFlight();

  Bubble* self = gameObject()->GetComponent<Bubble>();
  const int a = self ? AttrOf(self->entry.key) : 0;
  if (a == attr::kArrow) {
    eng::PlaySoundEffect("skill_super_3");
    LaunchArrowEffect(*ctx, gameObject()->position(), pointer);
  }
  // An ice booster shot is counted only once its stored shots are used up.
  if (!IsIceBoosterShot() || (board && board->iceShotStage == 3)) LevelManager::Get().SpendShot(*ctx);
  ctx->shotSeams.shotFired();
  eng::PlaySoundEffect("b_shoot");
  return true;
}

bool Shot::IsIceBoosterShot() const {
  const Bubble* b = gameObject()->GetComponent<Bubble>();
  return b && b->carries.Has(ShotKind::Ice) && b->carries.ElementCount() < 3;
}

void Shot::PredictAndStartFlight() {
  Board* board = context() ? context()->board : nullptr;
  const eng::Vec3 p = gameObject()->position();
  flightPoint = Flat(p);
  shot::BoardSnapshot snap;
  shot::PredictOptions opt;
  if (board) {
    SnapshotBoard(*board, snap, &boardObjects_);
    opt.offsetStep = board->offsetStep;
  }
  const Bubble* self = gameObject()->GetComponent<Bubble>();
  opt.arrow = self && AttrOf(self->entry.key) == attr::kArrow;
  opt.lowestRow = lowestRow;
  landing = shot::PredictLanding(snap, Flat(p), {direction.x, direction.y}, opt);
  row = landing.row;
  col = landing.col;
  hitRow = landing.hitRow;
  hitCol = landing.hitCol;
  // The visible flight covers the same path four times faster; anything much longer is lost.
  flightLimit_ = landing.steps / 4 + 30;
  eng::StartRoutine(gameObject(), BeginFlight(this));
}

eng::Routine Shot::BeginFlight(Shot* self) {
  self->unfoldedPos = self->prevUnfoldedPos = self->gameObject()->position();
  self->flightPoint = Flat(self->unfoldedPos);
  self->targetDirection = {self->landing.direction.x, self->landing.direction.y, 0};
  co_await eng::Wait(0.01);
  self->flightDone = false;
  self->flying = true;
}

bool Shot::FlightOver() const {
  if (flightDone) return true;
  Board* board = context() ? context()->board : nullptr;
  return board && board->CellMarker(0, 0)->position().y < flightStopPoint.y;
}

void Shot::FixedUpdate() {
  ShotContext* ctx = context();
  if (flightDone) {
    if (ctx) ctx->arrowMayHitBoss = true;
    return;
  }
  if (!flying) return;
  Board* board = ctx ? ctx->board : nullptr;
  const float offsetStep = board ? board->offsetStep : shot::kDefaultOffsetStep;
  ++flightSteps;
  prevUnfoldedPos = unfoldedPos;
  unfoldedPos = unfoldedPos + targetDirection / 2.5f;
  const eng::Vec3 f = shot::FoldPoint(unfoldedPos, offsetStep);
  prevFlightPoint = flightPoint;
  flightPoint = {f.x, f.y};
  eng::GameObject* self = gameObject();
  const float topY = board ? board->CellMarker(0, 0)->position().y : 6.08f;
  if (hitRow == -1) {
    if (flightPoint.y > topY)
      flightDone = true;
    else
      self->SetPosition({flightPoint.x, flightPoint.y, -20});
  } else {
    const eng::Vec2 t = board ? Flat(board->CellMarker(hitRow, hitCol)->position()) : eng::Vec2{};
    if (eng::Vec2::Distance(t, flightPoint) > kTouch) {
      self->SetPosition({flightPoint.x, flightPoint.y, -20});
    } else {
      // Back to the last step and on in hundredths, so the shot stops just touching.
      eng::Vec3 q = prevUnfoldedPos, fq = shot::FoldPoint(q, offsetStep);
      for (int k = 0; k < kRefineSteps; ++k) {
        q = q + targetDirection / 100.0f;
        fq = shot::FoldPoint(q, offsetStep);
        if (eng::Vec2::Distance(Flat(fq), t) <= kTouch) break;
      }
      self->SetPosition({fq.x, fq.y, -20});
      flightDone = true;
    }
  }
  FlightContacts(Flat(f));
  if (!flightDone && flightSteps > flightLimit_) {
    eng::Log::Warning("shot: the flight never reached its predicted contact; it ends at (" +
                      std::to_string(flightPoint.x) + ", " + std::to_string(flightPoint.y) + ")");
    flightDone = true;
  }
}

void Shot::FlightContacts(eng::Vec2 f) {
  const Bubble* self = gameObject()->GetComponent<Bubble>();
  const bool arrow = self && AttrOf(self->entry.key) == attr::kArrow;
  ShotContext* ctx = context();
  Board* board = ctx ? ctx->board : nullptr;
  for (const eng::Ref<eng::GameObject>& ref : boardObjects_) {
    eng::GameObject* o = ref.get();
    if (!o || o == gameObject()) continue;
    Bubble* b = o->GetComponent<Bubble>();
    if (!b || b->isRemoving) continue;
    if (eng::Vec2::Distance(Flat(o->position()), f) > kTouch) continue;
    if (arrow) {
      if (b->entry.key != keys::kBoss) {
        const int combo = board ? board->Combo : 0;
        const float factor = combo < 5 ? 1.0f : (combo <= 9 ? 1.5f : 2.0f);
        if (ctx && ctx->resolves) AddBubbleScore(b, static_cast<int>(250 * factor));
        Remove(b);
      } else if (ctx && ctx->arrowMayHitBoss) {
        ctx->arrowMayHitBoss = false;
        Remove(b, {.hitsBoss = true});
      } else {
        Remove(b);
      }
    } else if (AttrOf(b->entry.key) == attr::kPassThrough) {
      Remove(b);
    }
  }
}

std::string Shot::ColourForMagicElf() {
  Board* board = context() ? context()->board : nullptr;
  if (!board || !board->bubbleContainer) return "";
  eng::GameObject* self = gameObject();
  int hr = hitRow, hc = hitCol;
  if (hr == -1 || hc == -1) {
    float best = std::numeric_limits<float>::infinity();
    for (eng::GameObject* o : board->bubbleContainer->children()) {
      const Bubble* b = o->GetComponent<Bubble>();
      if (!b || o == self) continue;
      const float d = eng::Vec2::Distance(Flat(o->position()), Flat(self->position()));
      if (d < best) {
        best = d;
        if (b->entry.row != -1) {
          hr = b->entry.row;
          hc = b->entry.col;
        }
      }
    }
  }
  std::string k;
  if (const Bubble* b = board->BubbleInCell(hr, hc)) k = b->entry.key;
  if (k.empty() || TypeOf(k) >= kind::kFirstNonColour) {
    k.clear();
    for (const Cell& n : grid::Neighbours(row, col))
      if (const Bubble* b = board->BubbleInCell(n.row, n.col); b && TypeOf(b->entry.key) < kind::kFirstNonColour)
        k = b->entry.key;
  }
  if (k.empty()) {
    for (eng::GameObject* o : board->bubbleContainer->children()) {
      const Bubble* b = o->GetComponent<Bubble>();
      if (b && o != self && b->entry.row > lowestRow - 11 && TypeOf(b->entry.key) < kind::kFirstNonColour)
        k = b->entry.key;
    }
  }
  return k;
}

bool Shot::SettleInCell() {
  if (settled_) return true;
  settled_ = true;
  ShotContext* ctx = context();
  Board* board = ctx ? ctx->board : nullptr;
  eng::GameObject* shotObj = gameObject();
  if (board && board->bubbleContainer) shotObj->SetParent(board->bubbleContainer.get(), true);
  Bubble* self = shotObj->GetComponent<Bubble>();
  const int a = self ? AttrOf(self->entry.key) : 0;

  if (a == attr::kArrow) {
    HandOver(ctx, shotObj, "");
    Remove(self);
    SetEnabled(false);
    if (ctx && ctx->launcher) ctx->launcher->AdvanceQueue();
    return true;
  }
  const std::string k = a == attr::kMagicElf ? ColourForMagicElf() : std::string();
  const float offsetStep = board ? board->offsetStep : shot::kDefaultOffsetStep;
  const eng::Vec3 o = shot::FoldPoint(prevUnfoldedPos + direction / 3.0f, offsetStep);
  SetEnabled(false);
  if (self) {
    if (board && grid::IsValidPos(row, col)) {
      // A pass-through bubble the flight never came close to still sits in the cell: it goes now,
      // so no bubble is left behind without its cell.
      if (Bubble* there = board->BubbleInCell(row, col); there && there != self && !there->isRemoving) {
        if (AttrOf(there->entry.key) == attr::kPassThrough)
          Remove(there);
        else
          eng::Log::Error("shot: landing cell (" + std::to_string(row) + ", " + std::to_string(col) +
                          ") already holds \"" + there->entry.key + "\"");
      }
    }
    self->PlaceInCell(row, col);
  }
  eng::StartRoutine(shotObj, HandOverAndSettle(this, shotObj, row, col, o, k));
  // Until a resolution takes over (and moves the camera when its falls are done), the camera
  // follows the board as soon as the shot has landed.
  if (ctx && !ctx->resolves && ctx->scroll) ctx->scroll->FollowBoard();
  const bool iceHolds = IsIceBoosterShot() && board && board->iceShotStage > 0 && board->iceShotStage < 4;
  if (!iceHolds && ctx && ctx->launcher) ctx->launcher->AdvanceQueue();
  return true;
}

eng::Routine Shot::HandOverAndSettle(Shot*, eng::Ref<eng::GameObject> shotRef, int row, int col, eng::Vec3 o,
                                     std::string key) {
  ShotContext* ctx = ShotContext::Of(shotRef.get());
  HandOver(ctx, shotRef.get(), key);
  eng::GameObject* shotObj = shotRef.get();
  Board* board = ctx ? ctx->board : nullptr;
  if (!shotObj || !board || !grid::IsValidPos(row, col)) co_return;
  const Bubble* b = shotObj->GetComponent<Bubble>();
  if (!b || b->isFalling || !key.empty()) co_return;
  const eng::Vec3 cell = board->CellMarker(row, col)->position();
  eng::Sequence::Create()
      .Append(eng::Tween::Move(shotObj, o, 0.05f))
      .Append(eng::Tween::Move(shotObj, {cell.x, cell.y, -11}, 0.15f))
      .Append(eng::Tween::Move(shotObj, {cell.x, cell.y, -10}, 0.01f))
      .SetLink(shotObj);
  for (const Cell& n : grid::Neighbours(row, col))
    if (eng::GameObject* nb = board->ObjectInCell(n.row, n.col); nb && nb != shotObj)
      PushNeighbour(shotObj, nb, 1.6f, 0.1f, 0.35f);
  for (const Cell& n : OccupiedSecondRing(*board, row, col))
    if (eng::GameObject* nb = board->ObjectInCell(n.row, n.col)) PushNeighbour(shotObj, nb, 0.8f, 0.12f, 0.3f);
  co_await eng::Wait(0.2);
}

void PushNeighbour(eng::GameObject* shotObj, eng::GameObject* neighbour, float elasticity, float outSeconds,
                   float backSeconds) {
  BoardContext* ctx = BoardContext::Of(neighbour);
  Board* board = ctx ? ctx->board : nullptr;
  if (!shotObj || !neighbour || !board) return;
  const Bubble* b = neighbour->GetComponent<Bubble>();
  if (!b || b->isFalling || b->isRemoving || !grid::IsValidPos(b->entry.row, b->entry.col)) return;
  const eng::Vec3 d = shotObj->position() - neighbour->position();
  const float a = std::atan2(d.y, d.x);
  const eng::Vec3 cell = board->CellMarker(b->entry.row, b->entry.col)->position();
  const float push = 0.15f * elasticity;
  eng::Sequence::Create()
      .Append(eng::Tween::Move(neighbour, {cell.x - std::cos(a) * push, cell.y - std::sin(a) * push, -10}, outSeconds))
      .Append(eng::Tween::Move(neighbour, {cell.x, cell.y, -10}, backSeconds))
      .SetLink(neighbour);
}

std::vector<Cell> OccupiedSecondRing(const Board& board, int row, int col) {
  std::vector<Cell> first, out;
  for (const Cell& n : grid::Neighbours(row, col))
    if (board.ObjectInCell(n.row, n.col)) first.push_back(n);
  auto has = [](const std::vector<Cell>& v, Cell c) { return std::find(v.begin(), v.end(), c) != v.end(); };
  for (const Cell& f : first)
    for (const Cell& n : grid::Neighbours(f.row, f.col)) {
      if (n == Cell{row, col} || has(first, n) || has(out, n) || !board.ObjectInCell(n.row, n.col)) continue;
      out.push_back(n);
    }
  return out;
}

}  // namespace hexpop
