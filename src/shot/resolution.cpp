#include "shot/resolution.h"

#include <algorithm>
#include <chrono>

#include "board/board.h"
#include "board/board_scroll.h"
#include "board/bubble.h"
#include "board/bubble_kinds.h"
#include "board/game_scene.h"
#include "board/launcher.h"
#include "board/level_manager.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/tween.h"
#include "shot/falling_bubble.h"
#include "shot/pop_effects.h"
#include "shot/shared_rules.h"
#include "shot/shot.h"

namespace hexpop {

namespace {

bool ClosedDoor(const Bubble* b) { return (b->overlay == "Men" || b->overlay == "Men1") && !b->DoorOpen(); }
bool Chained(const Bubble* b) { return b->overlay == "L"; }
bool Locked(const Bubble* b) { return b->overlay == "Suo"; }

// The colour key of a plain colour type 1..5, else "".
std::string ColourKey(int kindNumber) {
  static const char* const k[] = {"A", "B", "C", "D", "E"};
  return kindNumber >= 1 && kindNumber <= 5 ? k[kindNumber - 1] : "";
}

// The valid neighbours of a cell, in the fixed order, without building a list.
template <class F>
void ForAround(int row, int col, F&& f) {
  for (const Cell& n : grid::RawNeighbours(row, col))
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

Resolution::~Resolution() {
  if (ShotContext* c = ctx_.Peek(); c && c->resolution == this) c->resolution = nullptr;
}

void Resolution::Awake() {
  if (ShotContext* c = context()) {
    c->resolution = this;
    c->elfLineActive = false;
  }
  elfDriverPending = firstElfPlan = true;
}

Board* Resolution::CurrentBoard() const {
  ShotContext* c = context();
  return c ? c->board : nullptr;
}

void Resolution::Praise(int type, eng::Vec3 at, int score) {
  if (ShotContext* c = context()) c->shotSeams.showPraise(type, at, score);
}

void Resolution::GirlCue(std::string_view cue, bool flag) {
  if (ShotContext* c = context()) c->shotSeams.girlCue(cue, flag);
}

int Resolution::NextStamp() const {
  if (mark_.empty()) mark_.assign(static_cast<size_t>(grid::kRows * grid::kCols), 0);
  if (++stamp_ == 0x7fffffff) {
    std::fill(mark_.begin(), mark_.end(), 0);
    stamp_ = 1;
  }
  return stamp_;
}

std::vector<Cell> Resolution::FindSameColourGroup(Bubble* shot) {
  std::vector<Cell> result;
  Board* board = CurrentBoard();
  if (!board || !shot || !grid::IsValidPos(shot->entry.row, shot->entry.col)) return result;
  const std::vector<Board::CellState>& cells = board->cellStates();
  if (cells.empty()) return result;
  const int s = NextStamp();
  const int kindNumber = shot->kindNumber;
  result.push_back({shot->entry.row, shot->entry.col});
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
        const Board::CellState& c = cells[k];
        if (!c.bubble || c.type != kindNumber || (c.flags & Board::kNoMatch)) return;
        mark_[k] = s;
        result.push_back(n);
      });
    }
    if (result.size() == ringEnd) break;
    ++layer;
    for (size_t i = ringEnd; i < result.size(); ++i)
      cells[static_cast<size_t>(grid::Index(result[i].row, result[i].col))].bubble->popRing = layer;
    ringStart = ringEnd;
  }
  return result;
}

std::vector<Cell> Resolution::FindPoppingGroup(Bubble* shot) {
  std::vector<Cell> g = FindSameColourGroup(shot);
  if (g.size() < 3) g.clear();
  return g;
}

namespace {

// A cell whose bubble still holds up what hangs from it.
const Bubble* Holding(const std::vector<Board::CellState>& cells, size_t k) {
  const Board::CellState& c = cells[k];
  return c.bubble && !(c.flags & Board::kRemoving) ? c.bubble : nullptr;
}

}  // namespace

