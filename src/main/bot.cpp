#include "main/bot.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "app/button_press.h"
#include "app/dialog_manager.h"
#include "app/panel_stack.h"
#include "board/board.h"
#include "board/board_scroll.h"
#include "board/bubble.h"
#include "board/bubble_kinds.h"
#include "board/game_scene.h"
#include "board/launcher.h"
#include "board/level_manager.h"
#include "data/data_manager.h"
#include "main/bot_map.h"
#include "main/run.h"
#include "main/services.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render_world.h"
#include "platform/sdl/sdl_backend.h"
#include "play/booster_column.h"
#include "play/more_shots.h"
#include "play/objective_tracker.h"
#include "play/play_seams.h"
#include "results/challenge_dialogs.h"
#include "results/game_context.h"
#include "shot/booster_shots.h"
#include "shot/buckets.h"
#include "shot/elf_flight.h"
#include "shot/resolution.h"
#include "shot/shot.h"
#include "shot/shot_scene.h"
#include "tutorial/guide_panels.h"
#include "tutorial/tutorial_scene.h"

namespace hexpop::bot {

namespace {

// The game scene the bot plays, as the play layer sees it (null while there is none).
PlayContext* Scene() { return dynamic_cast<PlayContext*>(GameSceneContext()); }

constexpr double kFrame = 1.0 / 60.0;
constexpr float kPi = 3.14159265358979f;

// The group search matches what the resolution matches: a big bubble's ring cells carry its
// colour too (that is how a big elf is reached), a chain or a closed door keeps a bubble out.
int ColourOf(const Bubble& b) {
  if (b.isRemoving || b.isFalling || b.HasWeb()) return kNoMatch;
  if (b.overlay == "L" || ((b.overlay == "Men" || b.overlay == "Men1") && !b.DoorOpen())) return kNoMatch;
  if (b.kindNumber < 0 || b.kindNumber >= kind::kFirstNonColour) return kNoMatch;
  return b.kindNumber;
}

// How a bubble reacts to a shot landing beside it, as far as the chooser cares.
char BesideOf(const Bubble& b) {
  const BubbleKinds& kinds = BubbleKinds::Shared();
  if (b.isRemoving || b.isFalling || !kinds.Has(b.entry.key)) return 0;
  switch (kinds.Attributes(b.entry.key)) {
    case attr::kHangingPoint: return AimBoard::kAnchor;
    case attr::kPassThrough:
    case attr::kPopsWithShot:
    case attr::kFill: return AimBoard::kTakenBeside;
    default: return 0;
  }
}

bool HoldsElf(const Bubble& b) {
  if (b.isRemoving || b.isFalling || b.entry.ringIndex != 0) return false;
  const BubbleKinds& kinds = BubbleKinds::Shared();
  if (!kinds.Has(b.entry.key)) return false;
  const int a = kinds.Attributes(b.entry.key);
  return a == attr::kSmallElf || a == attr::kBigElf;
}

template <class F>
void ForAround(Cell c, F&& f) {
  for (const Cell& n : grid::RawNeighbours(c.row, c.col))
    if (grid::IsValidPos(n)) f(n);
}

constexpr size_t kCells = static_cast<size_t>(grid::kRows * grid::kCols);

// One past the last row the searches need: below the lowest bubble, elf or marked cell every
// row is empty, and a whole empty row already joins everything beneath it, so nothing further
// down can change a count. Most boards use a few dozen of the 150 rows.
int RowsInUse(const AimBoard& board, Cell extra) {
  int last = std::max(extra.row, board.fly.row);
  for (int k = static_cast<int>(kCells) - 1; k >= 0 && k / grid::kCols > last; --k) {
    const size_t i = static_cast<size_t>(k);
    if (board.colour[i] != kEmpty || board.elf[i] || board.beside[i]) last = k / grid::kCols;
  }
  return std::min(grid::kRows, last + 2);
}

constexpr int kFar = 1 << 20;

// Fewest occupied cells crossed from `from` to every cell of rows < `rows`: a 0-1 search that
// spreads through empty cells at the same cost and into occupied ones at one more. `stop` ends
// it early at the first cell it accepts (reached at its final cost); the cost there is returned,
// else kFar.
template <class Occupied, class Stop>
int ZeroOneSearch(std::vector<Cell> ring, int rows, Occupied&& occupied, Stop&& stop, std::vector<int>& dist) {
  dist.assign(kCells, kFar);
  for (const Cell& c : ring) dist[static_cast<size_t>(grid::Index(c.row, c.col))] = 0;
  std::vector<Cell> next;
  for (int cost = 0; !ring.empty(); ++cost) {
    for (size_t i = 0; i < ring.size(); ++i) {
      const Cell at = ring[i];
      if (dist[static_cast<size_t>(grid::Index(at.row, at.col))] != cost) continue;
      if (stop(at)) return cost;  // the cheapest ring holds nothing cheaper
      ForAround(at, [&](Cell n) {
        if (n.row >= rows) return;
        const size_t k = static_cast<size_t>(grid::Index(n.row, n.col));
        const int d = cost + (occupied(n) ? 1 : 0);
        if (d >= dist[k]) return;
        dist[k] = d;
        (d == cost ? ring : next).push_back(n);
      });
    }
    ring.swap(next);
    next.clear();
  }
  return kFar;
}

// How many bubbles the flying elf must still see cleared from its cell up to the top row, along
// the thinnest way: it flies only through empty cells. -1 without a flying elf.
template <class Occupied>
int FlyCover(const AimBoard& board, int rows, Occupied&& occupied) {
  if (!grid::IsValidPos(board.fly)) return -1;
  std::vector<int> dist;
  return ZeroOneSearch(
      {board.fly}, rows, occupied, [](Cell at) { return at.row == 0; }, dist);
}

// For every elf still on the board, how many bubbles lie between it and the open space below
// the board, along the thinnest way in (the elf itself not counted); summed.
template <class Occupied, class Counts>
int ElfCover(const AimBoard& board, int rows, Occupied&& occupied, Counts&& counts) {
  int lowest = -1;
  bool anyElf = false;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < grid::RowWidth(r); ++c) {
      if (occupied(Cell{r, c})) lowest = r;
      anyElf = anyElf || (board.Elf(r, c) && counts(Cell{r, c})) || board.Boss(r, c);
    }
  if (!anyElf || lowest + 1 >= grid::kRows) return 0;
  // From the open row below the lowest bubble, which is all cost 0 (nothing further down matters).
  std::vector<Cell> open;
  for (int c = 0; c < grid::RowWidth(lowest + 1); ++c) open.push_back({lowest + 1, c});
  std::vector<int> dist;
  ZeroOneSearch(
      std::move(open), lowest + 2, occupied, [](Cell) { return false; }, dist);
  int cover = 0;
  int boss = kFar;  // a boss is reached at its nearest cell
  for (int r = 0; r <= lowest; ++r)
    for (int c = 0; c < grid::RowWidth(r); ++c) {
      const int d = std::max(0, dist[static_cast<size_t>(grid::Index(r, c))] - 1);
      if (board.Elf(r, c) && counts(Cell{r, c})) cover += d;
      if (board.Boss(r, c)) boss = std::min(boss, d);
    }
  return boss == kFar ? cover : cover + boss;
}

// The elves' cover and what stands in the flying elf's way out, together.
template <class Occupied, class Counts>
int Cover(const AimBoard& board, int rows, Occupied&& occupied, Counts&& counts) {
  return std::max(0, FlyCover(board, rows, occupied)) + ElfCover(board, rows, occupied, counts);
}

}  // namespace

