/*
 * Builds a level's board and answers what each cell holds. Build resets the state, loads the
 * level, lays out the cell markers and spawns the bubbles at the markers' positions. Objects,
 * cached components, markers and compact states sit in parallel arrays indexed by At(row, col). An
 * emptied cell keeps its old object reference under a flag, so reads should go through
 * ObjectInCell or BubbleInCell and not straight to cellObjects. The states copy fields of the
 * bubbles, so a change to those fields has to be followed by SyncCell.
 */
#include "board/board.h"

#include <cassert>

#include "board/board_plan.h"
#include "board/bubble.h"
#include "board/bubble_kinds.h"
#include "board/level_manager.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace hexpop {

namespace {
constexpr const char* kContainers[] = {"-Ball", "-BallFly", "-Box", "-Fall", "-Remove", "-ReadyBubble"};
}

// Makes only the containers that are missing, so it can run again on the same root.
void BuildBoardContainers(eng::GameObject* root) {
  for (const char* name : kContainers)
    if (!root->FindChild(name)) eng::GameObject::Create(name, root);
}

Board::~Board() {
  // Cleared only while it still names this board; another board may have registered itself since.
  if (BoardContext* c = ctx_.Peek(); c && c->board == this) c->board = nullptr;
}

void Board::Start() {
  if (!built_) Build();
}

bool Board::Build() {
  // Set before the load, so Start does not build again even when the load fails.
  built_ = true;
  LevelManager& lm = LevelManager::Get();
  Combo = shotsWithoutPop = 0;
  buildSettled = false;
  BoardContext* ctx = context();
  if (ctx)
    ctx->board = this;
  else
    eng::Log::Error("board: its object is not in a game scene (no context on the scene's root)");
  launcherFilled = launcherMoving = resolving = false;
  openingRunning = true;
  // Level 12 is the last with the long line.
  longAimLine = lm.selectedLevel < 13;
  launcherSlots = 2;

  FindContainers();
  // assign replaces the old contents as well as the size, so a second Build starts from empty
  // cells.
  cellObjects.assign(static_cast<size_t>(rows * cols), nullptr);
  cellBubbles_.assign(static_cast<size_t>(rows * cols), nullptr);
  cellMarkers.assign(static_cast<size_t>(rows * cols), nullptr);
  states_.assign(static_cast<size_t>(rows * cols), CellState{});
  keyKinds_.clear();
  iceShotStage = 0;
  landedIceShots.assign(3, nullptr);

  // On failure the board has its containers and empty arrays, but no markers or bubbles; loadError
  // holds the reason.
  if (!lm.LoadLevelData(-1)) {
    loadError = lm.lastError;
    return false;
  }
  loadError.clear();
  if (ctx) {
    // Listeners hear of the level before its cells are filled, so they cannot look for bubbles
    // yet.
    ctx->boardSeams.levelLoaded();
    ctx->boardSeams.shotsLeftChanged();
  }
  // Markers come first: SpawnBubble takes each bubble's position from its cell's marker.
  CreateCellMarkers();
  SpawnLevel();
  // The opening waits one frame so that everything built here has woken up.
  eng::StartRoutine(this, [](Board* self) -> eng::Routine {
    // The board comes in as a parameter, not a capture: a coroutine keeps its parameters, while
    // captures would die with the temporary lambda at the end of the statement.
    co_await eng::Wait(0);
    self->buildSettled = true;
  }(this));
  if ((ctx && ctx->notchedScreen) || lowerBoard) HangBelow(kLowerDrop);
  return true;
}

void Board::HangBelow(float drop) {
  // The containers move and their children go with them, so rows and columns keep their meaning.
  // The offset is set, not added: a drop of 1 puts the aim guide at 5.42 however often it is
  // applied, and 0 puts it back at 6.42.
  drop_ = drop;
  // The aim guide's top line sits just above row 0 and goes down with it.
  if (aimGuideContainer) aimGuideContainer->SetLocalPosition({0, 6.42f - drop, 0});
  for (eng::GameObject* c : {bubbleContainer.get(), markerContainer.get(), fallContainer.get(), popContainer.get(),
                             flyingElfContainer.get()})
    if (c) c->SetLocalPosition({0, -drop, 0});
}

