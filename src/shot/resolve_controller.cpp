#include "shot/resolve_controller.h"

#include <algorithm>
#include <chrono>

#include "board/bubble_kinds.h"
#include "board/bubble_obj.h"
#include "board/bubble_spawner.h"
#include "board/launcher.h"
#include "board/level_manager.h"
#include "board/map_move_spawner.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "shot/effects_remove.h"
#include "shot/falling_bubble.h"
#include "shot/ready_bubble.h"
#include "shot/resolve_hooks.h"

namespace hexpop {

RemoveController* RemoveController::Instance = nullptr;

namespace {

BubbleSpawner* CurrentBoard() { return BubbleSpawner::Instance; }

bool ClosedDoor(const BubbleObj* b) { return (b->overlay == "Men" || b->overlay == "Men1") && !b->bMenOpen; }
bool Chained(const BubbleObj* b) { return b->overlay == "L"; }
bool Locked(const BubbleObj* b) { return b->overlay == "Suo"; }

// The colour key of a plain colour type 1..5, else "".
std::string ColourKey(int mType) {
  static const char* const k[] = {"A", "B", "C", "D", "E"};
  return mType >= 1 && mType <= 5 ? k[mType - 1] : "";
}

void Praise(int type, eng::Vec3 at, int score) {
  if (ResolveHooks::showGameText) ResolveHooks::showGameText(type, at, score);
}
void Character(std::string_view anim, bool flag) {
  if (ResolveHooks::girlCue) ResolveHooks::girlCue(anim, flag);
}

// The valid neighbours of a cell, in the fixed order, without building a list.
template <class F>
void ForAround(int row, int col, F&& f) {
  for (const Cell& n : grid::RawAround(row, col))
    if (grid::IsValidPos(n)) f(n);
}

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Books the time of a scope to one total, less what nested scopes booked to the other (what
// they booked to this one is part of the scope's time already).
struct Timed {
  double& total;
  const double& other;
  Clock::time_point start = Clock::now();
  double totalAtStart = total, otherAtStart = other;
  ~Timed() { total = totalAtStart + Seconds(start, Clock::now()) - (other - otherAtStart); }
};

float CameraY() {
  eng::Camera* cam = eng::Camera::main();
  return cam ? cam->gameObject()->position().y : 0;
}

}  // namespace

RemoveController::~RemoveController() {
  if (Instance == this) Instance = nullptr;
}

void RemoveController::Awake() {
  Instance = this;
  bMoveNextBubble = firstElfPlan = true;
  bwhileturestart = false;
}

int RemoveController::NextStamp() const {
  if (mark_.empty()) mark_.assign(static_cast<size_t>(grid::kRows * grid::kCols), 0);
  if (++stamp_ == 0x7fffffff) {
    std::fill(mark_.begin(), mark_.end(), 0);
    stamp_ = 1;
  }
  return stamp_;
}

std::vector<Cell> RemoveController::findSameBubble(BubbleObj* shot) {
  std::vector<Cell> result;
  BubbleSpawner* board = CurrentBoard();
  if (!board || !shot || !grid::IsValidPos(shot->mBubbleData.row, shot->mBubbleData.col)) return result;
  const std::vector<BubbleSpawner::CellState>& cells = board->cellStates();
  if (cells.empty()) return result;
  const int s = NextStamp();
  const int mType = shot->mType;
  result.push_back({shot->mBubbleData.row, shot->mBubbleData.col});
  mark_[static_cast<size_t>(grid::Index(result[0].row, result[0].col))] = s;
  // Ring by ring: each ring is what touches the cells found so far.
  size_t ringStart = 0;
  int layer = 0;
  for (;;) {
    const size_t ringEnd = result.size();
    for (size_t i = ringStart; i < ringEnd; ++i) {
      ForAround(result[i].row, result[i].col, [&](Cell n) {
        const size_t k = static_cast<size_t>(grid::Index(n.row, n.col));
        if (mark_[k] == s) return;
        const BubbleSpawner::CellState& c = cells[k];
        if (!c.bubble || c.type != mType || (c.flags & BubbleSpawner::kNoMatch)) return;
        mark_[k] = s;
        result.push_back(n);
      });
    }
    if (result.size() == ringEnd) break;
    ++layer;
    for (size_t i = ringEnd; i < result.size(); ++i)
      cells[static_cast<size_t>(grid::Index(result[i].row, result[i].col))].bubble->iRemoveIndex = layer;
    ringStart = ringEnd;
  }
  return result;
}

std::vector<Cell> RemoveController::findClearBubble(BubbleObj* shot) {
  std::vector<Cell> g = findSameBubble(shot);
  if (g.size() < 3) g.clear();
  return g;
}

namespace {

// A cell whose bubble still holds up what hangs from it.
const BubbleObj* Holding(const std::vector<BubbleSpawner::CellState>& cells, size_t k) {
  const BubbleSpawner::CellState& c = cells[k];
  return c.bubble && !(c.flags & BubbleSpawner::kRemoving) ? c.bubble : nullptr;
}

}  // namespace

void RemoveController::SupportSearch(std::vector<Cell>& out) const {
  out.clear();
  BubbleSpawner* board = CurrentBoard();
  if (!board || board->cellStates().empty()) return;
  const std::vector<BubbleSpawner::CellState>& cells = board->cellStates();
  const int s = NextStamp();
  queue_.clear();
  for (int c = 0; c < grid::RowWidth(0); ++c)
    if (Holding(cells, static_cast<size_t>(c))) {
      queue_.push_back({0, c});
      mark_[static_cast<size_t>(c)] = s;
    }
  if (queue_.empty()) {
    // Nothing left in the top row: everything on the board falls.
    for (int r = 0; r < grid::kRows; ++r)
      for (int c = 0; c < grid::RowWidth(r); ++c)
        if (board->BubbleAt(r, c)) out.push_back({r, c});
    return;
  }
  for (size_t i = 0; i < queue_.size(); ++i)
    ForAround(queue_[i].row, queue_[i].col, [&](Cell n) {
      const size_t k = static_cast<size_t>(grid::Index(n.row, n.col));
      if (mark_[k] == s || !Holding(cells, k)) return;
      mark_[k] = s;
      queue_.push_back(n);
    });
  for (int r = 0; r < grid::kRows; ++r)
    for (int c = 0; c < grid::RowWidth(r); ++c) {
      const size_t k = static_cast<size_t>(grid::Index(r, c));
      if (mark_[k] != s && Holding(cells, k)) out.push_back({r, c});
    }
}

void RemoveController::HangingSearch(const std::vector<Cell>& list, std::vector<Cell>& out) const {
  out.clear();
  BubbleSpawner* board = CurrentBoard();
  if (!board || board->cellStates().empty()) return;
  const std::vector<BubbleSpawner::CellState>& cells = board->cellStates();
  auto index = [](const Cell& c) { return static_cast<size_t>(grid::Index(c.row, c.col)); };
  const int s = NextStamp();
  queue_.clear();
  for (const Cell& c : list)
    if (Holding(cells, index(c)) && cells[index(c)].attributes == attr::kHangingPoint) {
      queue_.push_back(c);
      mark_[index(c)] = s;
    }
  if (queue_.empty()) {
    for (const Cell& c : list)
      if (Holding(cells, index(c))) out.push_back(c);
    return;
  }
  for (size_t i = 0; i < queue_.size(); ++i)
    ForAround(queue_[i].row, queue_[i].col, [&](Cell n) {
      const size_t k = index(n);
      if (mark_[k] == s || !Holding(cells, k)) return;
      mark_[k] = s;
      queue_.push_back(n);
    });
  for (const Cell& c : list)
    if (Holding(cells, index(c)) && mark_[index(c)] != s) out.push_back(c);
}

std::vector<Cell> RemoveController::checkFallBubble() const {
  std::vector<Cell> out;
  SupportSearch(out);
  return out;
}

std::vector<Cell> RemoveController::checkFallBubbleGuadian(const std::vector<Cell>& list) const {
  if (isFallBubbleCheck) return list;
  std::vector<Cell> out;
  HangingSearch(list, out);
  return out;
}

std::vector<Cell> RemoveController::Unsupported() const {
  std::vector<Cell> loose;
  SupportSearch(loose);
  if (isFallBubbleCheck) return loose;
  std::vector<Cell> out;
  HangingSearch(loose, out);
  return out;
}

void RemoveController::checkFall(bool fallBubble) {
  BubbleSpawner* board = CurrentBoard();
  if (!board) return;
  Timed timed{logicSeconds, objectSeconds};
  std::vector<Cell> loose = Unsupported();
  bool popped = false;
  for (const Cell& c : loose) {
    // A pop of one may already have taken another (a large bubble's parts go together).
    const BubbleSpawner::CellState& st = board->cellStates()[static_cast<size_t>(grid::Index(c.row, c.col))];
    if (st.bubble && (st.flags & BubbleSpawner::kDown)) {
      RemoveBubble(st.bubble, false, 0, false, true);
      popped = true;
    }
  }
  // Popping a "down" kind can only loosen more; without one the set stands.
  if (popped) loose = Unsupported();
  for (const Cell& c : loose)
    if (BubbleObj* b = board->BubbleObjAt(c.row, c.col)) b->isFall = true;
  fallDue = fallBubble;
}

void RemoveController::DoFall(bool opendoor) {
  BubbleSpawner* board = CurrentBoard();
  if (!board) return;
  Timed timed{logicSeconds, objectSeconds};
  const std::vector<Cell> loose = Unsupported();
  const int n = static_cast<int>(loose.size());
  lastFallCount = n;
  if (n >= 16) {
    PlayCue("combo2");
    Praise(10, {0, -176, 0}, 0);
    Character("happy", false);
  } else {
    if (n >= 7) {
      PlayCue("combo2");
      Praise(9, {0, -176, 0}, 0);
    }
    Character("happy", true);
  }
  // The board first, cell by cell in order (a large bubble's pop takes the cells around it
  // that are still there), then the bodies of all that fall.
  std::vector<BubbleObj*> falling;
  falling.reserve(loose.size());
  bool popped = false;
  for (const Cell& c : loose) {
    const BubbleSpawner::CellState& st = board->cellStates()[static_cast<size_t>(grid::Index(c.row, c.col))];
    if (!st.bubble) continue;
    BubbleObj* b = st.bubble;
    if (st.flags & BubbleSpawner::kDown) {
      RemoveBubble(b, false, 0, false, true);
      popped = true;
    } else if (TakeOffBoard(b)) {
      falling.push_back(b);
    }
  }
  {
    Timed bodies{objectSeconds, logicSeconds};
    for (BubbleObj* b : falling) StartFall(b, false);
  }
  // Taking away only what hung from nothing leaves everything else held as it was, so only a
  // pop (a large bubble takes its ring along) can loosen more.
  if (popped)
    checkFall(false);
  else
    fallDue = false;
  if (Launcher::Instance) Launcher::Instance->ChangeRandom(opendoor);
  if (MapMoveSpawner::Instance) MapMoveSpawner::Instance->MoveLevelUp();
}

void RemoveController::FallBubble(bool opendoor) { DoFall(opendoor); }

void RemoveController::Update() {
  BubbleSpawner* board = CurrentBoard();
  if (!board) return;
  if (board->initReady) MoveNextBubble();
  const bool empty = !board->RemoveParent || board->RemoveParent->childCount() == 0;
  if (isFallBubbleCheck && empty) {
    isFallBubbleCheck = false;
    checkFall(true);
  }
  if (fallDue && empty) {
    fallDue = false;
    DoFall(true);
  }
}

void RemoveController::PopShot(BubbleObj* shot, float delay) { RemoveBubble(shot, false, delay, false, true); }

void RemoveController::TrackScroll(float y, bool& moved, float& moveY) {
  if (y - CameraY() <= 6 || !MapMoveSpawner::Instance) return;
  skillRemoveTime = std::max(skillRemoveTime, MapMoveSpawner::Instance->GetTime(y));
  moved = true;
  moveY = std::max(moveY, y);
}

void RemoveController::CheckRemove(BubbleObj* shot, const std::string& mkey) {
  BubbleSpawner* board = CurrentBoard();
  if (!shot || !board) return;
  Timed timed{logicSeconds, objectSeconds};
  LevelManager& lm = LevelManager::Get();
  board->isCheckMove = true;
  eng::StartRoutine(board, board->checkMove());
  skillRemoveTime = 0;
  bool camMove = false;
  float camY = -1e9f;
  const int m = BoardMultiplier();
  const int shotRow = shot->mBubbleData.row, shotCol = shot->mBubbleData.col;

  // Booster shots go off themselves.
  const bool booster =
      shot->skillhuo || shot->skillmu || shot->skilldian || shot->skillbing || shot->skillbbb || shot->skillzhadan;
  if (booster) {
    TrackScroll(shot->gameObject()->position().y, camMove, camY);
    const bool iceCollects = shot->skillbing && shot->ElementCount() <= 2 && board->skillBingCount >= 1;
    if (iceCollects && board->skillBingCount <= 2) {
      const size_t at = static_cast<size_t>(board->skillBingCount - 1);
      if (board->skillBingsquares.size() <= at) board->skillBingsquares.resize(at + 1);
      board->skillBingsquares[at] = shot->gameObject();
      board->skillBingCount = SatAdd(board->skillBingCount, 1);
      if (Launcher::Instance) Launcher::Instance->createReadyBubbleBing(shot->gameObject());
      isFallBubbleCheck = false;
      checkFall(true);
      return;
    }
    if (iceCollects) {
      float hy = shot->gameObject()->position().y;
      for (auto& r : board->skillBingsquares)
        if (r) hy = std::max(hy, r->position().y);
      skillRemoveTime = 0;
      TrackScroll(hy, camMove, camY);
      for (auto& r : board->skillBingsquares)
        if (r)
          if (BubbleObj* b = r->GetComponent<BubbleObj>()) PopShot(b, skillRemoveTime);
      for (auto& r : board->skillBingsquares) r = nullptr;
      board->skillBingCount = 0;
    }
    PopShot(shot, skillRemoveTime);
  }

  // The magic elf takes one colour in the lowest rows.
  if (AttrOf(shot->mBubbleData.key) == attr::kMagicElf) {
    if (!mkey.empty() && board->BallParent) {
      int maxRow = 0;
      for (eng::GameObject* o : board->BallParent->children())
        if (const BubbleObj* b = o->GetComponent<BubbleObj>()) maxRow = std::max(maxRow, b->mBubbleData.row);
      const int want = TypeOf(mkey);
      for (eng::GameObject* o : board->BallParent->children()) {
        BubbleObj* b = o->GetComponent<BubbleObj>();
        if (!b) continue;
        if (b != shot && !b->isRemove && b->mType == want && b->mBubbleData.row > maxRow - 12 && !ClosedDoor(b)) {
          PlayFX(b, "fx_mofa_elf_select", 1.0f, false);
          for (BubbleObj* s : {shot, b}) {
            BubbleRemoval& r = RemovalOf(s);
            r.isAddScore = true;
            AddBubbleScore(s, 250 * m);
            r.isAddScore = false;
          }
          PopShot(shot, 0.05f);
          RemovalOf(b).isRemoveByJingling = true;
          RemoveBubble(b, false, 1.0f, false, true);
        }
        if (!ClosedDoor(shot)) {
          RemovalOf(shot).isRemoveByJingling = true;
          PopShot(shot, 1.0f);
        }
      }
    } else {
      PopShot(shot, 1.0f);
    }
    PlayCue("skill_super_4");
  }

  // The group.
  const std::vector<Cell> group = findClearBubble(shot);
  lastGroupSize = static_cast<int>(group.size());
  // The group is held by its bubbles, not its cells: the reactions below may pop one of them
  // (the shot itself, most often) and empty its cell before the group is scored and popped.
  // Popped bubbles stay alive until the end of the frame, which this resolution never leaves.
  // The first cell is the shot's own, which a booster or an elf shot above may have emptied
  // already; the rest were found occupied just now.
  std::vector<BubbleObj*> members;
  members.reserve(group.size());
  for (size_t i = 0; i < group.size(); ++i) {
    BubbleObj* b = i == 0 ? shot : board->BubbleObjAt(group[i].row, group[i].col);
    b->isReadyRemove = true;
    members.push_back(b);
  }

  // Special neighbours react to the landing.
  bool reaction = false, hanging = false;
  float hy = shot->gameObject()->position().y;
  auto setOff = [&](BubbleObj* b) {
    hy = std::max(hy, b->gameObject()->position().y);
    TrackScroll(hy, camMove, camY);
  };
  if (grid::IsValidPos(shotRow, shotCol)) {
    for (const Cell& c : grid::GetAround(shotRow, shotCol)) {
      BubbleObj* n = board->BubbleObjAt(c.row, c.col);
      if (!n || n->isCheck) continue;
      PlayRemoveCloud(n);
      PlayRemoveGanran(n);
      switch (AttrOf(n->mBubbleData.key)) {
        case attr::kPassThrough: RemoveBubble(n, false, 0, false, true); break;
        case attr::kSpike:
          for (const Cell& g : grid::GetAround(shotRow, shotCol))
            if (BubbleObj* gb = board->BubbleObjAt(g.row, g.col); gb && gb->mBubbleData.key == keys::kGhost)
              RemoveBubble(gb, false, 0, false, true);
          if (!shot->isRemove) {
            RemovalOf(shot).isRemoveByTiechi = true;
            PopShot(shot, 0);
          }
          PlayCue("b_spikey");
          break;
        case attr::kHangingPoint:
          RemoveBubble(n, false, 0, false, true);
          hanging = reaction = true;
          break;
        case attr::kPopsWithShot:
        case attr::kFill:
          RemoveBubble(n, false, 0, false, true);
          shot->ResetPos();
          PopShot(shot, 0);
          if (AttrOf(n->mBubbleData.key) == attr::kFill) reaction = true;
          break;
        case attr::kDye: {
          const std::string& k = shot->mBubbleData.key;
          const bool plain = k == "A" || k == "B" || k == "C" || k == "D" || k == "E";
          n->Ranse(plain ? k
                         : (Launcher::Instance ? Launcher::Instance->GetBubbleRandomKey1() : DrawObjectChanceKey()));
          PlayCue("b_color_ball");
          RemovalOf(shot).isRemoveByTiechi = true;
          PopShot(shot, 0);
          reaction = true;
          break;
        }
        case attr::kFire:
        case attr::kIce:
        case attr::kWood:
        case attr::kLaser:
          reaction = true;
          setOff(n);
          RemoveBubble(n, false, skillRemoveTime, false, true);
          shot->ResetPos();
          PopShot(shot, skillRemoveTime);
          break;
        case attr::kLightning:
          reaction = true;
          setOff(n);
          RemoveBubble(n, false, skillRemoveTime, false, true);
          break;
        default:
          if (TypeOf(n->mBubbleData.key) == kind::kStone) PlayCue("b_stone");
          break;
      }
    }
  }

  // Feedback.
  const int g = static_cast<int>(group.size());
  bool groupScored = false;  // the group text scores the group, so its bubbles score nothing
  const int elements = shot->skillhuo + shot->skillmu + shot->skilldian + shot->skillbing;
  if (elements >= 3) {
    PlayCue("combo1");
    Praise(elements == 3 ? 5 : 6, {0, 0, 0}, 0);
    Character("fault", true);
  } else {
    if (g >= 7) {
      PlayCue("combo1");
      groupScored = true;
      const int score = SatMul(g, 10 * m);
      const float x = shot->gameObject()->position().x < 0 ? -176.0f : 176.0f;
      Praise(g <= 16 ? 7 : 8, {x, -80, 0}, score);
      if (!lm.bBossHuang) AddLevelScore(score);
      if (g >= 17) Character("lively", true);
    }
    if (g <= 16) Character("happy", true);
    Character("fault", booster || g > 0 || reaction || shot->skillzhadan);
  }

  // Rescue texts.
  const std::vector<BubbleSpawner::CellState>& cells = board->cellStates();
  auto stateAt = [&](const Cell& c) -> const BubbleSpawner::CellState& {
    return cells[static_cast<size_t>(grid::Index(c.row, c.col))];
  };
  int elves = 0;
  for (const BubbleObj* b : members) {
    const int a = AttrOf(b->mBubbleData.key);
    if (a == attr::kSmallElf || a == attr::kBigElf) ++elves;
  }
  if (elves >= 6) {
    PlayCue("combo1");
    Praise(4, {0, 0, 0}, 0);
  } else if (elves >= 3) {
    PlayCue("combo1");
    Praise(3, {0, 0, 0}, 0);
  }

  // The combo streak.
  if (group.empty() && !reaction) PlayCue("b_hit_no_match");
  if (!hanging) {
    if (group.empty()) {
      board->Combo = 0;
      board->NoKill = SatAdd(board->NoKill, 1);
    } else {
      board->Combo = SatAdd(board->Combo, 1);
      board->NoKill = 0;
    }
  }
  if (ResolveHooks::bubbleCombo) ResolveHooks::bubbleCombo(board->Combo);
  if (Launcher::Instance) Launcher::Instance->SetBubbleCheck();

  // Mirrors take the colour of the group beside them.
  for (size_t i = 0; i < group.size(); ++i) {
    const Cell& c = group[i];
    const BubbleObj* gb = members[i];
    if (gb->mType >= kind::kFirstNonColour) continue;
    const std::string key = ColourKey(gb->mType);
    if (key.empty()) continue;
    ForAround(c.row, c.col, [&](Cell n) {
      const BubbleSpawner::CellState& ms = stateAt(n);
      if (ms.bubble && ms.attributes == attr::kMirror && !ms.bubble->isCheck) ms.bubble->ChangeTo(key, false);
    });
  }

  {
    // The removal state of every member first: a large bubble's pop takes group members around
    // it along.
    Timed removalState{objectSeconds, logicSeconds};
    if (groupScored)
      for (BubbleObj* b : members) RemovalOf(b).isAddScore = false;
  }
  {
    // The board's part of the pops counts as logic, the objects' part (PopBatch) as object work.
    PopBatch batch(members.size());
    for (BubbleObj* b : members) RemoveBubble(b, false, 0, false, true);
    Timed pops{objectSeconds, logicSeconds};
    batch.Flush();
  }

  if (camMove && MapMoveSpawner::Instance)
    MapMoveSpawner::Instance->MoveCamera(camY);
  else
    isFallBubbleCheck = true;

  shootIndex = SatAdd(shootIndex, 1);
  MapMoveSpawner::bPlayzhizhuOne = true;
  eng::StartRoutine(this, FindSuo(this));

  if (lm.bBossHuang) {
    lm.bBossHuang3Change = SatAdd(lm.bBossHuang3Change, 1);
    if (lm.bBossHuang3Change % 3 == 0 && !ResolveHooks::LevelWon()) {
      bBoss3Change = true;
      eng::StartRoutine(this, IEBossHuangChange3(this));
    }
  }
}

eng::Routine RemoveController::FindSuo(RemoveController* self) {
  co_await eng::Wait(self->skillRemoveTime + 0.1);
  BubbleSpawner* board = CurrentBoard();
  if (!board) co_return;
  auto live = [&](int r, int c) -> BubbleObj* {
    BubbleObj* b = board->BubbleObjAt(r, c);
    return b && !b->isRemove ? b : nullptr;
  };
  const int s = self->NextStamp();
  std::vector<Cell> held;
  for (int r = 0; r < grid::kRows; ++r)
    for (int c = 0; c < grid::RowWidth(r); ++c)
      if (BubbleObj* b = live(r, c); b && Locked(b)) {
        held.push_back({r, c});
        self->mark_[static_cast<size_t>(grid::Index(r, c))] = s;
      }
  for (size_t i = 0; i < held.size(); ++i)
    for (const Cell& n : grid::GetAround(held[i].row, held[i].col)) {
      int& m = self->mark_[static_cast<size_t>(grid::Index(n.row, n.col))];
      BubbleObj* b = live(n.row, n.col);
      if (m == s || !b || !Chained(b)) continue;
      m = s;
      held.push_back(n);
    }
  for (int r = 0; r < grid::kRows; ++r)
    for (int c = 0; c < grid::RowWidth(r); ++c)
      if (BubbleObj* b = live(r, c); b && Chained(b) && self->mark_[static_cast<size_t>(grid::Index(r, c))] != s)
        RemoveBubble(b, false, 0, false, true);
}

std::string BossFamilyKey(const std::string& key) {
  eng::Random& rng = eng::Random::Global();
  const int t = TypeOf(key);
  if (t >= 1 && t <= 5) return ColourKey(rng.Range(1, 6));
  if (std::find(keys::kBossSix.begin(), keys::kBossSix.end(), key) != keys::kBossSix.end())
    return std::string(keys::kBossSix[static_cast<size_t>(rng.Range(0, 6))]);
  if (std::find(keys::kBossFour.begin(), keys::kBossFour.end(), key) != keys::kBossFour.end())
    return std::string(keys::kBossFour[static_cast<size_t>(rng.Range(0, 4))]);
  return key;
}

std::string DrawObjectChanceKey() {
  const auto& chances = LevelManager::Get().gemSpawnChance;
  if (!chances.empty()) {
    const auto& e = chances[static_cast<size_t>(eng::Random::Global().Range(0, static_cast<int>(chances.size())))];
    if (!e.key.empty()) return e.key;
  }
  if (BubbleSpawner* board = CurrentBoard(); board && board->BallParent)
    for (eng::GameObject* o : board->BallParent->children())
      if (const BubbleObj* b = o->GetComponent<BubbleObj>(); b && !b->isRemove && b->mType >= 1 && b->mType <= 5)
        return ColourKey(b->mType);
  return "A";
}

eng::Routine RemoveController::IEBossHuangChange3(RemoveController* self) {
  co_await eng::Wait(0.001);
  BubbleSpawner* board = CurrentBoard();
  if (!board) co_return;
  while (!board->isCheckMove) co_await eng::Wait(0.1);
  while (board->isCheckMove) co_await eng::Wait(0.001);
  co_await eng::Wait(0.001);
  self->bBoss3Change = true;
  if (ResolveHooks::bossAnim) ResolveHooks::bossAnim("skill");
  if (ResolveHooks::tintBackground) {
    ResolveHooks::tintBackground({100 / 255.0f, 100 / 255.0f, 100 / 255.0f, 1});
    eng::StartRoutine(static_cast<eng::GameObject*>(nullptr), [](double t) -> eng::Routine {
      co_await eng::Wait(t);
      if (ResolveHooks::tintBackground) ResolveHooks::tintBackground({1, 1, 1, 1});
    }(1.5));
  }
  PlayCue("sfx_snails_shield");
  LevelManager& lm = LevelManager::Get();
  for (const BUBBLEDATA& e : lm.LTbubbleBoss) {
    if (!grid::IsValidPos(e.row, e.col)) continue;
    if (BubbleObj* b = board->BubbleObjAt(e.row, e.col)) {
      b->Boss3Change();
    } else {
      BUBBLEDATA copy = e;
      copy.key = BossFamilyKey(e.key);
      board->SpawnerInitData(copy, true);
    }
  }
  // Shots the player landed go; a pass that still finds one looks again a moment later.
  for (int pass = 0; pass < 100; ++pass) {
    bool found = false;
    if (board->BallParent)
      for (eng::GameObject* o : board->BallParent->children()) {
        BubbleObj* b = o->GetComponent<BubbleObj>();
        if (b && !b->BbossInit && !b->isRemove) {
          found = true;
          RemoveBubble(b, false, 0, false, false);
        }
      }
    if (!found) break;
    co_await eng::Wait(0.1);
  }
  self->bBoss3Change = false;
}

void ResolveLandedShot(BubbleObj* landed, const std::string& key) {
  BubbleSpawner* board = CurrentBoard();
  if (!landed || !board) return;
  if (!RemoveController::Instance) board->gameObject()->AddComponent<RemoveController>();
  if (RemoveController* rc = RemoveController::Instance) rc->CheckRemove(landed, key);
}

void InstallResolveHooks() {
  ShotHooks::checkRemove = [](eng::GameObject* shot, const std::string& key) {
    if (shot)
      if (BubbleObj* b = shot->GetComponent<BubbleObj>()) ResolveLandedShot(b, key);
  };
  ShotHooks::removeBubble = [](BubbleObj* b, bool isFall, float delay, bool bskill, bool boss3) {
    RemoveBubble(b, isFall, delay, bskill, boss3);
  };
  ShotHooks::addScore = [](BubbleObj* b, int score) { AddBubbleScore(b, score); };
  // Elsewhere the resolution can wait for the first landing, but the flying elf's driver lives
  // on it and must be there when the launcher is ready, before any shot.
  if (BubbleSpawner* board = CurrentBoard(); board && LevelManager::Get().bflylevel && !RemoveController::Instance)
    board->gameObject()->AddComponent<RemoveController>();
  if (MapMoveSpawner::Instance) {
    MapMoveSpawner::Instance->hooks.armFallCheck = [] {
      if (RemoveController::Instance) RemoveController::Instance->isFallBubbleCheck = true;
    };
    MapMoveSpawner::Instance->hooks.shootIndex = [] {
      return RemoveController::Instance ? RemoveController::Instance->shootIndex : 0;
    };
    MapMoveSpawner::Instance->hooks.flyLineActive = [] { return RemoveController::bwhileturestart; };
  }
}

}  // namespace hexpop