void Resolution::SupportSearch(std::vector<Cell>& out) const {
  out.clear();
  Board* board = CurrentBoard();
  if (!board || board->cellStates().empty()) return;
  const std::vector<Board::CellState>& cells = board->cellStates();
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
        if (board->ObjectInCell(r, c)) out.push_back({r, c});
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

void Resolution::HangingSearch(const std::vector<Cell>& list, std::vector<Cell>& out) const {
  out.clear();
  Board* board = CurrentBoard();
  if (!board || board->cellStates().empty()) return;
  const std::vector<Board::CellState>& cells = board->cellStates();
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

std::vector<Cell> Resolution::CellsCutFromTop() const {
  std::vector<Cell> out;
  SupportSearch(out);
  return out;
}

std::vector<Cell> Resolution::NotHeldByHangingPoint(const std::vector<Cell>& list) const {
  if (markLooseDue) return list;
  std::vector<Cell> out;
  HangingSearch(list, out);
  return out;
}

std::vector<Cell> Resolution::Unsupported() const {
  std::vector<Cell> loose;
  SupportSearch(loose);
  if (markLooseDue) return loose;
  std::vector<Cell> out;
  HangingSearch(loose, out);
  return out;
}

void Resolution::MarkLoose(bool fallAfter) {
  Board* board = CurrentBoard();
  if (!board) return;
  Timed timed{logicSeconds, objectSeconds};
  std::vector<Cell> loose = Unsupported();
  bool popped = false;
  for (const Cell& c : loose) {
    // A pop of one may already have taken another (a large bubble's parts go together).
    const Board::CellState& st = board->cellStates()[static_cast<size_t>(grid::Index(c.row, c.col))];
    if (st.bubble && (st.flags & Board::kDown)) {
      RemoveBubble(st.bubble);
      popped = true;
    }
  }
  // Popping a "down" kind can only loosen more; without one the set stands.
  if (popped) loose = Unsupported();
  for (const Cell& c : loose)
    if (Bubble* b = board->BubbleInCell(c.row, c.col)) b->isFalling = true;
  fallDue = fallAfter;
}

void Resolution::DoFall(bool toggleDoors) {
  Board* board = CurrentBoard();
  if (!board) return;
  Timed timed{logicSeconds, objectSeconds};
  const std::vector<Cell> loose = Unsupported();
  const int n = static_cast<int>(loose.size());
  lastFallCount = n;
  if (n >= 16) {
    PlayCue("combo2");
    Praise(10, {0, -176, 0}, 0);
    GirlCue("happy", false);
  } else {
    if (n >= 7) {
      PlayCue("combo2");
      Praise(9, {0, -176, 0}, 0);
    }
    GirlCue("happy", true);
  }
  // The board first, cell by cell in order (a large bubble's pop takes the cells around it
  // that are still there), then the bodies of all that fall.
  std::vector<Bubble*> falling;
  falling.reserve(loose.size());
  bool popped = false;
  for (const Cell& c : loose) {
    const Board::CellState& st = board->cellStates()[static_cast<size_t>(grid::Index(c.row, c.col))];
    if (!st.bubble) continue;
    Bubble* b = st.bubble;
    if (st.flags & Board::kDown) {
      RemoveBubble(b);
      popped = true;
    } else if (TakeOffBoard(b)) {
      falling.push_back(b);
    }
  }
  {
    Timed bodies{objectSeconds, logicSeconds};
    for (Bubble* b : falling) StartFall(b, false);
  }
  // Taking away only what hung from nothing leaves everything else held as it was, so only a
  // pop (a large bubble takes its ring along) can loosen more.
  if (popped)
    MarkLoose(false);
  else
    fallDue = false;
  if (Launcher* l = context()->launcher) l->AfterResolution(toggleDoors);
  if (BoardScroll* scroll = context()->scroll) scroll->FollowBoard();
}

void Resolution::FallNow(bool toggleDoors) { DoFall(toggleDoors); }

void Resolution::Update() {
  Board* board = CurrentBoard();
  if (!board) return;
  if (board->launcherFilled) StartElfDriver();
  const bool empty = !board->popContainer || board->popContainer->childCount() == 0;
  if (markLooseDue && empty) {
    markLooseDue = false;
    MarkLoose(true);
  }
  if (fallDue && empty) {
    fallDue = false;
    DoFall(true);
  }
}

void Resolution::PopShot(Bubble* shot, float delay) { RemoveBubble(shot, {.delay = delay}); }

void Resolution::TrackScroll(Landing& l, float y) {
  BoardScroll* scroll = context() ? context()->scroll : nullptr;
  if (y - CameraY() <= 6 || !scroll) return;
  panDelay = std::max(panDelay, scroll->PanTime(y));
  l.cameraPans = true;
  l.panToY = std::max(l.panToY, y);
}

// ---- one landing, step by step ----

void Resolution::ResolveShot(Bubble* shot, const std::string& magicElfColour) {
  Board* board = CurrentBoard();
  if (!shot || !board) return;
  Timed timed{logicSeconds, objectSeconds};
  board->resolving = true;
  eng::StartRoutine(board, board->WaitUntilQuiet());
  panDelay = 0;
  Landing l{.shot = shot,
            .board = *board,
            .multiplier = BoardMultiplier(context()),
            .row = shot->entry.row,
            .col = shot->entry.col};

  if (l.booster() && !SetOffBoosterShot(l)) return;
  if (AttrOf(shot->entry.key) == attr::kMagicElf) TakeColourWithMagicElf(l, magicElfColour);
  GatherGroup(l);
  l.highestEffectY = shot->gameObject()->position().y;
  if (grid::IsValidPos(l.row, l.col))
    for (const Cell& c : grid::Neighbours(l.row, l.col)) ReactNeighbour(l, c);
  GiveFeedback(l);
  PraiseRescue(l);
  KeepComboStreak(l);
  RecolourMirrors(l);
  PopGroup(l);
  FinishLanding(l);
}

bool Resolution::Landing::booster() const {
  return shot->carries.HasAny(
      {ShotKind::Fire, ShotKind::Wood, ShotKind::Lightning, ShotKind::Ice, ShotKind::Laser, ShotKind::Bomb});
}

bool Resolution::SetOffBoosterShot(Landing& l) {
  Bubble* shot = l.shot;
  Board& board = l.board;
  TrackScroll(l, shot->gameObject()->position().y);
  // An ice shot of one or two elements is kept until the third has landed, then all go together.
  const bool iceCollects =
      shot->carries.Has(ShotKind::Ice) && shot->carries.ElementCount() <= 2 && board.iceShotStage >= 1;
  if (iceCollects && board.iceShotStage <= 2) {
    const size_t at = static_cast<size_t>(board.iceShotStage - 1);
    if (board.landedIceShots.size() <= at) board.landedIceShots.resize(at + 1);
    board.landedIceShots[at] = shot->gameObject();
    board.iceShotStage = SatAdd(board.iceShotStage, 1);
    if (Launcher* launcher = context()->launcher) launcher->LoadIceCopy(shot->gameObject());
    markLooseDue = false;
    MarkLoose(true);
    return false;
  }
  if (iceCollects) {
    float highest = shot->gameObject()->position().y;
    for (auto& r : board.landedIceShots)
      if (r) highest = std::max(highest, r->position().y);
    panDelay = 0;
    TrackScroll(l, highest);
    for (auto& r : board.landedIceShots)
      if (r)
        if (Bubble* b = r->GetComponent<Bubble>()) PopShot(b, panDelay);
    for (auto& r : board.landedIceShots) r = nullptr;
    board.iceShotStage = 0;
  }
  PopShot(shot, panDelay);
  return true;
}

void Resolution::TakeColourWithMagicElf(Landing& l, const std::string& colour) {
  Bubble* shot = l.shot;
  Board& board = l.board;
  if (colour.empty() || !board.bubbleContainer) {
    PopShot(shot, 1.0f);
    PlayCue("skill_super_4");
    return;
  }
  // Every bubble of the colour in the lowest twelve rows goes with the elf.
  int maxRow = 0;
  for (eng::GameObject* o : board.bubbleContainer->children())
    if (const Bubble* b = o->GetComponent<Bubble>()) maxRow = std::max(maxRow, b->entry.row);
  const int want = TypeOf(colour);
  for (eng::GameObject* o : board.bubbleContainer->children()) {
    Bubble* b = o->GetComponent<Bubble>();
    if (!b) continue;
    if (b != shot && !b->isRemoving && b->kindNumber == want && b->entry.row > maxRow - 12 && !ClosedDoor(b)) {
      PlayFX(b, "fx_mofa_elf_select", 1.0f, false);
      for (Bubble* s : {shot, b}) {
        BubbleRemoval& r = RemovalOf(s);
        r.mayScore = true;
        AddBubbleScore(s, 250 * l.multiplier);
        r.mayScore = false;
      }
      PopShot(shot, 0.05f);
      RemovalOf(b).byMagicElf = true;
      RemoveBubble(b, {.delay = 1.0f});
    }
    if (!ClosedDoor(shot)) {
      RemovalOf(shot).byMagicElf = true;
      PopShot(shot, 1.0f);
    }
  }
  PlayCue("skill_super_4");
}

void Resolution::GatherGroup(Landing& l) {
  l.group = FindPoppingGroup(l.shot);
  lastGroupSize = static_cast<int>(l.group.size());
  // The group is held by its bubbles, not its cells: the reactions below may pop one of them
  // (the shot itself, most often) and empty its cell before the group is scored and popped.
  // Popped bubbles stay alive until the end of the frame, which this resolution never leaves.
  // The first cell is the shot's own, which a booster or an elf shot above may have emptied
  // already; the rest were found occupied just now.
  l.members.reserve(l.group.size());
  for (size_t i = 0; i < l.group.size(); ++i) {
    Bubble* b = i == 0 ? l.shot : l.board.BubbleInCell(l.group[i].row, l.group[i].col);
    b->inPoppingGroup = true;
    l.members.push_back(b);
  }
}

// ---- special neighbours react to the landing ----

void Resolution::ReactNeighbour(Landing& l, const Cell& c) {
  Bubble* n = l.board.BubbleInCell(c.row, c.col);
  if (!n || n->changedThisTurn) return;
  ClearCloud(n);
  ClearWeb(n);
  switch (AttrOf(n->entry.key)) {
    case attr::kPassThrough: RemoveBubble(n); break;
    case attr::kSpike: ReactSpike(l); break;
    case attr::kHangingPoint:
      RemoveBubble(n);
      l.hangingPointPopped = l.reacted = true;
      break;
    case attr::kPopsWithShot:
    case attr::kFill: ReactPopsWithShot(l, n); break;
    case attr::kDye: ReactDye(l, n); break;
    case attr::kFire:
    case attr::kIce:
    case attr::kWood:
    case attr::kLaser: ReactElement(l, n, /*shotGoesToo=*/true); break;
    case attr::kLightning: ReactElement(l, n, /*shotGoesToo=*/false); break;
    default:
      if (TypeOf(n->entry.key) == kind::kStone) PlayCue("b_stone");
      break;
  }
}

// A spike pops the ghosts around the shot and the shot itself.
void Resolution::ReactSpike(Landing& l) {
  for (const Cell& g : grid::Neighbours(l.row, l.col))
    if (Bubble* ghost = l.board.BubbleInCell(g.row, g.col); ghost && ghost->entry.key == keys::kGhost)
      RemoveBubble(ghost);
  if (!l.shot->isRemoving) {
    RemovalOf(l.shot).bySpike = true;
    PopShot(l.shot, 0);
  }
  PlayCue("b_spikey");
}

// A bubble that pops with any shot beside it takes the shot along; a fill bubble counts as a
// reaction.
void Resolution::ReactPopsWithShot(Landing& l, Bubble* n) {
  RemoveBubble(n);
  l.shot->SnapToCell();
  PopShot(l.shot, 0);
  if (AttrOf(n->entry.key) == attr::kFill) l.reacted = true;
}

// A dye bubble colours its ring with the shot's colour (a launcher colour for a shot of no plain
// colour) and takes the shot.
void Resolution::ReactDye(Landing& l, Bubble* n) {
  const std::string& k = l.shot->entry.key;
  const bool plain = k == "A" || k == "B" || k == "C" || k == "D" || k == "E";
  DyeAround(
      *n, plain ? k : (context()->launcher ? context()->launcher->DrawLauncherKey() : DrawObjectChanceKey(context())));
  PlayCue("b_color_ball");
  RemovalOf(l.shot).bySpike = true;
  PopShot(l.shot, 0);
  l.reacted = true;
}

// An element bubble goes off when a shot lands beside it (after the pan to it, when it is far
// above); fire, ice, wood and the laser take the shot along, lightning leaves it.
void Resolution::ReactElement(Landing& l, Bubble* n, bool shotGoesToo) {
  l.reacted = true;
  l.highestEffectY = std::max(l.highestEffectY, n->gameObject()->position().y);
  TrackScroll(l, l.highestEffectY);
  RemoveBubble(n, {.delay = panDelay});
  if (!shotGoesToo) return;
  l.shot->SnapToCell();
  PopShot(l.shot, panDelay);
}

// ---- what the player is told ----

void Resolution::GiveFeedback(Landing& l) {
  Bubble* shot = l.shot;
  const int g = static_cast<int>(l.group.size());
  const int elements = shot->carries.ElementCount();
  if (elements >= 3) {
    PlayCue("combo1");
    Praise(elements == 3 ? 5 : 6, {0, 0, 0}, 0);
    GirlCue("fault", true);
    return;
  }
  if (g >= 7) {
    PlayCue("combo1");
    l.groupScored = true;
    const int score = SatMul(g, 10 * l.multiplier);
    const float x = shot->gameObject()->position().x < 0 ? -176.0f : 176.0f;
    Praise(g <= 16 ? 7 : 8, {x, -80, 0}, score);
    if (!LevelManager::Get().bossLevel) AddLevelScore(*context(), score);
    if (g >= 17) GirlCue("lively", true);
  }
  if (g <= 16) GirlCue("happy", true);
  GirlCue("fault", l.booster() || g > 0 || l.reacted || shot->carries.Has(ShotKind::Bomb));
}

// Elves freed by the group earn a text of their own.
void Resolution::PraiseRescue(const Landing& l) {
  int elves = 0;
  for (const Bubble* b : l.members) {
    const int a = AttrOf(b->entry.key);
    if (a == attr::kSmallElf || a == attr::kBigElf) ++elves;
  }
  if (elves >= 6) {
    PlayCue("combo1");
    Praise(4, {0, 0, 0}, 0);
  } else if (elves >= 3) {
    PlayCue("combo1");
    Praise(3, {0, 0, 0}, 0);
  }
}

// A popping shot extends the combo streak, one that pops nothing ends it; popping a hanging point
// leaves it alone.
void Resolution::KeepComboStreak(const Landing& l) {
  Board& board = l.board;
  if (l.group.empty() && !l.reacted) PlayCue("b_hit_no_match");
  if (!l.hangingPointPopped) {
    if (l.group.empty()) {
      board.Combo = 0;
      board.shotsWithoutPop = SatAdd(board.shotsWithoutPop, 1);
    } else {
      board.Combo = SatAdd(board.Combo, 1);
      board.shotsWithoutPop = 0;
    }
  }
  context()->shotSeams.showCombo(board.Combo);
  if (Launcher* launcher = context()->launcher) launcher->ClearChangedMarks();
}

// Mirrors take the colour of the group beside them.
void Resolution::RecolourMirrors(const Landing& l) {
  const std::vector<Board::CellState>& cells = l.board.cellStates();
  for (size_t i = 0; i < l.group.size(); ++i) {
    const Cell& c = l.group[i];
    const Bubble* gb = l.members[i];
    if (gb->kindNumber >= kind::kFirstNonColour) continue;
    const std::string key = ColourKey(gb->kindNumber);
    if (key.empty()) continue;
    ForAround(c.row, c.col, [&](Cell n) {
      const Board::CellState& ms = cells[static_cast<size_t>(grid::Index(n.row, n.col))];
      if (ms.bubble && ms.attributes == attr::kMirror && !ms.bubble->changedThisTurn) ms.bubble->ChangeTo(key);
    });
  }
}

void Resolution::PopGroup(const Landing& l) {
  {
    // The removal state of every member first: a large bubble's pop takes group members around
    // it along.
    Timed removalState{objectSeconds, logicSeconds};
    if (l.groupScored)
      for (Bubble* b : l.members) RemovalOf(b).mayScore = false;
  }
  // The board's part of the pops counts as logic, the objects' part (PopBatch) as object work.
  PopBatch batch(*context(), l.members.size());
  for (Bubble* b : l.members) RemoveBubble(b);
  Timed pops{objectSeconds, logicSeconds};
  batch.Flush();
}

// The camera goes to an effect far above first (its return arms the fall check), else the fall
// check is due at once; the spiders get their turn and every third shot of a boss level the boss
// renews the board.
void Resolution::FinishLanding(const Landing& l) {
  if (l.cameraPans && context()->scroll)
    context()->scroll->PanToEffect(l.panToY);
  else
    markLooseDue = true;

  shotsResolved = SatAdd(shotsResolved, 1);
  context()->spiderTurnDue = true;
  eng::StartRoutine(this, BreakLooseChains(this));

  LevelManager& lm = LevelManager::Get();
  if (lm.bossLevel) {
    lm.bossLevelShots = SatAdd(lm.bossLevelShots, 1);
    if (lm.bossLevelShots % 3 == 0 && !context()->levelWon) {
      bossRenewing = true;
      eng::StartRoutine(this, RenewBoss(this));
    }
  }
}

eng::Routine Resolution::BreakLooseChains(Resolution* self) {
  co_await eng::Wait(self->panDelay + 0.1);
  Board* board = self->CurrentBoard();
  if (!board) co_return;
  auto live = [&](int r, int c) -> Bubble* {
    Bubble* b = board->BubbleInCell(r, c);
    return b && !b->isRemoving ? b : nullptr;
  };
  const int s = self->NextStamp();
  std::vector<Cell> held;
  for (int r = 0; r < grid::kRows; ++r)
    for (int c = 0; c < grid::RowWidth(r); ++c)
      if (Bubble* b = live(r, c); b && Locked(b)) {
        held.push_back({r, c});
        self->mark_[static_cast<size_t>(grid::Index(r, c))] = s;
      }
  for (size_t i = 0; i < held.size(); ++i)
    for (const Cell& n : grid::Neighbours(held[i].row, held[i].col)) {
      int& m = self->mark_[static_cast<size_t>(grid::Index(n.row, n.col))];
      Bubble* b = live(n.row, n.col);
      if (m == s || !b || !Chained(b)) continue;
      m = s;
      held.push_back(n);
    }
  for (int r = 0; r < grid::kRows; ++r)
    for (int c = 0; c < grid::RowWidth(r); ++c)
      if (Bubble* b = live(r, c); b && Chained(b) && self->mark_[static_cast<size_t>(grid::Index(r, c))] != s)
        RemoveBubble(b);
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

std::string DrawObjectChanceKey(const BoardContext* ctx) {
  const auto& chances = LevelManager::Get().palette;
  if (!chances.empty()) {
    const auto& e = chances[static_cast<size_t>(eng::Random::Global().Range(0, static_cast<int>(chances.size())))];
    if (!e.key.empty()) return e.key;
  }
  if (Board* board = ctx ? ctx->board : nullptr; board && board->bubbleContainer)
    for (eng::GameObject* o : board->bubbleContainer->children())
      if (const Bubble* b = o->GetComponent<Bubble>(); b && !b->isRemoving && b->kindNumber >= 1 && b->kindNumber <= 5)
        return ColourKey(b->kindNumber);
  return "A";
}

eng::Routine Resolution::RenewBoss(Resolution* self) {
  co_await eng::Wait(0.001);
  Board* board = self->CurrentBoard();
  if (!board) co_return;
  while (!board->resolving) co_await eng::Wait(0.1);
  while (board->resolving) co_await eng::Wait(0.001);
  co_await eng::Wait(0.001);
  self->bossRenewing = true;
  // The boss casts its spell: it plays "skill" and the backdrop dims for a moment.
  if (board->bubbleContainer && board->bossCreature)
    for (eng::GameObject* o : board->bubbleContainer->children())
      if (Bubble* b = o->GetComponent<Bubble>();
          b && b->creature && b->creature->skeleton() == board->bossCreature.get()) {
        b->creature->PlayBossSkill();
        break;
      }
  if (ShotContext* ctx = self->context()) {
    TintBackdrop(*ctx, eng::Color(100 / 255.0f, 100 / 255.0f, 100 / 255.0f, 1));
    eng::Ref<BoardContext> ref(ctx);
    eng::Tween::DelayedCall(1.5f, [ref] {
      if (ref) TintBackdrop(*ref, eng::Color::White());
    });
  }
  PlayCue("sfx_snails_shield");
  LevelManager& lm = LevelManager::Get();
  for (const BubbleEntry& e : lm.bossBubbles) {
    if (!grid::IsValidPos(e.row, e.col)) continue;
    if (Bubble* b = board->BubbleInCell(e.row, e.col)) {
      b->RerollOnBossTurn();
    } else {
      BubbleEntry copy = e;
      copy.key = BossFamilyKey(e.key);
      board->SpawnBubble(copy);
    }
  }
  // Shots the player landed go; a pass that still finds one looks again a moment later.
  for (int pass = 0; pass < 100; ++pass) {
    bool found = false;
    if (board->bubbleContainer)
      for (eng::GameObject* o : board->bubbleContainer->children()) {
        Bubble* b = o->GetComponent<Bubble>();
        if (b && !b->onBossLevel && !b->isRemoving) {
          found = true;
          RemoveBubble(b, {.hurtsNeighbourBoss = false});
        }
      }
    if (!found) break;
    co_await eng::Wait(0.1);
  }
  self->bossRenewing = false;
}

bool BossRenewing(const ShotContext& ctx) { return ctx.resolution && ctx.resolution->bossRenewing; }

void ResolveLandedShot(Bubble* landed, const std::string& key) {
  ShotContext* ctx = landed ? dynamic_cast<ShotContext*>(landed->context()) : nullptr;
  if (!ctx || !ctx->board) return;
  if (!ctx->resolution) ctx->board->gameObject()->AddComponent<Resolution>();
  if (Resolution* rc = ctx->resolution) rc->ResolveShot(landed, key);
}

void InstallResolution(ShotContext& ctx) {
  ctx.resolves = true;
  if (ctx.board && LevelManager::Get().flyLevel && !ctx.resolution) ctx.board->gameObject()->AddComponent<Resolution>();
}

}  // namespace hexpop
