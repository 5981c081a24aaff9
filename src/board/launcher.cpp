#include "board/launcher.h"

#include <algorithm>

#include "board/board.h"
#include "board/board_scroll.h"
#include "board/bubble.h"
#include "board/bubble_kinds.h"
#include "board/level_manager.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/sound_route.h"
#include "platform/sprite.h"
#include "platform/tween.h"

namespace hexpop {

namespace {
constexpr const char* kMarkerNames[3] = {"ready1", "ready2", "ready3"};
constexpr double kSwapSoundInterval = 0.3;
constexpr float kAreaSlide = 0.3f;
}  // namespace

// ---- colour choice ----

int PickByWeight(const std::vector<const ColourOnBoard*>& entries, eng::Random& rng) {
  int total = 0;
  for (const ColourOnBoard* e : entries) total += std::max(0, e->weight);
  const int r = rng.Range(0, total);
  int sum = -1;
  for (size_t i = 0; i < entries.size(); ++i) {
    sum += std::max(0, entries[i]->weight);
    if (sum >= r) return static_cast<int>(i);
  }
  return -1;
}

namespace {
// The last resort of every draw: a colour on the board, else "A".
std::string FallbackKey(const LauncherColourInput& in, eng::Random& rng,
                        const std::function<void(const std::string&)>& warn, const char* why) {
  if (warn) warn(why);
  if (!in.coloursOnBoard.empty())
    return in.coloursOnBoard[static_cast<size_t>(rng.Range(0, static_cast<int>(in.coloursOnBoard.size())))].key;
  return std::string(kColourFamilies[0].keys[0]);
}
}  // namespace

std::string ChooseLauncherKey(const LauncherColourInput& in, std::string& lastLauncherKey, int& lastLauncherKeyRepeats,
                              eng::Random& rng, const std::function<void(const std::string&)>& warn) {
  if (in.band.empty()) {
    if (in.palette.empty()) return FallbackKey(in, rng, warn, "the level's palette is empty");
    const int n = static_cast<int>(in.palette.size());
    return in.palette[static_cast<size_t>(rng.Range(0, n - 1))].key;
  }
  // The band's last entry is never drawn unless it is the only one.
  const int m = static_cast<int>(in.band.size());
  std::string k = in.band[static_cast<size_t>(rng.Range(0, m - 1))];
  if (k == lastLauncherKey) {
    ++lastLauncherKeyRepeats;
    if (lastLauncherKeyRepeats >= 2 && in.coloursOnBoard.size() >= 2) {
      std::vector<const ColourOnBoard*> others;
      for (const ColourOnBoard& s : in.coloursOnBoard)
        if (s.key != lastLauncherKey) others.push_back(&s);
      if (!others.empty()) {
        const int j = PickByWeight(others, rng);
        k = others[static_cast<size_t>(j < 0 ? 0 : j)]->key;
      }
    }
  }
  if (k != lastLauncherKey) lastLauncherKeyRepeats = 1;
  lastLauncherKey = k;
  return k;
}

std::string ChooseChangingKey(const LauncherColourInput& in, eng::Random& rng,
                              const std::function<void(const std::string&)>& warn) {
  std::vector<const ColourOnBoard*> all;
  for (const ColourOnBoard& s : in.coloursOnBoard) all.push_back(&s);
  const int j = PickByWeight(all, rng);
  std::string key;
  if (j >= 0)
    key = all[static_cast<size_t>(j)]->key;
  else if (!in.palette.empty())
    key = in.palette[0].key;
  else
    key = FallbackKey(in, rng, warn, "no colour on the board and the level's palette is empty");
  return key + "1";
}

// ---- the component ----

Launcher::~Launcher() {
  if (BoardContext* c = ctx_.Peek(); c && c->launcher == this) c->launcher = nullptr;
}

void Launcher::Awake() {
  if (BoardContext* c = context()) c->launcher = this;
  warned_ = false;
}

Board* Launcher::CurrentBoard() const {
  BoardContext* c = context();
  return c ? c->board : nullptr;
}

void Launcher::Warn(const std::string& what) {
  if (warned_) return;
  warned_ = true;
  eng::Log::Warning("launcher: " + what + " (level " + std::to_string(LevelManager::Get().loadedLevelId) +
                    "); colours fall back to the board's, then to \"A\"");
}

eng::GameObject* Launcher::Marker(int slot) {
  if (!markers[slot]) markers[slot] = eng::GameObject::Find(kMarkerNames[slot]);
  if (!markers[slot])
    eng::Log::Error(std::string("launcher: the scene has no slot marker \"") + kMarkerNames[slot] + "\"");
  return markers[slot].get();
}

eng::Vec3 Launcher::SlotLocal(int slot) {
  eng::GameObject* m = Marker(slot);
  const eng::Vec3 p = m ? m->localPosition() : eng::Vec3{};
  return {p.x, p.y, p.z + kSlotZ};
}

std::string Launcher::RotatedColourKey(int i) const {
  const int ri = CurrentBoard() ? CurrentBoard()->colourRotation : 1;
  int c = ri + i;
  if (c > 5) c -= 5;
  if (c >= 1 && c <= 5) return std::string(kColourFamilies[0].keys[static_cast<size_t>(c - 1)]);
  return std::string(kColourFamilies[0].keys[0]);
}

eng::GameObject* Launcher::NewLauncherObject(eng::Vec3 pos) {
  Board* board = CurrentBoard();
  eng::GameObject* ball = board ? board->NewBubbleObject(pos) : eng::GameObject::Create("Ball");
  ball->SetPosition({pos.x, pos.y, kSlotZ});
  ball->name += std::to_string(eng::Engine::Get().liveObjectCount());
  if (board && board->launcherContainer) ball->SetParent(board->launcherContainer.get(), true);
  return ball;
}

eng::GameObject* Launcher::NewInSlot(int slot, const std::string& key) {
  eng::GameObject* m = Marker(slot);
  const eng::Vec3 at = m ? m->position() : eng::Vec3{};
  eng::GameObject* ball = NewLauncherObject(at);
  BubbleEntry data{key, -1, -1, 1, 0};
  ball->GetOrAddComponent<Bubble>()->InitInLauncher(data);
  if (BoardContext* c = context()) c->boardSeams.attachShot(ball);
  SetSlotRole(ball, SlotRole::Waiting);
  ShowBubblePicture(ball, key);
  return ball;
}

void Launcher::SetSlotRole(eng::GameObject* obj, SlotRole role) {
  if (!obj) return;
  if (LauncherShot* shot = obj->GetComponent<LauncherShot>()) {
    shot->SetEnabled(role != SlotRole::Waiting);
    if (role == SlotRole::NewFront) shot->Ready();
  }
}

void Launcher::MoveToSlot(eng::GameObject* obj, int slot, std::function<void()> done) {
  eng::Tween t = eng::Tween::LocalMove(obj, SlotLocal(slot), CurrentBoard() ? CurrentBoard()->slotMoveTime : 0.2f);
  if (done) t.SetLink(this).OnComplete(std::move(done));
}

void Launcher::TrimSlotsToShotsLeft() {
  Board* board = CurrentBoard();
  if (!board) return;
  const int left = LevelManager::Get().shotsLeft;
  auto drop = [](eng::Ref<eng::GameObject>& slot) {
    if (slot) eng::Destroy(slot.get());
    slot = nullptr;
  };
  if (board->launcherSlots == 3) {
    if (left <= 2) drop(thirdSlot);
    if (left <= 1) drop(secondSlot);
    if (left <= 0) drop(frontSlot);
  } else {
    if (left <= 1) drop(secondSlot);
    if (left <= 0) drop(frontSlot);
  }
}

void Launcher::FillSlots() {
  Board* board = CurrentBoard();
  if (!board) return;
  LevelManager& lm = LevelManager::Get();
  if (BoardContext* c = context()) c->boardSeams.shotsLeftChanged();
  board->launcherMoving = false;
  const std::string key1 = lm.presetShot1 != 0 ? RotatedColourKey(lm.presetShot1) : "";
  const std::string key2 = lm.presetShot2 != 0 ? RotatedColourKey(lm.presetShot2) : "";
  lm.presetShot1 = 0;
  lm.presetShot2 = 0;

  auto fillFront = [&] {
    eng::GameObject* b = NewInSlot(0, key1.empty() ? DrawLauncherKey() : key1);
    eng::Tween::Scale(b, kSlotScale[0], 0.01f);
    SetSlotRole(b, SlotRole::NewFront);
    frontSlot = b;
  };
  auto fillSecond = [&] {
    eng::GameObject* b = NewInSlot(1, key2.empty() ? DrawLauncherKey() : key2);
    b->SetLocalScale(kSlotScale[1]);
    secondSlot = b;
  };
  if (board->launcherSlots != 3) {
    if (!frontSlot) fillFront();
    if (!secondSlot) fillSecond();
    return;
  }
  if (!frontSlot) {
    if (lm.shotsLeft < 1) return;
    fillFront();
  }
  if (!secondSlot) {
    if (lm.shotsLeft < 2) return;
    fillSecond();
  }
  if (!thirdSlot) {
    if (lm.shotsLeft < 3) return;
    eng::GameObject* b = NewInSlot(2, DrawLauncherKey());
    b->SetLocalScale(kSlotScale[2]);
    thirdSlot = b;
  }
}

std::string Launcher::RefillKey() {
  LevelManager& lm = LevelManager::Get();
  if (lm.presetShot3 != 0) {
    std::string k = RotatedColourKey(lm.presetShot3);
    lm.presetShot3 = 0;
    return k;
  }
  if (lm.presetShot4 != 0) {
    std::string k = RotatedColourKey(lm.presetShot4);
    lm.presetShot4 = 0;
    return k;
  }
  return DrawLauncherKey();
}

void Launcher::AdvanceQueue() {
  Board* board = CurrentBoard();
  if (!board) return;
  board->launcherMoving = true;
  const bool three = board->launcherSlots == 3;
  if (secondSlot) {
    eng::GameObject* next = secondSlot.get();
    frontSlot = next;
    SetSlotRole(next, SlotRole::Front);
    next->SetLocalScale(kSlotScale[0]);
    secondSlot = nullptr;
    MoveToSlot(next, 0, [this, three] { three ? RefillThirdSlot() : RefillSecondSlot(); });
  }
  if (three && thirdSlot) {
    eng::GameObject* third = thirdSlot.get();
    secondSlot = third;
    SetSlotRole(third, SlotRole::Waiting);
    thirdSlot = nullptr;
    MoveToSlot(third, 1, nullptr);
    third->SetLocalScale(kSlotScale[1]);
  }
  // With nothing to bring forward the launcher stays busy until shots are bought.
}

void Launcher::RefillSecondSlot() {
  Board* board = CurrentBoard();
  if (!board) return;
  board->launcherMoving = false;
  if (LevelManager::Get().shotsLeft < 2) return;
  eng::GameObject* b = NewInSlot(1, RefillKey());
  b->SetLocalScale(kSlotScale[1]);
  secondSlot = b;
}

void Launcher::RefillThirdSlot() {
  Board* board = CurrentBoard();
  if (!board) return;
  board->launcherMoving = false;
  if (LevelManager::Get().shotsLeft < 3) return;
  if (thirdSlot) return;
  eng::GameObject* b = NewInSlot(2, RefillKey());
  b->SetLocalScale(kSlotScale[2]);
  thirdSlot = b;
}

void Launcher::SwapFront() {
  Board* board = CurrentBoard();
  if (!board) return;
  const double now = eng::Time::unscaledTime();
  if (lastSwapSound_ < 0 || now - lastSwapSound_ >= kSwapSoundInterval) {
    eng::PlaySoundEffect("b_change");
    lastSwapSound_ = now;
  }
  if (BoardContext* c = context()) c->boardSeams.swapped();
  if (frontSlot) {
    const Bubble* front = frontSlot->GetComponent<Bubble>();
    // Booster shots can't be swapped away.
    if (front && front->carries.HasAny(kElementShots)) return;
  }
  board->launcherMoving = true;
  const float mt = board->slotMoveTime;
  if (board->launcherSlots == 3 && LevelManager::Get().shotsLeft > 2) {
    eng::GameObject* oldFront = frontSlot.get();
    eng::GameObject* second = secondSlot.get();
    eng::GameObject* third = thirdSlot.get();
    frontSlot = second;
    secondSlot = third;
    thirdSlot = oldFront;
    if (second) {
      SetSlotRole(second, SlotRole::Front);
      MoveToSlot(second, 0, nullptr);
      second->SetLocalScale(kSlotScale[0]);
    }
    if (third) {
      SetSlotRole(third, SlotRole::Waiting);
      MoveToSlot(third, 1, [this] {
        if (CurrentBoard()) CurrentBoard()->launcherMoving = false;
      });
      third->SetLocalScale(kSlotScale[1]);
    }
    if (oldFront) {
      SetSlotRole(oldFront, SlotRole::Waiting);
      MoveToSlot(oldFront, 2, [this] {
        if (CurrentBoard()) CurrentBoard()->launcherMoving = false;
      });
      eng::Tween::Scale(oldFront, kSlotScale[2], mt);
    }
    if (!third && !oldFront) board->launcherMoving = false;
    return;
  }
  if (!secondSlot) {
    board->launcherMoving = false;
    return;
  }
  eng::GameObject* oldFront = frontSlot.get();
  eng::GameObject* second = secondSlot.get();
  frontSlot = second;
  SetSlotRole(second, SlotRole::Front);
  MoveToSlot(second, 0, nullptr);
  second->SetLocalScale(kSlotScale[0]);
  secondSlot = oldFront;
  if (oldFront) {
    SetSlotRole(oldFront, SlotRole::Waiting);
    MoveToSlot(oldFront, 1, [this] {
      if (CurrentBoard()) CurrentBoard()->launcherMoving = false;
    });
    oldFront->SetLocalScale(kSlotScale[1]);
  } else {
    board->launcherMoving = false;
  }
}

void Launcher::LoadIceCopy(eng::GameObject* obj) {
  if (!obj) return;
  const Bubble* src = obj->GetComponent<Bubble>();
  if (!src) return;
  eng::GameObject* m = Marker(0);
  eng::GameObject* ball = NewLauncherObject(m ? m->position() : eng::Vec3{});
  Bubble* b = ball->GetOrAddComponent<Bubble>();
  b->InitInLauncher(src->entry);
  if (BoardContext* c = context()) c->boardSeams.attachShot(ball);
  frontSlot = ball;
  SetSlotRole(ball, SlotRole::Front);
  for (ShotKind k : {ShotKind::Ice, ShotKind::Wood, ShotKind::Fire, ShotKind::Lightning})
    b->carries.Set(k, src->carries.Has(k));
  ShowBubblePicture(ball, b->entry.key);
  if (BoardContext* c = context()) c->boardSeams.boosterCopyLoaded(ball);
}

void Launcher::SwitchToThreeSlots() { eng::StartRoutine(this, WaitThenThreeSlots(this)); }

eng::Routine Launcher::WaitThenThreeSlots(Launcher* self) {
  while (!self->CurrentBoard() || !self->CurrentBoard()->launcherFilled) co_await eng::Wait(0.1);
  self->CurrentBoard()->launcherSlots = 3;
  if (self->thirdSlot) eng::Destroy(self->thirdSlot.get());
  self->thirdSlot = nullptr;
  self->FillSlots();
}

void Launcher::CollectColoursOnBoard() {
  coloursOnBoard.clear();
  Board* board = CurrentBoard();
  if (!board) return;
  const BubbleKinds& kinds = BubbleKinds::Shared();
  const auto& palette = LevelManager::Get().palette;
  // Which colour types are on the board, read once.
  bool present[64] = {};
  for (int r = 0; r < grid::kRows; ++r)
    for (int c = 0; c < grid::RowWidth(r); ++c)
      if (const Bubble* b = board->BubbleInCell(r, c); b && !b->isFalling && b->kindNumber >= 0 && b->kindNumber < 64)
        present[b->kindNumber] = true;
  for (const PaletteEntry& e : palette) {
    if (!kinds.Has(e.key)) continue;
    const int t = kinds.Type(e.key);
    if (t >= 0 && t < 64 && present[t]) coloursOnBoard.push_back({e.key, e.weight});
  }
}

void Launcher::CollectLowBand() {
  lowBand.clear();
  Board* board = CurrentBoard();
  if (!board) return;
  const auto& palette = LevelManager::Get().palette;
  BoardContext* ctx = context();
  const int low = ctx && ctx->scroll ? ctx->scroll->lowestRow : 0;
  for (int r = grid::kRows - 1; r >= std::max(0, low - 11); --r)
    for (int c = 0; c < grid::RowWidth(r); ++c) {
      const Bubble* b = board->BubbleInCell(r, c);
      if (!b || b->isFalling) continue;
      const std::string& key = b->entry.key;
      for (const PaletteEntry& e : palette)
        if (key == e.key || key == e.key + "J" || key == e.key + "1") {
          lowBand.push_back(e.key);
          break;
        }
    }
}

std::string Launcher::DrawLauncherKey() {
  CollectLowBand();
  CollectColoursOnBoard();
  Board* board = CurrentBoard();
  std::string dummyKey;
  int dummyIndex = 0;
  std::string& lastLauncherKey = board ? board->lastLauncherKey : dummyKey;
  int& lastLauncherKeyRepeats = board ? board->lastLauncherKeyRepeats : dummyIndex;
  return ChooseLauncherKey({lowBand, coloursOnBoard, LevelManager::Get().palette}, lastLauncherKey,
                           lastLauncherKeyRepeats, eng::Random::Global(), [this](const std::string& w) { Warn(w); });
}

std::string Launcher::DrawChangingKey(const std::string&) {
  return ChooseChangingKey({lowBand, coloursOnBoard, LevelManager::Get().palette}, eng::Random::Global(),
                           [this](const std::string& w) { Warn(w); });
}

void Launcher::AfterResolution(bool toggleDoors) {
  Board* board = CurrentBoard();
  if (!board) return;
  const BubbleKinds& kinds = BubbleKinds::Shared();
  CollectColoursOnBoard();
  for (int r = 0; r < grid::kRows; ++r)
    for (int c = 0; c < grid::RowWidth(r); ++c) {
      Bubble* b = board->BubbleInCell(r, c);
      if (!b || b->entry.key.empty()) continue;
      if (kinds.Has(b->entry.key) && kinds.Attributes(b->entry.key) == attr::kColourChanging && !b->changedThisTurn) {
        b->ChangeTo(DrawChangingKey(b->entry.key));
        b->changedThisTurn = true;
      }
      if (toggleDoors && (b->overlay == "Men" || b->overlay == "Men1")) b->SetDoor(DoorChange::Toggle);
      if (b->fill) b->fill->PickBucket();
    }
  CollectColoursOnBoard();
  for (eng::Ref<eng::GameObject>* slot : {&frontSlot, &secondSlot, &thirdSlot}) {
    if (!*slot) continue;
    Bubble* b = (*slot)->GetComponent<Bubble>();
    if (!b) continue;
    bool shown = false;
    for (const ColourOnBoard& s : coloursOnBoard) shown |= s.key == b->entry.key;
    if (shown) continue;
    // Shot kinds keep their key; any other launcher bubble follows the board's colours.
    if (kinds.Has(b->entry.key) && attr::IsShotKind(kinds.Attributes(b->entry.key))) continue;
    b->ChangeTo(DrawLauncherKey());
    ShowBubblePicture(slot->get(), b->entry.key);
  }
}

void Launcher::ClearChangedMarks() {
  Board* board = CurrentBoard();
  if (!board) return;
  for (int r = 0; r < grid::kRows; ++r)
    for (int c = 0; c < grid::RowWidth(r); ++c)
      if (Bubble* b = board->BubbleInCell(r, c)) b->changedThisTurn = false;
}

void Launcher::Update() {
  Board* board = CurrentBoard();
  BoardScroll* scroll = context() ? context()->scroll : nullptr;
  if (!board || !board->buildSettled) return;
  if (!board->openingScrollStarted && scroll) {
    board->openingScrollStarted = true;
    scroll->FollowBoard();
  }
  if (!scroll || !board->openingScrollStarted) return;
  // A finger held anywhere but on the UI hurries a running move.
  const eng::Input& in = eng::Engine::Get().input();
  if (in.GetPointer() && !in.pointerOverUI() && !scroll->scrollDone) scroll->Hurry();
  if (board->launcherFilled || !scroll->scrollDone) return;

  board->launcherFilled = true;
  if (BoardContext* c = context()) c->boardSeams.openingScrolled();
  FillSlots();
  float y = -0.4f;
  if (eng::Camera* cam = eng::Camera::main()) {
    const float visibleWidth = 2 * cam->orthographicSize * static_cast<float>(eng::Screen::width()) /
                               static_cast<float>(std::max(1, eng::Screen::height()));
    if (visibleWidth < 7.2f) y = 6.4f - cam->orthographicSize - 0.4f;
  }
  if (!launcherArea) launcherArea = eng::GameObject::Find("moveObj");
  if (launcherArea) {
    eng::Tween::LocalMove(launcherArea.get(), {0, y, 0}, kAreaSlide).SetLink(this).OnComplete([this] {
      if (CurrentBoard()) CurrentBoard()->openingRunning = false;
    });
  } else {
    board->openingRunning = false;
  }
  board->openingDone = true;
}

void ShowBubblePicture(eng::GameObject* obj, const std::string& key) {
  if (!obj) return;
  const BubbleKinds& kinds = BubbleKinds::Shared();
  if (!kinds.Has(key)) return;
  auto* sprite = obj->GetOrAddComponent<eng::SpriteRenderer>();
  sprite->SetPicture("Img/bubble/bubble_" + std::to_string(kinds.Img(key)), {64, 64});
  sprite->SetSortingLayer("Bubble");
}

}  // namespace hexpop
