#include "board/bubble_spawner.h"

#include <cassert>

#include "board/board_plan.h"
#include "board/bubble_kinds.h"
#include "board/bubble_obj.h"
#include "board/level_manager.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace hexpop {

BubbleSpawner* BubbleSpawner::Instance = nullptr;
bool BubbleSpawner::IsWait = false;
bool BubbleSpawner::longLineSwitch = false;
bool BubbleSpawner::bLiuhai = false;
bool BubbleSpawner::bLowerBoard = false;

namespace {
constexpr const char* kContainers[] = {"-Ball", "-BallFly", "-Box", "-Fall", "-Remove", "-ReadyBubble"};
}

void BuildBoardContainers(eng::GameObject* root) {
  for (const char* name : kContainers)
    if (!root->FindChild(name)) eng::GameObject::Create(name, root);
}

BubbleSpawner::~BubbleSpawner() {
  if (Instance == this) Instance = nullptr;
}

void BubbleSpawner::Start() {
  if (!built_) Build();
}

bool BubbleSpawner::Build() {
  built_ = true;
  LevelManager& lm = LevelManager::Get();
  Combo = NoKill = 0;
  initEnd = false;
  Instance = this;
  initReady = isReadyMove = isCheckMove = false;
  gameMove = true;
  useyanchangxian = longLineSwitch || lm.iNowSelectLevelIndex < 13;
  iReadyNum = 2;
  gameBubbleShow.clear();

  FindContainers();
  BubbleArray.assign(static_cast<size_t>(rows * cols), nullptr);
  bubbleObjs_.assign(static_cast<size_t>(rows * cols), nullptr);
  BubbleFlyArray.assign(static_cast<size_t>(rows * cols), nullptr);
  squares.assign(static_cast<size_t>(rows * cols), nullptr);
  states_.assign(static_cast<size_t>(rows * cols), CellState{});
  keyKinds_.clear();
  skillBingCount = 0;
  skillBingsquares.assign(3, nullptr);

  if (!lm.LoadLevelData(-1)) {
    loadError = lm.lastError;
    return false;
  }
  loadError.clear();
  if (lm.hooks.shotCounter) lm.hooks.shotCounter();
  if (spendLife) spendLife();
  createBox();
  createBubble();
  // The opening waits one frame so that everything built here has woken up.
  eng::StartRoutine(this, [](BubbleSpawner* self) -> eng::Routine {
    co_await eng::Wait(0);
    self->initEnd = true;
  }(this));
  if (bLiuhai || bLowerBoard) {
    if (LineParent) LineParent->SetLocalPosition({0, 5.77f, 0});
    for (eng::GameObject* c :
         {BallParent.get(), BoxParent.get(), FallParent.get(), RemoveParent.get(), TopBallFlyParent.get()})
      if (c) c->SetLocalPosition({0, -0.65f, 0});
  }
  return true;
}

void BubbleSpawner::FindContainers() {
  eng::GameObject* root = gameObject();
  auto find = [&](const char* name) -> eng::GameObject* {
    if (eng::GameObject* o = eng::GameObject::Find(name)) return o;
    return eng::GameObject::Create(name, root);  // a scene without its containers still gets a board
  };
  BallParent = find("-Ball");
  TopBallFlyParent = find("-BallFly");
  BoxParent = find("-Box");
  FallParent = find("-Fall");
  RemoveParent = find("-Remove");
  ReadyBubbleParent = find("-ReadyBubble");
  LineParent = eng::GameObject::Find("LineParent");
}

void BubbleSpawner::createBox() {
  eng::Engine& e = eng::Engine::Get();
  const bool prefab = e.HasTemplate("boxPrefab");
  for (int row = 0; row < rows; ++row) {
    // All eleven columns, also on odd rows: the markers are the grid's fixed points.
    for (int col = 0; col < cols; ++col) {
      BubbleArray[At(row, col)] = nullptr;
      eng::GameObject* box =
          prefab ? e.Instantiate("boxPrefab", BoxParent.get()) : eng::GameObject::Create("box", BoxParent.get());
      eng::Vec2 p = grid::GetPosByRowAndCol(row, col);
      box->SetLocalPosition({p.x, p.y, 0});
      squares[At(row, col)] = box;
      BubbleFlyArray[At(row, col)] = box;
      lastRow = row;
    }
  }
}