void Board::FindContainers() {
  eng::GameObject* root = gameObject();
  auto find = [&](const char* name) -> eng::GameObject* {
    if (eng::GameObject* o = eng::GameObject::Find(name)) return o;
    return eng::GameObject::Create(name, root);  // a scene without its containers still gets a board
  };
  bubbleContainer = find("-Ball");
  flyingElfContainer = find("-BallFly");
  markerContainer = find("-Box");
  fallContainer = find("-Fall");
  popContainer = find("-Remove");
  launcherContainer = find("-ReadyBubble");
  // Not created when absent, which is why HangBelow tests it.
  aimGuideContainer = eng::GameObject::Find("LineParent");
}

void Board::CreateCellMarkers() {
  eng::Engine& e = eng::Engine::Get();
  const bool prefab = e.HasTemplate("boxPrefab");
  for (int row = 0; row < rows; ++row) {
    // All eleven columns, also on odd rows: the markers are the grid's fixed points.
    for (int col = 0; col < cols; ++col) {
      cellObjects[At(row, col)] = nullptr;
      eng::GameObject* box = prefab ? e.Instantiate("boxPrefab", markerContainer.get())
                                    : eng::GameObject::Create("box", markerContainer.get());
      eng::Vec2 p = grid::CellPosition(row, col);
      box->SetLocalPosition({p.x, p.y, 0});
      cellMarkers[At(row, col)] = box;
    }
  }
}

void Board::SpawnLevel() {
  LevelManager& lm = LevelManager::Get();
  const BubbleKinds& kinds = BubbleKinds::Shared();
  eng::Random& rng = eng::Random::Global();
  colourRotation = rng.Range(0, 5);
  // Done before any bubble is spawned, because ResolveBoardKey reads the rotated palette.
  lm.palette = RotatePalette(lm.palette, colourRotation, kinds);
  // Bubbles go first: overlays and energy are applied to the bubble already in their cell, and an
  // entry whose cell has none is passed over.
  for (BubbleEntry& d : lm.bubbles) SpawnBubble(d);
  for (const BubbleEntry& d : lm.overlays)
    if (Bubble* b = BubbleInCell(d.row, d.col)) b->InitOverlay(d);
  for (BubbleEntry& d : lm.flyingElves) SpawnFlyingElf(d);
  for (const BubbleEntry& d : lm.energy)
    if (Bubble* b = BubbleInCell(d.row, d.col)) b->InitEnergy(d);
}

void Board::SpawnBubble(BubbleEntry& data) {
  if (!grid::IsValidPos(data.row, data.col)) {
    // The loader refuses such entries; anything else that hands one over is a bug.
    assert(!"board entry outside the grid");
    eng::Log::Error("board: entry \"" + data.key + "\" at (" + std::to_string(data.row) + ", " +
                    std::to_string(data.col) + ") is outside the grid; skipped");
    return;
  }
  LevelManager& lm = LevelManager::Get();
  eng::GameObject* ball = NewBubbleObject(CellMarker(data.row, data.col)->position());
  cellObjects[At(data.row, data.col)] = ball;
  // Clears a vacated flag left on the cell, which would make ObjectInCell hide the new ball.
  if (!states_.empty()) states_[At(data.row, data.col)] = CellState{};
  ResolveBoardKey(data, lm.palette, colourRotation, BubbleKinds::Shared(), eng::Random::Global());
  Bubble* bubble = ball->GetOrAddComponent<Bubble>();
  if (cellBubbles_.size() == cellObjects.size()) cellBubbles_[At(data.row, data.col)] = bubble;
  bubble->InitOnBoard(data, lm.bossLevel);
  // Comes after InitOnBoard, since the state is read from the fields the bubble has by then.
  PlaceState(At(data.row, data.col), bubble);
}