bool ReadBoard(const Board& board, AimBoard& out) {
  const BoardContext* ctx = board.context();
  const Launcher* launcher = ctx ? ctx->launcher : nullptr;
  if (!launcher || !launcher->frontSlot) return false;
  SnapshotBoard(board, out.snap);
  out.offsetStep = board.offsetStep;
  const eng::Vec3 p = launcher->frontSlot->position();
  out.start = {p.x, p.y};
  out.colour.fill(kEmpty);
  out.elf.fill(0);
  out.beside.fill(0);
  out.boss.fill(0);
  out.fly = {-1, -1};
  if (board.flyingElf)
    if (const Bubble* f = board.flyingElf->GetComponent<Bubble>()) out.fly = {f->entry.row, f->entry.col};
  for (int r = 0; r < grid::kRows; ++r)
    for (int c = 0; c < grid::RowWidth(r); ++c)
      if (const Bubble* b = board.BubbleInCell(r, c)) {
        out.At(r, c) = ColourOf(*b);
        if (HoldsElf(*b)) out.SetElf(r, c);
        if (b->entry.key == "HBoss") out.boss[static_cast<size_t>(grid::Index(r, c))] = 1;
        out.beside[static_cast<size_t>(grid::Index(r, c))] = BesideOf(*b);
      }
  return true;
}

int CoverOf(const AimBoard& board) {
  return Cover(
      board, RowsInUse(board, board.fly), [&](Cell n) { return board.At(n.row, n.col) != kEmpty; },
      [](Cell) { return true; });
}

long LandingValue::Score() const {
  const long objective = 10'000'000'000L * freed + 100'000'000L * bossHits - 10'000'000L * cover;
  if (pops()) return objective + 1'000'000L + 1000L * (group + 2L * dropped + taken) - row;
  if (taken > 0) return objective + 1'000'000L + 1000L * (taken + 2L * dropped) - row;
  return objective + 1000L * group - row;
}

