#include "shot/ready_bubble.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "board/bubble_kinds.h"
#include "board/bubble_obj.h"
#include "board/bubble_spawner.h"
#include "board/level_manager.h"
#include "board/map_move_spawner.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/tween.h"
#include "shot/path_search.h"

namespace hexpop {

std::function<bool()> PlayGate::pointerOverUI, PlayGate::dialogOpen, PlayGate::hudDialogOpen, PlayGate::pathSearchBusy,
    PlayGate::paused, PlayGate::gameStarted, PlayGate::boosterBeingApplied, PlayGate::bossChanging,
    PlayGate::tutorialAllowsShot;

bool PlayGate::PointerOverUI() {
  if (pointerOverUI) return pointerOverUI();
  return eng::Engine::Exists() && eng::Engine::Get().input().pointerOverUI();
}

void PlayGate::Reset() {
  pointerOverUI = dialogOpen = hudDialogOpen = pathSearchBusy = paused = gameStarted = boosterBeingApplied =
      bossChanging = tutorialAllowsShot = nullptr;
}

std::function<void(eng::GameObject*, const std::string&)> ShotHooks::checkRemove;
std::function<void(BubbleObj*, bool, float, bool, bool)> ShotHooks::removeBubble;
std::function<void(BubbleObj*, int)> ShotHooks::addScore;
std::function<void()> ShotHooks::onFire, ShotHooks::onAimReady, ShotHooks::onAimCancel;
std::function<void(float)> ShotHooks::arrowLaunch;

void ShotHooks::Reset() {
  checkRemove = nullptr;
  removeBubble = nullptr;
  addScore = nullptr;
  onFire = onAimReady = onAimCancel = nullptr;
  arrowLaunch = nullptr;
}

bool ReadyBubble::bjljian = true;

namespace {

constexpr float kTouch = 0.64f;    // the flight touches a bubble within one cell
constexpr int kRefineSteps = 100;  // 0.01 steps: a whole flight step and more

const BubbleKinds& Kinds() { return BubbleKinds::Shared(); }
int AttrOf(const std::string& key) { return Kinds().Has(key) ? Kinds().Attributes(key) : 0; }
int TypeOf(const std::string& key) { return Kinds().Has(key) ? Kinds().Type(key) : kind::kFirstNonColour; }

void Remove(BubbleObj* b, bool isFallBubble, float delay, bool bskill, bool bboss3Kill) {
  if (!b) return;
  if (ShotHooks::removeBubble) {
    ShotHooks::removeBubble(b, isFallBubble, delay, bskill, bboss3Kill);
    return;
  }
  if (b->isRemove) return;
  b->isRemove = true;
  b->SyncCell();
  BubbleSpawner* board = BubbleSpawner::Instance;
  if (board && board->BubbleAt(b->mBubbleData.row, b->mBubbleData.col) == b->gameObject())
    board->SetBubbleAt(b->mBubbleData.row, b->mBubbleData.col, nullptr);
  eng::Destroy(b->gameObject(), delay);
}

eng::Vec2 Flat(eng::Vec3 v) { return {v.x, v.y}; }

}  // namespace

void SnapshotBoard(const BubbleSpawner& board, shot::BoardSnapshot& out,
                   std::vector<eng::Ref<eng::GameObject>>* objects) {
  const eng::Vec2 g = grid::GetPosByRowAndCol(0, 0);
  const eng::Vec3 s = board.GetSquare(0, 0)->position();
  out.Reset({s.x - g.x, s.y - g.y});
  if (objects) objects->clear();
  if (eng::GameObject* parent = board.BallParent.get()) {
    for (eng::GameObject* o : parent->children()) {
      const BubbleObj* b = o->GetComponent<BubbleObj>();
      if (!b) continue;
      const std::string& key = b->mBubbleData.key;
      const eng::Vec3 p = o->position();
      out.AddBubble({p.x, p.y, b->mBubbleData.row, b->mBubbleData.col, AttrOf(key) == attr::kPassThrough,
                     key == keys::kGhost, key == keys::kBoss});
      if (objects) objects->push_back(o);
    }
  }
  for (int r = 0; r < grid::kRows; ++r)
    for (int c = 0; c < grid::RowWidth(r); ++c) {
      const BubbleObj* b = board.BubbleObjAt(r, c);
      if (!b) continue;
      const std::string& key = b->mBubbleData.key;
      out.SetCell(r, c, true, AttrOf(key) == attr::kPassThrough, key == keys::kGhost);
    }
  out.Finish();
}

ReadyBubble::ReadyBubble() = default;

void ReadyBubble::Start() {
  m_speed = 20;
  flightDone = canMove = false;
  starpos1 = starpos = flightPoint = {-1, -1};
  moveto = {-1, -1, 0};
  bjljian = true;
}

eng::GameObject* ReadyBubble::ObjectUnderPointer(eng::Vec2 screen) const {
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return nullptr;
  eng::Collider2D* hit = eng::Physics2D::OverlapPoint(cam->ScreenToWorldPoint(screen));
  return hit ? hit->gameObject() : nullptr;
}

eng::Vec3 ReadyBubble::AimAt(eng::Vec2 screen) const {
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return direction;
  const eng::Vec2 from = cam->WorldToScreenPoint(Flat(gameObject()->position()));
  const eng::Vec2 d = (screen - from).Normalized();
  return {d.x, d.y, 0};
}

void ReadyBubble::Update() {
  if (disposed_) return;
  if (PlayGate::Yes(PlayGate::dialogOpen) || (FindPath::Busy() || PlayGate::Yes(PlayGate::pathSearchBusy)) ||
      PlayGate::Yes(PlayGate::paused))
    return;
  const eng::Input& in = eng::Engine::Get().input();
  const bool up = in.GetPointerUp();
  if (up && !fired) direction = AimAt(in.pointerPosition());

  BubbleSpawner* board = BubbleSpawner::Instance;
  if (PlayGate::Yes(PlayGate::hudDialogOpen) || !PlayGate::Yes(PlayGate::gameStarted, true) ||
      PlayGate::Yes(PlayGate::boosterBeingApplied) || (board && board->gameMove) ||
      PlayGate::Yes(PlayGate::bossChanging))
    return;

  if (!PlayGate::PointerOverUI()) {
    if (in.GetPointer() && !fired) direction = AimAt(in.pointerPosition());
    if (MapMoveSpawner::Instance && MapMoveSpawner::Instance->hurried) scrollHurried = true;
    if (!fired && up && LevelManager::Get().CheckBubble()) TryFire();
  }
  if (fired && checkCollision()) disposeBubble();
}

bool ReadyBubble::TryFire() {
  BubbleSpawner* board = BubbleSpawner::Instance;
  MapMoveSpawner* scroll = MapMoveSpawner::Instance;
  if (board && (!board->IsQuiet() || board->isCheckMove || board->isReadyMove)) return false;
  if (scroll && !scroll->scrollDone) return false;
  if (scrollHurried) {
    if (scroll) scroll->hurried = false;
    scrollHurried = false;
  }
  const eng::Vec2 pointer = eng::Engine::Get().input().pointerPosition();
  if (eng::GameObject* under = ObjectUnderPointer(pointer); under && under->GetComponent<ChangeController>()) {
    if (Launcher::Instance) Launcher::Instance->SwapFront();
    return false;
  }
  if (!PlayGate::Yes(PlayGate::tutorialAllowsShot, true)) return false;
  eng::GameObject* movepos = eng::GameObject::Find("movepos");
  if (movepos) movepos->SetPosition(gameObject()->position());
  direction = AimAt(pointer);
  if (direction.y < shot::kMinAimY || eng::Time::timeScale() <= 0 ||
      pointer.y > 0.95f * static_cast<float>(eng::Screen::height()))
    return false;

  fired = true;
  if (movepos) movepos->Translate(eng::Vec3{direction.x, direction.y, 0} * (eng::Time::deltaTime() * m_speed));
  mrow = 0;
  if (board && board->BallParent)
    for (eng::GameObject* o : board->BallParent->children())
      if (const BubbleObj* b = o->GetComponent<BubbleObj>()) mrow = std::max(mrow, b->mBubbleData.row);
  CheckCollisionRowAndCol();

  BubbleObj* self = gameObject()->GetComponent<BubbleObj>();
  const int a = self ? AttrOf(self->mBubbleData.key) : 0;
  eng::Audio& audio = eng::Engine::Get().audio();
  if (a == attr::kArrow) {
    audio.PlaySound("skill_super_3");
    if (ShotHooks::arrowLaunch) {
      const eng::Vec2 from =
          eng::Camera::main() ? eng::Camera::main()->WorldToScreenPoint(Flat(gameObject()->position())) : eng::Vec2{};
      const float la = from.Length(), lb = pointer.Length();
      float deg = 0;
      if (la > 0 && lb > 0)
        deg = std::acos(std::clamp((from.x * pointer.x + from.y * pointer.y) / (la * lb), -1.0f, 1.0f)) * 180.0f /
              3.14159265f;
      ShotHooks::arrowLaunch(deg);
    }
  }
  // An ice booster shot is counted only once its stored shots are used up.
  if (!IsIceBoosterShot() || (board && board->skillBingCount == 3)) LevelManager::Get().CutBubble();
  if (ShotHooks::onFire) ShotHooks::onFire();
  audio.PlaySound("b_shoot");
  return true;
}

bool ReadyBubble::IsIceBoosterShot() const {
  const BubbleObj* b = gameObject()->GetComponent<BubbleObj>();
  return b && b->skillbing && b->ElementCount() < 3;
}

void ReadyBubble::CheckCollisionRowAndCol() {
  BubbleSpawner* board = BubbleSpawner::Instance;
  const eng::Vec3 p = gameObject()->position();
  flightPoint = Flat(p);
  shot::BoardSnapshot snap;
  shot::PredictOptions opt;
  if (board) {
    SnapshotBoard(*board, snap, &boardObjects_);
    opt.offsetStep = board->offsetStep;
  }
  const BubbleObj* self = gameObject()->GetComponent<BubbleObj>();
  opt.arrow = self && AttrOf(self->mBubbleData.key) == attr::kArrow;
  opt.mrow = mrow;
  landing = shot::PredictLanding(snap, Flat(p), {direction.x, direction.y}, opt);
  row = landing.row;
  col = landing.col;
  _row = landing.hitRow;
  _col = landing.hitCol;
  // The visible flight covers the same path four times faster; anything much longer is lost.
  flightLimit_ = landing.steps / 4 + 30;
  eng::StartRoutine(gameObject(), MovePos(this));
}

eng::Routine ReadyBubble::MovePos(ReadyBubble* self) {
  self->nowPos = self->oldPos = self->gameObject()->position();
  self->flightPoint = Flat(self->nowPos);
  self->targetDirection = {self->landing.direction.x, self->landing.direction.y, 0};
  co_await eng::Wait(0.01);
  self->flightDone = false;
  self->canMove = true;
}

bool ReadyBubble::checkCollision() const {
  if (flightDone) return true;
  BubbleSpawner* board = BubbleSpawner::Instance;
  return board && board->GetSquare(0, 0)->position().y < moveto.y;
}

void ReadyBubble::FixedUpdate() {
  if (flightDone) {
    bjljian = true;
    return;
  }
  if (!canMove) return;
  BubbleSpawner* board = BubbleSpawner::Instance;
  const float offsetStep = board ? board->offsetStep : shot::kDefaultOffsetStep;
  ++flightSteps;
  oldPos = nowPos;
  nowPos = nowPos + targetDirection / 2.5f;
  const eng::Vec3 f = shot::MoveToPos(nowPos, offsetStep);
  starpos = flightPoint;
  flightPoint = {f.x, f.y};
  eng::GameObject* self = gameObject();
  const float topY = board ? board->GetSquare(0, 0)->position().y : 6.08f;
  if (_row == -1) {
    if (flightPoint.y > topY)
      flightDone = true;
    else
      self->SetPosition({flightPoint.x, flightPoint.y, -20});
  } else {
    const eng::Vec2 t = board ? Flat(board->GetSquare(_row, _col)->position()) : eng::Vec2{};
    if (eng::Vec2::Distance(t, flightPoint) > kTouch) {
      self->SetPosition({flightPoint.x, flightPoint.y, -20});
    } else {
      // Back to the last step and on in hundredths, so the shot stops just touching.
      eng::Vec3 q = oldPos, fq = shot::MoveToPos(q, offsetStep);
      for (int k = 0; k < kRefineSteps; ++k) {
        q = q + targetDirection / 100.0f;
        fq = shot::MoveToPos(q, offsetStep);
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

void ReadyBubble::FlightContacts(eng::Vec2 f) {
  const BubbleObj* self = gameObject()->GetComponent<BubbleObj>();
  const bool arrow = self && AttrOf(self->mBubbleData.key) == attr::kArrow;
  BubbleSpawner* board = BubbleSpawner::Instance;
  for (const eng::Ref<eng::GameObject>& ref : boardObjects_) {
    eng::GameObject* o = ref.get();
    if (!o || o == gameObject()) continue;
    BubbleObj* b = o->GetComponent<BubbleObj>();
    if (!b || b->isRemove) continue;
    if (eng::Vec2::Distance(Flat(o->position()), f) > kTouch) continue;
    if (arrow) {
      if (b->mBubbleData.key != keys::kBoss) {
        const int combo = board ? board->Combo : 0;
        const float factor = combo < 5 ? 1.0f : (combo <= 9 ? 1.5f : 2.0f);
        if (ShotHooks::addScore) ShotHooks::addScore(b, static_cast<int>(250 * factor));
        Remove(b, false, 0, false, true);
      } else if (bjljian) {
        bjljian = false;
        Remove(b, false, 0, true, true);
      } else {
        Remove(b, false, 0, false, true);
      }
    } else if (AttrOf(b->mBubbleData.key) == attr::kPassThrough) {
      Remove(b, false, 0, false, true);
    }
  }
}

std::string ReadyBubble::ColourForMagicElf() {
  BubbleSpawner* board = BubbleSpawner::Instance;
  if (!board || !board->BallParent) return "";
  eng::GameObject* self = gameObject();
  int hr = _row, hc = _col;
  if (hr == -1 || hc == -1) {
    float best = std::numeric_limits<float>::infinity();
    for (eng::GameObject* o : board->BallParent->children()) {
      const BubbleObj* b = o->GetComponent<BubbleObj>();
      if (!b || o == self) continue;
      const float d = eng::Vec2::Distance(Flat(o->position()), Flat(self->position()));
      if (d < best) {
        best = d;
        if (b->mBubbleData.row != -1) {
          hr = b->mBubbleData.row;
          hc = b->mBubbleData.col;
        }
      }
    }
  }
  std::string k;
  if (const BubbleObj* b = board->BubbleObjAt(hr, hc)) k = b->mBubbleData.key;
  if (k.empty() || TypeOf(k) >= kind::kFirstNonColour) {
    k.clear();
    for (const Cell& n : grid::GetAround(row, col))
      if (const BubbleObj* b = board->BubbleObjAt(n.row, n.col);
          b && TypeOf(b->mBubbleData.key) < kind::kFirstNonColour)
        k = b->mBubbleData.key;
  }
  if (k.empty()) {
    for (eng::GameObject* o : board->BallParent->children()) {
      const BubbleObj* b = o->GetComponent<BubbleObj>();
      if (b && o != self && b->mBubbleData.row > mrow - 11 && TypeOf(b->mBubbleData.key) < kind::kFirstNonColour)
        k = b->mBubbleData.key;
    }
  }
  return k;
}

bool ReadyBubble::disposeBubble() {
  if (disposed_) return true;
  disposed_ = true;
  BubbleSpawner* board = BubbleSpawner::Instance;
  eng::GameObject* shotObj = gameObject();
  if (board && board->BallParent) shotObj->SetParent(board->BallParent.get(), true);
  BubbleObj* self = shotObj->GetComponent<BubbleObj>();
  const int a = self ? AttrOf(self->mBubbleData.key) : 0;

  if (a == attr::kArrow) {
    if (ShotHooks::checkRemove) ShotHooks::checkRemove(shotObj, "");
    Remove(self, false, 0, false, true);
    SetEnabled(false);
    if (Launcher::Instance) Launcher::Instance->createReadyBubble();
    return true;
  }
  const std::string k = a == attr::kMagicElf ? ColourForMagicElf() : std::string();
  const float offsetStep = board ? board->offsetStep : shot::kDefaultOffsetStep;
  const eng::Vec3 o = shot::MoveToPos(oldPos + direction / 3.0f, offsetStep);
  SetEnabled(false);
  if (self) {
    if (board && grid::IsValidPos(row, col)) {
      // A pass-through bubble the flight never came close to still sits in the cell: it goes now,
      // so no bubble is left behind without its cell.
      if (BubbleObj* there = board->BubbleObjAt(row, col); there && there != self && !there->isRemove) {
        if (AttrOf(there->mBubbleData.key) == attr::kPassThrough)
          Remove(there, false, 0, false, true);
        else
          eng::Log::Error("shot: landing cell (" + std::to_string(row) + ", " + std::to_string(col) +
                          ") already holds \"" + there->mBubbleData.key + "\"");
      }
    }
    self->SetBubble(row, col);
  }
  eng::StartRoutine(shotObj, HitAnim(this, shotObj, row, col, o, k));
  // Until a resolution takes over (and moves the camera when its falls are done), the camera
  // follows the board as soon as the shot has landed.
  if (!ShotHooks::checkRemove && MapMoveSpawner::Instance) MapMoveSpawner::Instance->MoveLevelUp();
  const bool iceHolds = IsIceBoosterShot() && board && board->skillBingCount > 0 && board->skillBingCount < 4;
  if (!iceHolds && Launcher::Instance) Launcher::Instance->createReadyBubble();
  return true;
}

eng::Routine ReadyBubble::HitAnim(ReadyBubble*, eng::Ref<eng::GameObject> shotRef, int row, int col, eng::Vec3 o,
                                  std::string key) {
  if (ShotHooks::checkRemove) ShotHooks::checkRemove(shotRef.get(), key);
  eng::GameObject* shotObj = shotRef.get();
  BubbleSpawner* board = BubbleSpawner::Instance;
  if (!shotObj || !board || !grid::IsValidPos(row, col)) co_return;
  const BubbleObj* b = shotObj->GetComponent<BubbleObj>();
  if (!b || b->isFall || !key.empty()) co_return;
  const eng::Vec3 cell = board->GetSquare(row, col)->position();
  eng::Sequence::Create()
      .Append(eng::Tween::Move(shotObj, o, 0.05f))
      .Append(eng::Tween::Move(shotObj, {cell.x, cell.y, -11}, 0.15f))
      .Append(eng::Tween::Move(shotObj, {cell.x, cell.y, -10}, 0.01f))
      .SetLink(shotObj);
  for (const Cell& n : grid::GetAround(row, col))
    if (eng::GameObject* nb = board->BubbleAt(n.row, n.col); nb && nb != shotObj)
      PlayHitAnim(shotObj, nb, 1.6f, 0.1f, 0.35f);
  for (const Cell& n : GetAnimList(*board, row, col))
    if (eng::GameObject* nb = board->BubbleAt(n.row, n.col)) PlayHitAnim(shotObj, nb, 0.8f, 0.12f, 0.3f);
  co_await eng::Wait(0.2);
}

void PlayHitAnim(eng::GameObject* obj1, eng::GameObject* obj2, float elasticity, float time1, float time2) {
  BubbleSpawner* board = BubbleSpawner::Instance;
  if (!obj1 || !obj2 || !board) return;
  const BubbleObj* b = obj2->GetComponent<BubbleObj>();
  if (!b || b->isFall || b->isRemove || !grid::IsValidPos(b->mBubbleData.row, b->mBubbleData.col)) return;
  const eng::Vec3 d = obj1->position() - obj2->position();
  const float a = std::atan2(d.y, d.x);
  const eng::Vec3 cell = board->GetSquare(b->mBubbleData.row, b->mBubbleData.col)->position();
  const float push = 0.15f * elasticity;
  eng::Sequence::Create()
      .Append(eng::Tween::Move(obj2, {cell.x - std::cos(a) * push, cell.y - std::sin(a) * push, -10}, time1))
      .Append(eng::Tween::Move(obj2, {cell.x, cell.y, -10}, time2))
      .SetLink(obj2);
}

std::vector<Cell> GetAnimList(const BubbleSpawner& board, int row, int col) {
  std::vector<Cell> first, out;
  for (const Cell& n : grid::GetAround(row, col))
    if (board.BubbleAt(n.row, n.col)) first.push_back(n);
  auto has = [](const std::vector<Cell>& v, Cell c) { return std::find(v.begin(), v.end(), c) != v.end(); };
  for (const Cell& f : first)
    for (const Cell& n : grid::GetAround(f.row, f.col)) {
      if (n == Cell{row, col} || has(first, n) || has(out, n) || !board.BubbleAt(n.row, n.col)) continue;
      out.push_back(n);
    }
  return out;
}

}  // namespace hexpop