void Board::SpawnFlyingElf(BubbleEntry& data) {
  if (!grid::IsValidPos(data.row, data.col)) {
    assert(!"flying entry outside the grid");
    eng::Log::Error("board: flying entry at (" + std::to_string(data.row) + ", " + std::to_string(data.col) +
                    ") is outside the grid; skipped");
    return;
  }
  eng::GameObject* fly = NewFlyingElfObject(CellMarker(data.row, data.col)->position());
  // The elf belongs to no cell: it is reached through this reference and not through the cell
  // arrays.
  flyingElf = fly;
  data.key = std::string(keys::kFly);
  fly->GetOrAddComponent<Bubble>()->InitFlyingElf(data);
}

namespace {
eng::GameObject* NewBall(eng::GameObject* parent, eng::Vec3 world) {
  eng::Engine& e = eng::Engine::Get();
  eng::GameObject* ball =
      e.HasTemplate("ballPrefab") ? e.Instantiate("ballPrefab", parent) : eng::GameObject::Create("Ball", parent);
  // Only x and y come from the marker; z is the same for bubbles and elves.
  ball->SetPosition({world.x, world.y, -10});
  return ball;
}
}  // namespace

eng::GameObject* Board::NewBubbleObject(eng::Vec3 world) { return NewBall(bubbleContainer.get(), world); }
eng::GameObject* Board::NewFlyingElfObject(eng::Vec3 world) { return NewBall(flyingElfContainer.get(), world); }

eng::GameObject* Board::CellMarker(int row, int col) const {
  // Checks the full rectangle and not IsValidPos, because markers also stand in the columns that
  // odd rows do not use.
  assert(row >= 0 && row < rows && col >= 0 && col < cols);
  return cellMarkers.at(At(row, col)).get();
}

eng::GameObject* Board::ObjectInCell(int row, int col) const {
  if (!grid::IsValidPos(row, col) || cellObjects.empty()) return nullptr;
  // The array may still refer to the bubble that left, so the flag decides.
  if (!states_.empty() && (states_[At(row, col)].flags & kVacated)) return nullptr;
  return cellObjects[At(row, col)].get();
}

Bubble* Board::BubbleInCell(int row, int col) const {
  if (!grid::IsValidPos(row, col)) return nullptr;
  // The quick way: the state names the bubble directly. The steps below serve cells whose state
  // has no bubble.
  if (!states_.empty())
    if (Bubble* b = states_[At(row, col)].bubble) return b;
  eng::GameObject* o = ObjectInCell(row, col);
  if (!o) return nullptr;
  const size_t at = At(row, col);
  if (at >= cellBubbles_.size()) return o->GetComponent<Bubble>();
  // A live cached component owned by the same object is that object's bubble.
  eng::Ref<Bubble>& cached = cellBubbles_[at];
  if (Bubble* b = cached.get(); b && b->gameObject() == o) return b;
  Bubble* b = o->GetComponent<Bubble>();
  cached = b;
  return b;
}

void Board::SetBubbleAt(int row, int col, eng::GameObject* obj) {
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
  cellObjects[at] = obj;
  // StateOf does not set kVacated, so placing an object also ends the cell's emptied mark.
  PlaceState(at, obj ? obj->GetComponent<Bubble>() : nullptr);
}

// Looks each key up in BubbleKinds once and then answers from the list, which Build clears. An
// unknown key is remembered too, with no attributes and not down.
const Board::KeyKind& Board::KindOfKey(const std::string& key) const {
  for (const KeyKind& k : keyKinds_)
    if (k.key == key) return k;
  const BubbleKinds& kinds = BubbleKinds::Shared();
  const bool known = kinds.Has(key);
  keyKinds_.push_back({key, known ? kinds.Attributes(key) : 0, known && kinds.Down(key)});
  return keyKinds_.back();
}