LandingValue ValueOf(const AimBoard& board, Cell cell, int colour) {
  LandingValue v;
  v.row = cell.row;
  if (!grid::IsValidPos(cell) || colour < 0) return v;
  const size_t at = static_cast<size_t>(grid::Index(cell.row, cell.col));
  const int rows = RowsInUse(board, cell);
  std::vector<char> gone(kCells, 0);  // popped or taken away by the landing
  std::vector<Cell> group{cell};
  gone[at] = 1;
  for (size_t i = 0; i < group.size(); ++i)
    ForAround(group[i], [&](Cell n) {
      const size_t k = static_cast<size_t>(grid::Index(n.row, n.col));
      if (!gone[k] && board.colour[k] == colour) {
        gone[k] = 1;
        group.push_back(n);
      }
    });
  v.group = static_cast<int>(group.size());
  if (v.pops())
    for (const Cell& g : group) {
      bool beside = false;
      ForAround(g, [&](Cell n) { beside = beside || board.Boss(n.row, n.col); });
      if (beside) ++v.bossHits;
    }
  if (!v.pops())
    for (const Cell& g : group) gone[static_cast<size_t>(grid::Index(g.row, g.col))] = 0;
  ForAround(cell, [&](Cell n) {
    const size_t k = static_cast<size_t>(grid::Index(n.row, n.col));
    if (!gone[k] && board.Beside(n.row, n.col) != 0) {
      gone[k] = 1;
      ++v.taken;
    }
  });
  auto occupied = [&](Cell n) {
    const size_t k = static_cast<size_t>(grid::Index(n.row, n.col));
    return !gone[k] && (board.colour[k] != kEmpty || k == at);
  };
  if (!v.pops() && v.taken == 0) {
    v.cover = Cover(board, rows, occupied, [](Cell) { return true; });
    return v;
  }

  // What still hangs from the top row, or from a hanging point, once those are gone.
  std::vector<char> held(kCells, 0);
  std::vector<Cell> queue;
  auto hold = [&](Cell n) {
    held[static_cast<size_t>(grid::Index(n.row, n.col))] = 1;
    queue.push_back(n);
  };
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < grid::RowWidth(r); ++c)
      if (occupied({r, c}) && (r == 0 || board.Beside(r, c) == AimBoard::kAnchor)) hold({r, c});
  for (size_t i = 0; i < queue.size(); ++i)
    ForAround(queue[i], [&](Cell n) {
      if (!held[static_cast<size_t>(grid::Index(n.row, n.col))] && occupied(n)) hold(n);
    });
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < grid::RowWidth(r); ++c) {
      const size_t k = static_cast<size_t>(grid::Index(r, c));
      if (occupied({r, c}) && !held[k]) ++v.dropped;
      if (board.Elf(r, c) && !held[k]) ++v.freed;
    }
  auto stays = [&](Cell n) { return held[static_cast<size_t>(grid::Index(n.row, n.col))] != 0; };
  v.cover = Cover(board, rows, stays, stays);
  if (FlyCover(board, rows, stays) == 0) ++v.freed;  // its way out is open
  return v;
}

AimChoice ChooseAim(const AimBoard& board, int frontColour, int secondColour, const AimFan& fan) {
  AimChoice best;
  size_t bestWidth = 0;
  shot::PredictOptions opt;
  opt.offsetStep = board.offsetStep;
  // The landing cell of every angle of the fan, in order; it doesn't depend on the colour.
  // Every other angle is simulated; one between two that land alike is taken to land there
  // too (a cell reached by one angle alone is a knife edge the chooser avoids anyway).
  auto land = [&](float deg) {
    const float rad = deg * kPi / 180.0f;
    const shot::Landing l = shot::PredictLanding(board.snap, board.start, {std::cos(rad), std::sin(rad)}, opt);
    return Cell{l.row, l.col};
  };
  std::vector<std::pair<float, Cell>> hits;
  const int n = static_cast<int>(std::floor((fan.last - fan.first) / fan.step + 1e-4f)) + 1;
  hits.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) hits.push_back({fan.first + fan.step * static_cast<float>(i), Cell{-1, -1}});
  for (int i = 0; i < n; i += 2) hits[static_cast<size_t>(i)].second = land(hits[static_cast<size_t>(i)].first);
  for (int i = 1; i < n; i += 2) {
    auto& h = hits[static_cast<size_t>(i)];
    if (i + 1 < n && hits[static_cast<size_t>(i - 1)].second == hits[static_cast<size_t>(i + 1)].second)
      h.second = hits[static_cast<size_t>(i - 1)].second;
    else
      h.second = land(h.first);
  }
  const int options = secondColour == kEmpty ? 1 : 2;
  // A single-angle run is a knife edge: the pointer's rounding may land next door. Such runs
  // are taken only when nothing wider exists.
  for (const bool narrowToo : {false, true}) {
    if (best.found) break;
    for (int which = 0; which < options; ++which) {
      const int colour = which == 0 ? frontColour : secondColour;
      if (which == 1 && colour == frontColour) break;  // the same colour: a swap changes nothing
      std::map<int, LandingValue> values;              // by cell index
      for (size_t i = 0; i < hits.size();) {
        // A run of consecutive angles reaching the same cell.
        size_t j = i;
        while (j + 1 < hits.size() && hits[j + 1].second == hits[i].second) ++j;
        const Cell cell = hits[i].second;
        const int k = grid::Index(cell.row, cell.col);
        auto it = values.find(k);
        if (it == values.end()) it = values.emplace(k, ValueOf(board, cell, colour)).first;
        const long score = it->second.Score();
        const size_t width = j - i + 1;
        const long bestScore = best.found ? best.value.Score() : 0;
        const bool wideEnough = width >= 2 || narrowToo;
        if (wideEnough && (!best.found || score > bestScore ||
                           (score == bestScore && best.swap == (which == 1) && width > bestWidth))) {
          best.found = true;
          best.degrees = (hits[i].first + hits[j].first) / 2;
          best.swap = which == 1;
          best.value = it->second;
          bestWidth = width;
        }
        i = j + 1;
      }
    }
  }
  return best;
}

