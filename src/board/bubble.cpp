#include "board/bubble.h"

#include "board/board.h"
#include "board/bubble_kinds.h"
#include "board/bubble_look.h"
#include "board/grid.h"
#include "board/launcher.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/tween.h"

namespace hexpop {

namespace {
const BubbleKinds& Kinds() { return BubbleKinds::Shared(); }
}  // namespace

void Bubble::Init(const BubbleEntry& data, bool bossLevel) {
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
    case attr::kFill:
      if (fill) fill->UseActiveBuckets();
      break;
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
    SetDoor(DoorChange::SetUpShownOpen);
  else if (data.key == "Men1")
    SetDoor(DoorChange::SetUpShownClosed);
}

void Bubble::InitEnergy(const BubbleEntry& data) {
  for (int k = 0; k < 4; ++k) {
    if (data.key != keys::kEnergy[static_cast<size_t>(k)]) continue;
    if (energy)
      energy->booster = k + 1;
    else
      energy = std::make_unique<EnergyBehaviour>(*this, k + 1);
  }
  if (energy) energy->Show();
}

void Bubble::SetDoor(DoorChange change) {
  if ((overlay != "Men" && overlay != "Men1") || !door) return;
  door->Change(change);
  SyncCell();
  door->ShowPose();
}

void Bubble::CoverWithWeb() {
  if (!web) web = std::make_unique<SpiderWeb>();
  web->covers = true;
  SyncCell();
  if (!web->picture)
    web->picture = MakeEffect("fx_ganran", gameObject(), {0, 0, -1}, look::kEffectLayer, look::kOverlayOrder);
}

void Bubble::CutWeb() {
  if (!web) return;
  web->covers = false;
  SyncCell();
}

void Bubble::ChangeTo(const std::string& key, KeyChange change) {
  if (key == entry.key) return;
  const bool bossTurn = change == KeyChange::BossTurn;
  ChangeLookBefore(key, bossTurn);
  if (bossTurn) carries.Clear(kElementShots);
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
    ChangeTo(next, KeyChange::BossTurn);
  }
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