void BubbleSpawner::createBubble() {
  LevelManager& lm = LevelManager::Get();
  const BubbleKinds& kinds = BubbleKinds::Shared();
  eng::Random& rng = eng::Random::Global();
  randomindex = rng.Range(0, 5);
  lm.gemSpawnChance = RotatePalette(lm.gemSpawnChance, randomindex, kinds);
  for (BUBBLEDATA& d : lm.LTbubble) SpawnerInitData(d);
  for (const BUBBLEDATA& d : lm.LTsub)
    if (BubbleObj* b = BubbleObjAt(d.row, d.col)) b->InitTop(d);
  for (BUBBLEDATA& d : lm.Lkvsub) SpawnerInitDataFly(d);
  for (const BUBBLEDATA& d : lm.LTDown)
    if (BubbleObj* b = BubbleObjAt(d.row, d.col)) b->InitDown(d);
}

void BubbleSpawner::SpawnerInitData(BUBBLEDATA& data, bool) {
  if (!grid::IsValidPos(data.row, data.col)) {
    // The loader refuses such entries; anything else that hands one over is a bug.
    assert(!"board entry outside the grid");
    eng::Log::Error("board: entry \"" + data.key + "\" at (" + std::to_string(data.row) + ", " +
                    std::to_string(data.col) + ") is outside the grid; skipped");
    return;
  }
  LevelManager& lm = LevelManager::Get();
  eng::GameObject* ball = createBall(GetSquare(data.row, data.col)->position());
  BubbleArray[At(data.row, data.col)] = ball;
  if (!states_.empty()) states_[At(data.row, data.col)] = CellState{};
  ResolveBoardKey(data, lm.gemSpawnChance, randomindex, BubbleKinds::Shared(), eng::Random::Global());
  BubbleObj* bubble = ball->GetOrAddComponent<BubbleObj>();
  if (bubbleObjs_.size() == BubbleArray.size()) bubbleObjs_[At(data.row, data.col)] = bubble;
  bubble->InitData(data, false, lm.bBossHuang);
  PlaceState(At(data.row, data.col), bubble);
}

void BubbleSpawner::SpawnerInitDataFly(BUBBLEDATA& data, bool) {
  if (!grid::IsValidPos(data.row, data.col)) {
    assert(!"flying entry outside the grid");
    eng::Log::Error("board: flying entry at (" + std::to_string(data.row) + ", " + std::to_string(data.col) +
                    ") is outside the grid; skipped");
    return;
  }
  eng::GameObject* fly = createBallFly(GetSquare(data.row, data.col)->position());
  BubbleFlyObj = fly;
  data.key = std::string(keys::kFly);
  fly->GetOrAddComponent<BubbleObj>()->InitDataFly(data);
}

namespace {
eng::GameObject* NewBall(eng::GameObject* parent, eng::Vec3 world) {
  eng::Engine& e = eng::Engine::Get();
  eng::GameObject* ball =
      e.HasTemplate("ballPrefab") ? e.Instantiate("ballPrefab", parent) : eng::GameObject::Create("Ball", parent);
  ball->SetPosition({world.x, world.y, -10});
  return ball;
}
}  // namespace

eng::GameObject* BubbleSpawner::createBall(eng::Vec3 world) { return NewBall(BallParent.get(), world); }
eng::GameObject* BubbleSpawner::createBallFly(eng::Vec3 world) { return NewBall(TopBallFlyParent.get(), world); }

eng::GameObject* BubbleSpawner::GetSquare(int row, int col) const {
  assert(row >= 0 && row < rows && col >= 0 && col < cols);
  return squares.at(At(row, col)).get();
}

eng::GameObject* BubbleSpawner::BubbleAt(int row, int col) const {
  if (!grid::IsValidPos(row, col) || BubbleArray.empty()) return nullptr;
  if (!states_.empty() && (states_[At(row, col)].flags & kVacated)) return nullptr;
  return BubbleArray[At(row, col)].get();
}

BubbleObj* BubbleSpawner::BubbleObjAt(int row, int col) const {
  if (!grid::IsValidPos(row, col)) return nullptr;
  if (!states_.empty())
    if (BubbleObj* b = states_[At(row, col)].bubble) return b;
  eng::GameObject* o = BubbleAt(row, col);
  if (!o) return nullptr;
  const size_t at = At(row, col);
  if (at >= bubbleObjs_.size()) return o->GetComponent<BubbleObj>();
  // A live cached component owned by the same object is that object's bubble.
  eng::Ref<BubbleObj>& cached = bubbleObjs_[at];
  if (BubbleObj* b = cached.get(); b && b->gameObject() == o) return b;
  BubbleObj* b = o->GetComponent<BubbleObj>();
  cached = b;
  return b;
}