namespace {

struct Clock {
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  double Ms() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
};

Shot* FrontShot() {
  Launcher* l = Scene() ? Scene()->launcher : nullptr;
  if (!l || !l->frontSlot) return nullptr;
  return l->frontSlot->GetComponent<Shot>();
}

int FrontColour(int slot) {
  Launcher* l = Scene() ? Scene()->launcher : nullptr;
  if (!l) return kEmpty;
  const eng::Ref<eng::GameObject>& obj = slot == 0 ? l->frontSlot : l->secondSlot;
  if (!obj) return kEmpty;
  const Bubble* b = obj->GetComponent<Bubble>();
  return b ? ColourOf(*b) : kEmpty;
}

// What the shot itself asks before it lets a finger fire.
bool Gates() {
  PlayContext* ctx = Scene();
  if (!ctx) return false;
  ShotSeams& g = ctx->shotSeams;
  return !g.panelOpen() && !g.screenDialogOpen() && !(ctx->elfFlight && ctx->elfFlight->Busy()) && !g.paused() &&
         ctx->gameStarted && !g.boosterBeingApplied() && !BossRenewing(*ctx) && g.tutorialAllowsShot();
}

// Settled: no shot in the air, nothing popping or falling, no scroll and (with `launcher`) no
// launcher bubble moving. With no shots left the launcher never finishes bringing one forward.
bool Settled(bool launcher = true) {
  PlayContext* ctx = Scene();
  const Board* board = ctx ? ctx->board : nullptr;
  if (!board || board->openingRunning || !board->IsQuiet() || board->resolving || (launcher && board->launcherMoving))
    return false;
  if (ctx->scroll && !ctx->scroll->scrollDone) return false;
  const Shot* rb = FrontShot();
  return !(rb && rb->enabled() && rb->fired);
}

// The bot's boosters, one per shot: a charged bucket's element whenever one waits, and an owned
// bomb once few shots are left. True when it used one (the next frame chooses the aim).
bool UseABooster() {
  PlayContext* ctx = Scene();
  if (!ctx || !BoosterMayBeUsedNow(*ctx) || LauncherCarriesBooster(*ctx)) return false;
  for (int n : keys::kEnergyBuckets) {
    Bucket* b = BucketAt(*ctx, n);
    if (!b || !b->hasBooster || !b->charged() || !BucketBoosterFits(*ctx, n) || !b->tapArea) continue;
    if (auto* tap = b->tapArea->GetComponent<BucketTap>()) tap->Tap();
    return LauncherCarriesBooster(*ctx);
  }
  BoosterColumn* column = ctx->boosterColumn;
  constexpr int kBomb = 4;
  if (column && LevelManager::Get().shotsLeft <= 3 && column->Unlocked(kBomb) && column->Count(kBomb) > 0) {
    column->Press(kBomb);
    return LauncherCarriesBooster(*ctx);
  }
  return false;
}

// The lessons, as a player follows them: the big guide panel goes with its next button, and a
// lesson that holds the shot back gets what it waits for (the swap, a tap on a charged bucket,
// the touch that puts the boss hint away). True while the bot is busy with one.
bool FollowLesson() {
  PlayContext* ctx = Scene();
  TutorialScene* lesson = ctx ? ctx->gameObject()->GetComponent<TutorialScene>() : nullptr;
  if (!lesson || !UI::Exists()) return false;
  if (auto* big = dynamic_cast<GuideBigPanel*>(UI::Instance().LivePanel(UIPanelType::GuideMaxPanel))) {
    if (UI::Instance().TopPanel() == big && ButtonPress::PressesAccepted()) big->OnNextButton();
    return true;
  }
  if (lesson->shootingAllowed() || !Settled()) return false;
  if (auto* small = dynamic_cast<GuideSmallPanel*>(UI::Instance().LivePanel(UIPanelType::GuideMinPanel));
      small && lesson->level() >= Tutorial::kFirstBossLevel) {
    small->OnCloseButton();
    return true;
  }
  if (lesson->level() == 3 && ctx->launcher) {
    ctx->launcher->SwapFront();
    return true;
  }
  for (int n : {1, 2, 4, 5}) {
    Bucket* b = BucketAt(*ctx, n);
    if (!b || !b->hasBooster || !b->charged() || !b->tapArea) continue;
    if (auto* tap = b->tapArea->GetComponent<BucketTap>()) tap->Tap();
    return true;
  }
  return false;
}

bool CanShoot() {
  const Shot* rb = FrontShot();
  return rb && rb->enabled() && Settled() && Gates() && LevelManager::Get().CanFireShot(*Scene()) &&
         eng::Camera::main();
}

bool BoardEmpty() {
  const Board* board = Scene() ? Scene()->board : nullptr;
  if (!board) return false;
  for (int r = 0; r < grid::kRows; ++r)
    for (int c = 0; c < grid::RowWidth(r); ++c)
      if (board->ObjectInCell(r, c)) return false;
  return true;
}

std::optional<eng::Vec2> SwapPoint() {
  eng::GameObject* btn = eng::GameObject::Find("ChangeBtn");
  eng::Camera* cam = eng::Camera::main();
  if (!btn || !cam) return std::nullopt;
  const eng::Vec3 p = btn->position();
  return cam->WorldToScreenPoint({p.x, p.y});
}

// The screen point `reach` pixels from the front launcher bubble at `degrees` (0 right, 90 up),
// shortened to stay on the screen and below its top strip, where a shot is refused.
std::optional<eng::Vec2> FingerPoint(float degrees, float reach) {
  eng::Camera* cam = eng::Camera::main();
  Launcher* launcher = Scene() ? Scene()->launcher : nullptr;
  if (!cam || !launcher || !launcher->frontSlot) return std::nullopt;
  const eng::Vec3 p = launcher->frontSlot->position();
  const eng::Vec2 from = cam->WorldToScreenPoint({p.x, p.y});
  const float rad = degrees * kPi / 180.0f;
  const eng::Vec2 d{std::cos(rad), std::sin(rad)};
  const float w = static_cast<float>(eng::Screen::width()), h = 0.94f * static_cast<float>(eng::Screen::height());
  float len = reach;
  if (d.x > 1e-6f) len = std::min(len, (w - 1 - from.x) / d.x);
  if (d.x < -1e-6f) len = std::min(len, (1 - from.x) / d.x);
  if (d.y > 1e-6f) len = std::min(len, (h - from.y) / d.y);
  return from + d * std::max(len, 1.0f);
}

// How far the finger goes on the n-th try of one shot (the first is the game's own aim).
float Reach(int refusals) {
  static constexpr float kReach[] = {300, 2000, 160, 520};
  return kReach[refusals % 4];
}

}  // namespace