// Works the state out afresh from the bubble's fields; a null bubble gives the empty state.
// PlaceState and SyncCell store the result, and CheckCellStates compares against it.
Board::CellState Board::StateOf(const Bubble* b) const {
  CellState s;
  if (!b) return s;
  s.bubble = const_cast<Bubble*>(b);
  s.type = b->kindNumber;
  const KeyKind& k = KindOfKey(b->entry.key);
  s.attributes = k.attributes;
  const bool closedDoor = (b->overlay == "Men" || b->overlay == "Men1") && !b->DoorOpen();
  if (b->isRemoving) s.flags |= kRemoving;
  // A "Men" door blocks matching only while shut: once DoorOpen() is true, and with no web, the
  // flag stays off. The "L" overlay blocks for as long as it is there.
  if (b->overlay == "L" || b->HasWeb() || closedDoor) s.flags |= kNoMatch;
  if (k.down) s.flags |= kDown;
  return s;
}

void Board::PlaceState(size_t at, Bubble* b) {
  if (at >= states_.size()) return;
  states_[at] = StateOf(b);
}

void Board::SyncCell(const Bubble* b) {
  if (!b || states_.empty() || !grid::IsValidPos(b->entry.row, b->entry.col)) return;
  CellState& s = states_[At(b->entry.row, b->entry.col)];
  // A bubble that has lost its cell to another must not overwrite the newcomer's state.
  if (s.bubble == b) s = StateOf(b);
}

void Board::ForgetBubble(const Bubble* b) {
  if (!b || states_.empty()) return;
  // A bubble only ever holds the cell its record names (PlaceInCell and the spawner place it
  // there), so that is the one cell that can still name it.
  if (!grid::IsValidPos(b->entry.row, b->entry.col)) return;
  CellState& s = states_[At(b->entry.row, b->entry.col)];
  if (s.bubble == b) s = CellState{};
}

// Returns the first difference found as text, or an empty string when the states agree or there
// are none.
std::string Board::CheckCellStates() const {
  if (states_.empty()) return "";
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < grid::RowWidth(r); ++c) {
      const CellState& s = states_[At(r, c)];
      eng::GameObject* o = ObjectInCell(r, c);
      // Asks the object itself, because BubbleInCell would hand back the state's own pointer and
      // the check would compare it with itself.
      Bubble* b = o ? o->GetComponent<Bubble>() : nullptr;
      const std::string at = "cell (" + std::to_string(r) + ", " + std::to_string(c) + "): ";
      if (s.bubble != b) return at + (b ? "holds a bubble its state misses" : "state names a bubble the cell lacks");
      const CellState want = StateOf(b);
      if (s.type != want.type) return at + "type " + std::to_string(s.type) + ", bubble " + std::to_string(want.type);
      if (s.attributes != want.attributes)
        return at + "attributes " + std::to_string(s.attributes) + ", bubble " + std::to_string(want.attributes);
      // kVacated is left out because StateOf cannot produce it; an emptied cell must otherwise
      // match the empty state.
      if ((s.flags & ~kVacated) != want.flags)
        return at + "flags " + std::to_string(s.flags) + ", bubble " + std::to_string(want.flags);
    }
  return "";
}

// Quiet means nothing left in the removal container and no shot-change animation running; a
// missing container or context counts as zero.
bool Board::IsQuiet() const {
  const int removing = popContainer ? popContainer->childCount() : 0;
  BoardContext* ctx = context();
  const int changing = ctx ? ctx->boardSeams.shotChangeAnimations() : 0;
  return removing + changing == 0;
}

eng::Routine Board::WaitUntilQuiet() {
  // Each pass takes 0.18 seconds, with the look at the board after the first 0.1. A board quiet at
  // the first look is released at 0.18, one quiet at the second at 0.36. If resolving is already
  // false the routine ends at once and reports nothing.
  while (resolving) {
    co_await eng::Wait(0.1);
    const bool quiet = IsQuiet();
    co_await eng::Wait(0.08);
    if (quiet) {
      // Cleared before the report, so outOfShots finds the board no longer resolving, and the loop
      // ends after this one report.
      resolving = false;
      if (LevelManager::Get().shotsLeft < 1)
        if (BoardContext* ctx = context()) ctx->boardSeams.outOfShots();
    }
  }
}

}  // namespace hexpop