void BubbleSpawner::SetBubbleAt(int row, int col, eng::GameObject* obj) {
  assert(grid::IsValidPos(row, col));
  if (!grid::IsValidPos(row, col)) return;
  const size_t at = At(row, col);
  if (!obj && at < states_.size()) {
    // Emptying a cell is a flag: dropping the reference itself costs a shared count's update
    // on a cold line, a thousand times in the frame of a large fall. The next bubble placed
    // here replaces it.
    states_[at] = CellState{};
    states_[at].flags = kVacated;
    return;
  }
  BubbleArray[at] = obj;
  PlaceState(at, obj ? obj->GetComponent<BubbleObj>() : nullptr);
}

const BubbleSpawner::KeyKind& BubbleSpawner::KindOfKey(const std::string& key) const {
  for (const KeyKind& k : keyKinds_)
    if (k.key == key) return k;
  const BubbleKinds& kinds = BubbleKinds::Shared();
  const bool known = kinds.Has(key);
  keyKinds_.push_back({key, known ? kinds.Attributes(key) : 0, known && kinds.Down(key)});
  return keyKinds_.back();
}

BubbleSpawner::CellState BubbleSpawner::StateOf(const BubbleObj* b) const {
  CellState s;
  if (!b) return s;
  s.bubble = const_cast<BubbleObj*>(b);
  s.type = b->mType;
  const KeyKind& k = KindOfKey(b->mBubbleData.key);
  s.attributes = k.attributes;
  const bool closedDoor = (b->overlay == "Men" || b->overlay == "Men1") && !b->bMenOpen;
  if (b->isRemove) s.flags |= kRemoving;
  if (b->overlay == "L" || b->hasWeb || closedDoor) s.flags |= kNoMatch;
  if (k.down) s.flags |= kDown;
  return s;
}

void BubbleSpawner::PlaceState(size_t at, BubbleObj* b) {
  if (at >= states_.size()) return;
  states_[at] = StateOf(b);
}

void BubbleSpawner::SyncCell(const BubbleObj* b) {
  if (!b || states_.empty() || !grid::IsValidPos(b->mBubbleData.row, b->mBubbleData.col)) return;
  CellState& s = states_[At(b->mBubbleData.row, b->mBubbleData.col)];
  if (s.bubble == b) s = StateOf(b);
}

void BubbleSpawner::ForgetBubble(const BubbleObj* b) {
  if (!b || states_.empty()) return;
  // A bubble only ever holds the cell its record names (SetBubble and the spawner place it
  // there), so that is the one cell that can still name it.
  if (!grid::IsValidPos(b->mBubbleData.row, b->mBubbleData.col)) return;
  CellState& s = states_[At(b->mBubbleData.row, b->mBubbleData.col)];
  if (s.bubble == b) s = CellState{};
}

std::string BubbleSpawner::CheckCellStates() const {
  if (states_.empty()) return "";
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < grid::RowWidth(r); ++c) {
      const CellState& s = states_[At(r, c)];
      eng::GameObject* o = BubbleAt(r, c);
      BubbleObj* b = o ? o->GetComponent<BubbleObj>() : nullptr;
      const std::string at = "cell (" + std::to_string(r) + ", " + std::to_string(c) + "): ";
      if (s.bubble != b) return at + (b ? "holds a bubble its state misses" : "state names a bubble the cell lacks");
      const CellState want = StateOf(b);
      if (s.type != want.type) return at + "type " + std::to_string(s.type) + ", bubble " + std::to_string(want.type);
      if (s.attributes != want.attributes)
        return at + "attributes " + std::to_string(s.attributes) + ", bubble " + std::to_string(want.attributes);
      if ((s.flags & ~kVacated) != want.flags)
        return at + "flags " + std::to_string(s.flags) + ", bubble " + std::to_string(want.flags);
    }
  return "";
}

bool BubbleSpawner::IsQuiet() const {
  const int removing = RemoveParent ? RemoveParent->childCount() : 0;
  const int changing = shotChangeAnimations ? shotChangeAnimations() : 0;
  return removing + changing == 0;
}

eng::Routine BubbleSpawner::checkMove() {
  while (isCheckMove) {
    co_await eng::Wait(0.1);
    const bool quiet = IsQuiet();
    co_await eng::Wait(0.08);
    if (quiet) {
      isCheckMove = false;
      if (LevelManager::Get().iBubbleCount < 1 && offerMoreShots) offerMoreShots();
    }
  }
}

}  // namespace hexpop