LevelRun PlayLevel(eng::Engine& engine, int level, const BotConfig& cfg) {
  LevelRun run;
  run.level = level;
  const Clock clock;
  // Each level draws from its own seed, so a level plays the same alone or inside a range.
  engine.random().Seed(cfg.seed * 1'000'003ULL + static_cast<uint64_t>(level));
  if (cfg.enterScene) {
    // A challenge stage picked by number starts a challenge of its own, as the challenge's start
    // button would: the stages before it in the range are not earlier stages of the same one.
    if (LevelManager::IsChallengeStage(level)) {
      LevelManager::Get().challengeStage = 0;
      LevelManager::Get().challengeStages = {level - 10000};
      LevelManager::Get().run.challengeCarryScore = 0;
    }
    SetGameSceneLevel(level);
    engine.LoadSceneNow(kGameScene);
  }
  LevelManager& lm = LevelManager::Get();
  eng::Input& input = engine.input();

  enum class Phase { Wait, SwapDown, SwapUp, Aim, Fired };
  Phase phase = Phase::Wait;
  AimChoice choice;
  int chosenColour = kEmpty;
  int refusals = 0;      // shots of this turn the game didn't take
  bool swapped = false;  // this shot's colour was already chosen by a swap
  int step = 0;          // frames into the current phase
  int quiet = 0;         // settled frames with no shots left
  bool declined = false;
  Outcome last;
  long budgetSeen = -1;

  bool open = true;  // false once the window was closed
  auto tick = [&] {
    if (cfg.frame)
      open = cfg.frame();
    else
      engine.Tick(kFrame);
    ++run.frames;
  };
  tick();
  for (; open && run.frames < cfg.frameCap; tick()) {
    if (cfg.stop && cfg.stop()) {
      run.restarted = true;
      break;
    }
    const std::optional<Outcome> told = ReadOutcome();
    if (told) {
      last = *told;
      if ((last.decided || (last.ended && last.won)) && run.winScore < 0) run.winScore = last.score;
      if (last.ended) {
        run.won = last.won;
        break;
      }
    }
    if (lm.lastLoadFailed) throw std::runtime_error("level " + std::to_string(level) + ": " + lm.lastError);
    const Board* board = Scene() ? Scene()->board : nullptr;
    if (!board) continue;
    if (budgetSeen < 0 && !board->openingRunning) budgetSeen = lm.shotsLeft;

    switch (phase) {
      case Phase::Wait: {
        if (CloseNotice()) break;
        if (FollowLesson()) break;
        if (DismissRatingPrompt()) break;
        if (!told && Settled(false) && BoardEmpty()) {
          run.won = true;
          goto done;
        }
        if (!CanShoot()) {
          if (!lm.CanFireShot(*Scene()) && Settled(false)) {
            ++quiet;
            if (told) {
              // Out of shots: the offer of more is up, and the bot says no. Shots left but none
              // allowed: the win sequence is running. Either way the play screen ends it.
              if (lm.shotsLeft <= 0 && !declined && quiet >= 30) declined = DeclineOffer();
              if (quiet >= kEndWaitFrames) goto done;
            } else if (quiet >= 30) {
              run.won = BoardEmpty();
              goto done;
            }
          } else {
            quiet = 0;
          }
          break;
        }
        quiet = 0;
        if (UseABooster()) break;
        AimBoard aim;
        if (!ReadBoard(*board, aim)) break;
        // A booster shot matches nothing itself: it goes where the next colour would do best.
        const bool boosterShot = LauncherCarriesBooster(*Scene());
        const bool canSwap = !boosterShot && !swapped && lm.shotsLeft >= 2 && SwapPoint();
        choice = ChooseAim(aim, boosterShot ? FrontColour(1) : FrontColour(0), canSwap ? FrontColour(1) : kEmpty);
        chosenColour = FrontColour(choice.swap ? 1 : 0);
        // Refused again and again along this line: lean off it a little, either side in turn.
        if (refusals >= 4)
          choice.degrees += static_cast<float>((refusals - 2) / 2) * 1.5f * (refusals % 2 ? 1.0f : -1.0f);
        if (!choice.found) choice.degrees = 90;
        step = 0;
        if (choice.swap) {
          if (auto at = SwapPoint()) input.QueuePointerDown(*at);
          phase = Phase::SwapDown;
        } else {
          phase = Phase::Aim;
        }
        break;
      }
      case Phase::SwapDown:
        if (auto at = SwapPoint()) input.QueuePointerUp(*at);
        phase = Phase::SwapUp;
        step = 0;
        break;
      case Phase::SwapUp:
        // Once the bubbles have changed places the chosen aim holds for what is now in front;
        // should the swap not have happened, choose again without one.
        if (++step > 2 && Settled()) {
          swapped = true;
          step = 0;
          phase = FrontColour(0) == chosenColour ? Phase::Aim : Phase::Wait;
        }
        break;
      case Phase::Aim: {
        // A finger: down a little off the aim, drag onto it over a few frames, lift. The first
        // try is the game's own scripted aim; when a shot is refused (the finger was over a
        // button, say) the finger goes farther along the same line, or nearer.
        constexpr int kDrag = 4;
        const float off = choice.degrees < 90 ? 8.0f : -8.0f;
        const float deg = choice.degrees + off * static_cast<float>(kDrag - std::min(step, kDrag)) / kDrag;
        if (step <= kDrag) {
          if (refusals == 0)
            HoldAim(deg);
          else if (auto at = FingerPoint(deg, Reach(refusals)))
            input.GetPointer() ? input.QueuePointerMove(*at) : input.QueuePointerDown(*at);
        } else {
          if (refusals == 0)
            ReleaseAim(deg);
          else if (auto at = FingerPoint(deg, Reach(refusals)))
            input.QueuePointerUp(*at);
          phase = Phase::Fired;
          step = 0;
          break;
        }
        ++step;
        break;
      }
      case Phase::Fired: {
        const Shot* rb = FrontShot();
        if (rb && rb->fired) {
          ++run.shots;
          swapped = false;
          refusals = 0;
          phase = Phase::Wait;
        } else if (++step > 3) {
          // Refused: try again from the start, another way.
          ++refusals;
          phase = Phase::Wait;
        }
        break;
      }
    }
  }
  run.capped = run.frames >= cfg.frameCap;
  run.closed = !open;
done:
  // A shot fired in the last frame counts too.
  if (phase == Phase::Fired)
    if (const Shot* rb = FrontShot(); rb && rb->fired) ++run.shots;
  run.budget = run.shots + std::max(0, lm.shotsLeft);
  if (ReadOutcome()) {
    run.score = last.score;
    run.stars = last.stars;
    if (last.shots >= 0) run.shots = last.shots;
    if (last.budget >= 0) run.budget = last.budget;
  }
  run.wallMs = clock.Ms();
  return run;
}

