#include "board/bubble.h"

#include "board/board.h"
#include "board/bubble_kinds.h"
#include "board/grid.h"
#include "board/launcher.h"
#include "board/level_manager.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/routine.h"
#include "platform/tween.h"

namespace hexpop {

namespace {
const BubbleKinds& Kinds() { return BubbleKinds::Shared(); }
}  // namespace

void Bubble::InitData(const BubbleEntry& data, bool /*inLauncher*/, bool bossLevel) {
  onBossLevel = bossLevel;
  popRing = 0;
  carries = {};
  inPoppingGroup = isRemoving = isFalling = changedThisTurn = false;
  entry = data;
  kindNumber = Kinds().Type(data.key);
  SyncCell();
  ShowKind();
  if (hidden()) return;
  switch (Kinds().Attributes(data.key)) {
    case attr::kArrow: carries.Set(ShotKind::Arrow); break;
    case attr::kMagicElf: carries.Set(ShotKind::MagicElf); break;
    case attr::kBomb: carries.Set(ShotKind::Bomb); break;
    case attr::kFill: {
      isFillBubble = true;
      const LevelManager& lm = LevelManager::Get();
      activeFillBuckets.clear();
      if (lm.bucket1Booster == 1) activeFillBuckets.push_back(1);
      if (lm.bucket2Booster == 1) activeFillBuckets.push_back(2);
      if (lm.bucket4Booster == 1) activeFillBuckets.push_back(3);
      if (lm.bucket5Booster == 1) activeFillBuckets.push_back(4);
      PickFillBucket();
      break;
    }
    default: break;
  }
}

Bubble::~Bubble() {
  if (BoardContext* c = ctx_.Peek(); c && c->board) c->board->ForgetBubble(this);
}

std::string Bubble::LauncherKey() const {
  if (BoardContext* c = context(); c && c->launcher) return c->launcher->DrawLauncherKey();
  return std::string(kColourFamilies[0].keys[0]);
}

void Bubble::SyncCell() const {
  if (BoardContext* c = context(); c && c->board) c->board->SyncCell(this);
}

void Bubble::Update() {
  if (!isFalling && gameObject()->rotation() != 0) gameObject()->SetRotation(0);
}

void Bubble::InitFlyingElf(const BubbleEntry& data) {
  entry = data;
  kindNumber = Kinds().Type(data.key);
  ShowFly();
}

void Bubble::InitOverlay(const BubbleEntry& data) {
  if (!keys::IsOverlay(data.key)) return;
  overlay = data.key;
  SyncCell();
  ShowOverlay();
  if (data.key == "Men")
    SetDoor(true, true);
  else if (data.key == "Men1")
    SetDoor(false, true);
}

void Bubble::InitEnergy(const BubbleEntry& data) {
  for (int k = 0; k < 4; ++k)
    if (data.key == keys::kEnergy[static_cast<size_t>(k)]) energyBooster = k + 1;
  ShowEnergy();
}

void Bubble::SetDoor(bool open, bool binit) {
  if (overlay != "Men" && overlay != "Men1") return;
  if (binit) {
    doorPose = open ? "open_static" : "close_static";
    doorOpen = !open;
  } else if (open) {
    doorPose = "open";
    doorOpen = true;
  } else {
    doorPose = doorOpen ? "close" : "open";
    doorOpen = !doorOpen;
  }
  SyncCell();
  ShowDoor();
}

void Bubble::PickFillBucket() {
  if (activeFillBuckets.empty()) return;
  const int r = eng::Random::Global().Range(0, 100 * static_cast<int>(activeFillBuckets.size()));
  shownFillBucket = activeFillBuckets[static_cast<size_t>(r / 100)];
  ShowFillChoice();
}

void Bubble::ChangeTo(const std::string& key, bool bossTurn) {
  if (key == entry.key) return;
  ChangeLookBefore(key, bossTurn);
  if (bossTurn) {
    carries.Clear(kElementShots);
  }
  entry.key = key;
  changedThisTurn = true;
  kindNumber = Kinds().Type(key);
  SyncCell();
  ShowPicture();
  const int a = Kinds().Attributes(key);
  if (BoardContext* c = context(); a == attr::kIce && c && c->board) c->board->iceShotStage = 1;
  if (const std::optional<ShotKind> k = ShotKindOfAttribute(a)) carries.Set(*k);
  ChangeLookAfter(a);
}

void Bubble::RerollOnBossTurn() {
  const int t = Kinds().Type(entry.key);
  std::string next = Kinds().BossReroll(entry.key, eng::Random::Global());
  if (t >= 1 && t <= 5) {
    entry.key = next;
    kindNumber = Kinds().Type(next);
    SyncCell();
    ShowPicture();
  } else if (next != entry.key) {
    ChangeTo(next, true);
  }
}

void Bubble::DyeAround(std::string changeKey) {
  bool plain = false;
  for (std::string_view k : kColourFamilies[0].keys) plain |= changeKey == k;
  if (!plain) changeKey = LauncherKey();
  ChangeTo(changeKey, false);
  Board* board = context() ? context()->board : nullptr;
  if (!board) return;
  const int r = entry.row, c = entry.col;
  const int dyeType = Kinds().Type(changeKey);
  auto dye = [&](int row, int col, double effectAt, double after) {
    Bubble* b = board->BubbleInCell(row, col);
    if (!b || b == this || b->isRemoving || b->inPoppingGroup) return;
    const std::string& key = b->entry.key;
    if (Kinds().Type(key) >= kind::kFirstNonColour || Kinds().Img(key) >= 6) return;
    // On the dyed bubble, so the change happens even though the dye bubble itself is gone.
    eng::StartRoutine(b, [](Bubble* self, int type, double wait) -> eng::Routine {
      co_await eng::Wait(wait);
      self->PlayEffect("fx_ranse_ball" + std::to_string(type), 1);
    }(b, dyeType, effectAt));
    eng::StartRoutine(b, [](Bubble* self, std::string to, double wait) -> eng::Routine {
      co_await eng::Wait(wait);
      self->ChangeTo(to, false);
    }(b, changeKey, after));
  };
  for (const Cell& n : grid::Neighbours(r, c)) dye(n.row, n.col, 0.2, 0.7);
  // Beyond the ring only the cells straight out along the six directions.
  const Cell straight[] = {{r, c - 2}, {r, c + 2}, {r - 2, c - 1}, {r - 2, c + 1}, {r + 2, c - 1}, {r + 2, c + 1}};
  for (const Cell& n : straight) dye(n.row, n.col, 0.32, 0.72);
}

void Bubble::PlaceInCell(int row, int col) {
  entry.row = row;
  entry.col = col;
  if (BoardContext* c = context(); c && c->board) c->board->SetBubbleAt(row, col, gameObject());
}

void Bubble::SnapToCell() {
  Board* board = context() ? context()->board : nullptr;
  if (!board || !grid::IsValidPos(entry.row, entry.col)) return;
  eng::Tween::KillTweensOf(gameObject());
  const eng::Vec3 cell = board->CellMarker(entry.row, entry.col)->position();
  gameObject()->SetPosition({cell.x, cell.y, gameObject()->position().z});
}

Bubble* Bubble::AdjacentBoss() const {
  Board* board = context() ? context()->board : nullptr;
  if (!board) return nullptr;
  for (const Cell& n : grid::Neighbours(entry.row, entry.col))
    if (Bubble* b = board->BubbleInCell(n.row, n.col); b && b->entry.key == keys::kBoss) return b;
  return nullptr;
}

}  // namespace hexpop