namespace {

double Round1(double x) { return std::round(x * 10) / 10; }

std::string Fixed(double x, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
  return buf;
}

}  // namespace

std::string FormatRun(const LevelRun& r, bool json) {
  if (json) {
    nlohmann::ordered_json j;
    j["level"] = r.level;
    j["won"] = r.won;
    j["shots"] = r.shots;
    j["budget"] = r.budget;
    j["score"] = r.score;
    j["stars"] = r.stars;
    if (r.winScore >= 0) j["win_score"] = r.winScore;
    j["frames"] = r.frames;
    if (r.capped) j["capped"] = true;
    if (r.closed) j["closed"] = true;
    if (r.restarted) j["restarted"] = true;
    j["wall_ms"] = Round1(r.wallMs);
    return j.dump();
  }
  std::ostringstream s;
  s << "level " << r.level << ": "
    << (r.restarted ? "restarted"
        : r.won     ? "won"
                    : "lost")
    << " shots " << r.shots << "/" << r.budget << " score " << r.score << " stars " << r.stars << " frames " << r.frames
    << (r.capped ? " (frame cap)" : "") << (r.closed ? " (window closed)" : "") << " wall " << Fixed(r.wallMs / 1000, 2)
    << "s";
  return s.str();
}

std::string FormatSummary(const std::vector<LevelRun>& runs, double wallMs, bool json) {
  long frames = 0;
  int won = 0;
  int played = 0;
  for (const LevelRun& r : runs) {
    frames += r.frames;
    won += r.won ? 1 : 0;
    // A level left on purpose is played again: it counts once, in its replay.
    played += r.restarted ? 0 : 1;
  }
  const double fps = wallMs > 0 ? frames / (wallMs / 1000) : 0;
  if (json) {
    nlohmann::ordered_json j;
    j["summary"] = true;
    j["won"] = won;
    j["played"] = played;
    j["frames"] = frames;
    j["wall_ms"] = Round1(wallMs);
    j["frames_per_wall_second"] = std::lround(fps);
    return j.dump();
  }
  std::ostringstream s;
  s << "summary: levels " << played << " won " << won << " win rate " << Fixed(played ? 100.0 * won / played : 0, 0)
    << "% frames " << frames << " wall " << Fixed(wallMs / 1000, 2) << "s (" << Fixed(fps, 0) << " frames/s, "
    << Fixed(fps / 60, 0) << "x real time)";
  return s.str();
}

std::optional<Outcome> ReadOutcome() {
  PlayContext* ctx = dynamic_cast<PlayContext*>(GameSceneContext());
  if (!ctx || !dynamic_cast<GameContext*>(ctx)) return std::nullopt;
  Outcome o;
  if (!ctx->tracker) return o;
  const LevelResult r = ctx->tracker->Result();
  o.ended = r.outcome != LevelOutcome::Playing;
  o.won = r.outcome == LevelOutcome::Won;
  o.decided = ctx->levelWon;
  o.score = r.score;
  o.stars = r.stars;
  o.shots = r.shotsUsed;
  o.budget = r.budget;
  return o;
}

bool CloseNotice() {
  if (!UI::Exists()) return false;
  switch (UI::Instance().GetTopPanelType()) {
    case UIPanelType::NoticePanel:
    case UIPanelType::BuyPlayBooster:
    case UIPanelType::BuyBucketCharge: break;
    default: return false;
  }
  if (BasePanel* notice = UI::Instance().TopPanel()) notice->OnCloseButton();
  return true;
}

bool DismissRatingPrompt() {
  // The bot says "not now", as most players do; the win presentation follows.
  if (!DialogManager::Exists() || !DialogManager::Instance().IsOpen(DialogType::RateUsUI)) return false;
  auto* rating = DialogManager::Instance().Get<RatingDialog>(DialogType::RateUsUI);
  if (!rating || rating->state() != DialogState::Ready || rating->closing()) return false;
  rating->OnCloseButton();
  return true;
}

bool DeclineOffer() {
  PlayContext* ctx = dynamic_cast<PlayContext*>(GameSceneContext());
  MoreShots* moreShots = ctx ? ctx->moreShots : nullptr;
  if (!moreShots || !moreShots->offerOpen()) return false;
  moreShots->Decline();
  return true;
}

// The tables a win or loss writes through (the title screen loads them in the game); once per run.
void EnsurePlayerTables() {
  static const bool loaded = DataManager::Instance().LoadAllTables();
  (void)loaded;
}

int RunBot(const Options& opts, std::ostream& out, std::ostream& err) {
  BotConfig cfg;
  cfg.first = opts.levelFirst;
  cfg.last = opts.levelLast;
  cfg.seed = opts.seed_given ? opts.seed : 1;
  cfg.json = opts.json;
  // Each bot run is a run of its own: the rating prompt may come once in it.
  DialogManager::Instance().ratingPromptShown = false;

  // Without --save the profile lives in a folder of its own that goes away at the end.
  Options o = opts;
  std::filesystem::path scratch;
  if (o.save_dir.empty()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "hexpop-bot-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
      err << "hexpop: --bot: can't make a temporary profile folder under " << std::filesystem::temp_directory_path()
          << "\n";
      return 1;
    }
    scratch = tmpl;
    o.save_dir = tmpl;
  }
  int code = 0;
  // A run that throws ends with its reason and exit code 1; the lines so far stand.
  auto guarded = [&](auto&& play) {
    try {
      play();
      return true;
    } catch (const std::exception& e) {
      err << "hexpop: --bot: " << e.what() << "\n";
      code = 1;
      return false;
    }
  };
  const int exceptionsBefore = eng::Log::Count(eng::LogLevel::Exception);
  std::vector<LevelRun> runs;
  const Clock clock;
  bool windowFailed = false;
  if (opts.botWindow) {
    // One engine and one window for the whole range, each frame shown at real time.
    eng::Engine engine;
    if (!SetUpServices(engine, o)) {
      code = 2;
    } else {
      eng::RegisterWorldPass();
      RegisterScenes(engine);
      EnsurePlayerTables();
      std::unique_ptr<eng::SdlBackend> backend;
      try {
        backend = std::make_unique<eng::SdlBackend>(engine, WindowOptions(o));
      } catch (const std::exception& e) {
        err << "hexpop: --bot --window: " << e.what() << "\n";
        code = 1;
        windowFailed = true;
      }
      if (backend) {
        cfg.frame = [&] {
          backend->PumpEvents(engine);
          if (backend->quitRequested() || engine.quitRequested()) return false;
          engine.Tick(backend->FrameDelta());
          backend->Render(engine);
          backend->EndFrame();
          return true;
        };
        if (opts.fromMap) guarded([&] { code = PlayFromMap(engine, cfg, runs, out, err); });
        for (int level = cfg.first; !opts.fromMap && level <= cfg.last; ++level) {
          if (!guarded([&] { runs.push_back(PlayLevel(engine, level, cfg)); })) break;
          out << FormatRun(runs.back(), cfg.json) << "\n" << std::flush;
          if (runs.back().closed) break;
        }
        engine.SendQuit();
      }
    }
  }
  if (opts.fromMap && !opts.botWindow) {
    // One engine for the whole range: the map, the levels and the screens between them.
    eng::Engine engine;
    if (!SetUpServices(engine, o)) {
      code = 2;
    } else {
      RegisterScenes(engine);
      EnsurePlayerTables();
      guarded([&] { code = PlayFromMap(engine, cfg, runs, out, err); });
    }
  }
  for (int level = cfg.first; !opts.botWindow && !opts.fromMap && level <= cfg.last; ++level) {
    // A fresh engine for every level: its clock starts at zero, so a level plays frame for
    // frame the same alone or inside a range. The profile carries on from level to level.
    eng::Engine engine;
    if (!SetUpServices(engine, o)) {
      code = 2;
      break;
    }
    RegisterScenes(engine);
    EnsurePlayerTables();
    if (!guarded([&] { runs.push_back(PlayLevel(engine, level, cfg)); })) break;
    out << FormatRun(runs.back(), cfg.json) << "\n" << std::flush;
  }
  if (code != 2 && !windowFailed) out << FormatSummary(runs, clock.Ms(), cfg.json) << "\n" << std::flush;
  if (code == 0 && eng::Log::Count(eng::LogLevel::Exception) > exceptionsBefore) {
    err << "hexpop: --bot: the game raised an exception (see hexpop.log)\n";
    code = 1;
  }
  if (!scratch.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
  }
  return code;
}

}  // namespace hexpop::bot
