#include "board/launcher.h"

#include <algorithm>

#include "board/bubble_kinds.h"
#include "board/bubble_obj.h"
#include "board/bubble_spawner.h"
#include "board/level_manager.h"
#include "board/map_move_spawner.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/sprite.h"
#include "platform/tween.h"

namespace hexpop {

Launcher* Launcher::Instance = nullptr;

namespace {
constexpr const char* kMarkerNames[3] = {"ready1", "ready2", "ready3"};
constexpr double kSwapSoundInterval = 0.3;
constexpr float kAreaSlide = 0.3f;
}  // namespace

// ---- colour choice ----

int PickShowByWeight(const std::vector<const BubbleShow*>& entries, eng::Random& rng) {
  int total = 0;
  for (const BubbleShow* e : entries) total += std::max(0, e->weight);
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

std::string ChooseLauncherKey(const LauncherColourInput& in, std::string& readykey, int& readyindex, eng::Random& rng,
                              const std::function<void(const std::string&)>& warn) {
  if (in.band.empty()) {
    if (in.palette.empty()) return FallbackKey(in, rng, warn, "the level's palette is empty");
    const int n = static_cast<int>(in.palette.size());
    return in.palette[static_cast<size_t>(rng.Range(0, n - 1))].key;
  }
  // The band's last entry is never drawn unless it is the only one.
  const int m = static_cast<int>(in.band.size());
  std::string k = in.band[static_cast<size_t>(rng.Range(0, m - 1))];
  if (k == readykey) {
    ++readyindex;
    if (readyindex >= 2 && in.coloursOnBoard.size() >= 2) {
      std::vector<const BubbleShow*> others;
      for (const BubbleShow& s : in.coloursOnBoard)
        if (s.key != readykey) others.push_back(&s);
      if (!others.empty()) {
        const int j = PickShowByWeight(others, rng);
        k = others[static_cast<size_t>(j < 0 ? 0 : j)]->key;
      }
    }
  }
  if (k != readykey) readyindex = 1;
  readykey = k;
  return k;
}

std::string ChooseChangingKey(const LauncherColourInput& in, eng::Random& rng,
                              const std::function<void(const std::string&)>& warn) {
  std::vector<const BubbleShow*> all;
  for (const BubbleShow& s : in.coloursOnBoard) all.push_back(&s);
  const int j = PickShowByWeight(all, rng);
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
  if (Instance == this) Instance = nullptr;
}

void Launcher::Awake() {
  Instance = this;
  warned_ = false;
  if (!BubbleObj::randomLauncherKey)
    BubbleObj::randomLauncherKey = [] {
      return Launcher::Instance ? Launcher::Instance->GetBubbleRandomKey1() : std::string(kColourFamilies[0].keys[0]);
    };
}

BubbleSpawner* Launcher::CurrentBoard() const { return BubbleSpawner::Instance; }

void Launcher::Warn(const std::string& what) {
  if (warned_) return;
  warned_ = true;
  eng::Log::Warning("launcher: " + what + " (level " + std::to_string(LevelManager::Get().iLevelID) +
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
  const int ri = CurrentBoard() ? CurrentBoard()->randomindex : 1;
  int c = ri + i;
  if (c > 5) c -= 5;
  if (c >= 1 && c <= 5) return std::string(kColourFamilies[0].keys[static_cast<size_t>(c - 1)]);
  return std::string(kColourFamilies[0].keys[0]);
}

eng::GameObject* Launcher::createReadyBall(eng::Vec3 pos) {
  BubbleSpawner* board = CurrentBoard();
  eng::GameObject* ball = board ? board->createBall(pos) : eng::GameObject::Create("Ball");
  ball->SetPosition({pos.x, pos.y, kSlotZ});
  ball->name += std::to_string(eng::Engine::Get().liveObjectCount());
  if (board && board->ReadyBubbleParent) ball->SetParent(board->ReadyBubbleParent.get(), true);
  return ball;
}

eng::GameObject* Launcher::NewInSlot(int slot, const std::string& key) {
  eng::GameObject* m = Marker(slot);
  const eng::Vec3 at = m ? m->position() : eng::Vec3{};
  eng::GameObject* ball = createReadyBall(at);
  BUBBLEDATA data{key, -1, -1, 1, 0};
  ball->GetOrAddComponent<BubbleObj>()->InitData(data, true, false);
  if (attachShot) attachShot(ball);
  Enable(ball, false, false);
  if (showBubble)
    showBubble(ball);
  else
    ShowBubblePicture(ball, key);
  return ball;
}

void Launcher::Enable(eng::GameObject* obj, bool on, bool callReady) {
  if (!obj) return;
  if (LauncherShot* shot = obj->GetComponent<LauncherShot>()) {
    shot->SetEnabled(on);
    if (callReady) shot->Ready();
  }
}

void Launcher::MoveToSlot(eng::GameObject* obj, int slot, std::function<void()> done) {
  eng::Tween t = eng::Tween::LocalMove(obj, SlotLocal(slot), CurrentBoard() ? CurrentBoard()->movetime : 0.2f);
  if (done) t.SetLink(this).OnComplete(std::move(done));
}

void Launcher::initReadyBubble(bool /*isusekey*/, bool bcut) {
  BubbleSpawner* board = CurrentBoard();
  if (!board) return;
  LevelManager& lm = LevelManager::Get();
  if (bcut) {
    const int left = lm.iBubbleCount;
    auto drop = [](eng::Ref<eng::GameObject>& slot) {
      if (slot) eng::Destroy(slot.get());
      slot = nullptr;
    };
    if (board->iReadyNum == 3) {
      if (left <= 2) drop(ready_3);
      if (left <= 1) drop(ready_2);
      if (left <= 0) drop(ready_1);
    } else {
      if (left <= 1) drop(ready_2);
      if (left <= 0) drop(ready_1);
    }
    return;
  }

  if (lm.hooks.shotCounter) lm.hooks.shotCounter();
  board->isReadyMove = false;
  const std::string key1 = lm.R1 != 0 ? RotatedColourKey(lm.R1) : "";
  const std::string key2 = lm.R2 != 0 ? RotatedColourKey(lm.R2) : "";
  lm.R1 = 0;
  lm.R2 = 0;

  auto fillFront = [&] {
    eng::GameObject* b = NewInSlot(0, key1.empty() ? GetBubbleRandomKey1() : key1);
    eng::Tween::Scale(b, kSlotScale[0], 0.01f);
    Enable(b, true, true);
    ready_1 = b;
  };
  auto fillSecond = [&] {
    eng::GameObject* b = NewInSlot(1, key2.empty() ? GetBubbleRandomKey1() : key2);
    b->SetLocalScale(kSlotScale[1]);
    ready_2 = b;
  };
  if (board->iReadyNum != 3) {
    if (!ready_1) fillFront();
    if (!ready_2) fillSecond();
    return;
  }
  if (!ready_1) {
    if (lm.iBubbleCount < 1) return;
    fillFront();
  }
  if (!ready_2) {
    if (lm.iBubbleCount < 2) return;
    fillSecond();
  }
  if (!ready_3) {
    if (lm.iBubbleCount < 3) return;
    eng::GameObject* b = NewInSlot(2, GetBubbleRandomKey1());
    b->SetLocalScale(kSlotScale[2]);
    ready_3 = b;
  }
}

std::string Launcher::RefillKey() {
  LevelManager& lm = LevelManager::Get();
  if (lm.R3 != 0) {
    std::string k = RotatedColourKey(lm.R3);
    lm.R3 = 0;
    return k;
  }
  if (lm.R4 != 0) {
    std::string k = RotatedColourKey(lm.R4);
    lm.R4 = 0;
    return k;
  }
  return GetBubbleRandomKey1();
}

void Launcher::createReadyBubble() {
  BubbleSpawner* board = CurrentBoard();
  if (!board) return;
  board->isReadyMove = true;
  const bool three = board->iReadyNum == 3;
  if (ready_2) {
    eng::GameObject* next = ready_2.get();
    ready_1 = next;
    Enable(next, true, false);
    next->SetLocalScale(kSlotScale[0]);
    ready_2 = nullptr;
    MoveToSlot(next, 0, [this, three] { three ? Ready3BubbleRotateEnd() : Ready2BubbleRotateEnd(); });
  }
  if (three && ready_3) {
    eng::GameObject* third = ready_3.get();
    ready_2 = third;
    Enable(third, false, false);
    ready_3 = nullptr;
    MoveToSlot(third, 1, nullptr);
    third->SetLocalScale(kSlotScale[1]);
  }
  // With nothing to bring forward the launcher stays busy until shots are bought.
}

void Launcher::Ready2BubbleRotateEnd() {
  BubbleSpawner* board = CurrentBoard();
  if (!board) return;
  board->isReadyMove = false;
  if (LevelManager::Get().iBubbleCount < 2) return;
  eng::GameObject* b = NewInSlot(1, RefillKey());
  b->SetLocalScale(kSlotScale[1]);
  ready_2 = b;
}

void Launcher::Ready3BubbleRotateEnd() {
  BubbleSpawner* board = CurrentBoard();
  if (!board) return;
  board->isReadyMove = false;
  if (LevelManager::Get().iBubbleCount < 3) return;
  if (ready_3) return;
  eng::GameObject* b = NewInSlot(2, RefillKey());
  b->SetLocalScale(kSlotScale[2]);
  ready_3 = b;
}

void Launcher::SwapFront() {
  BubbleSpawner* board = CurrentBoard();
  if (!board) return;
  const double now = eng::Time::unscaledTime();
  if (lastSwapSound_ < 0 || now - lastSwapSound_ >= kSwapSoundInterval) {
    eng::Engine::Get().audio().PlaySound("b_change");
    lastSwapSound_ = now;
  }
  if (onSwap) onSwap();
  if (ready_1) {
    const BubbleObj* front = ready_1->GetComponent<BubbleObj>();
    // Booster shots can't be swapped away.
    if (front && (front->skillbing || front->skilldian || front->skillhuo || front->skillmu)) return;
  }
  board->isReadyMove = true;
  const float mt = board->movetime;
  if (board->iReadyNum == 3 && LevelManager::Get().iBubbleCount > 2) {
    eng::GameObject* oldFront = ready_1.get();
    eng::GameObject* second = ready_2.get();
    eng::GameObject* third = ready_3.get();
    ready_1 = second;
    ready_2 = third;
    ready_3 = oldFront;
    if (second) {
      Enable(second, true, false);
      MoveToSlot(second, 0, nullptr);
      second->SetLocalScale(kSlotScale[0]);
    }
    if (third) {
      Enable(third, false, false);
      MoveToSlot(third, 1, [this] {
        if (CurrentBoard()) CurrentBoard()->isReadyMove = false;
      });
      third->SetLocalScale(kSlotScale[1]);
    }
    if (oldFront) {
      Enable(oldFront, false, false);
      MoveToSlot(oldFront, 2, [this] {
        if (CurrentBoard()) CurrentBoard()->isReadyMove = false;
      });
      eng::Tween::Scale(oldFront, kSlotScale[2], mt);
    }
    if (!third && !oldFront) board->isReadyMove = false;
    return;
  }
  if (!ready_2) {
    board->isReadyMove = false;
    return;
  }
  eng::GameObject* oldFront = ready_1.get();
  eng::GameObject* second = ready_2.get();
  ready_1 = second;
  Enable(second, true, false);
  MoveToSlot(second, 0, nullptr);
  second->SetLocalScale(kSlotScale[0]);
  ready_2 = oldFront;
  if (oldFront) {
    Enable(oldFront, false, false);
    MoveToSlot(oldFront, 1, [this] {
      if (CurrentBoard()) CurrentBoard()->isReadyMove = false;
    });
    oldFront->SetLocalScale(kSlotScale[1]);
  } else {
    board->isReadyMove = false;
  }
}

void Launcher::createReadyBubbleBing(eng::GameObject* obj) {
  if (!obj) return;
  const BubbleObj* src = obj->GetComponent<BubbleObj>();
  if (!src) return;
  eng::GameObject* m = Marker(0);
  eng::GameObject* ball = createReadyBall(m ? m->position() : eng::Vec3{});
  BubbleObj* b = ball->GetOrAddComponent<BubbleObj>();
  b->InitData(src->mBubbleData, true, false);
  if (attachShot) attachShot(ball);
  ready_1 = ball;
  Enable(ball, true, false);
  b->skillbing = src->skillbing;
  b->skillmu = src->skillmu;
  b->skillhuo = src->skillhuo;
  b->skilldian = src->skilldian;
  if (showBubble)
    showBubble(ball);
  else
    ShowBubblePicture(ball, b->mBubbleData.key);
  if (showElementGlows) showElementGlows(ball);
}

void Launcher::SwitchToThreeSlots() { eng::StartRoutine(this, WaitThenThreeSlots(this)); }

eng::Routine Launcher::WaitThenThreeSlots(Launcher* self) {
  while (!self->CurrentBoard() || !self->CurrentBoard()->initReady) co_await eng::Wait(0.1);
  self->CurrentBoard()->iReadyNum = 3;
  if (self->ready_3) eng::Destroy(self->ready_3.get());
  self->ready_3 = nullptr;
  self->initReadyBubble(true, false);
}

void Launcher::GetBubbleShow() {
  coloursOnBoard.clear();
  BubbleSpawner* board = CurrentBoard();
  if (!board) return;
  const BubbleKinds& kinds = BubbleKinds::Shared();
  const auto& palette = LevelManager::Get().gemSpawnChance;
  // Which colour types are on the board, read once.
  bool present[64] = {};
  for (int r = 0; r < grid::kRows; ++r)
    for (int c = 0; c < grid::RowWidth(r); ++c)
      if (const BubbleObj* b = board->BubbleObjAt(r, c); b && !b->isFall && b->mType >= 0 && b->mType < 64)
        present[b->mType] = true;
  for (const LevelObject& e : palette) {
    if (!kinds.Has(e.key)) continue;
    const int t = kinds.Type(e.key);
    if (t >= 0 && t < 64 && present[t]) coloursOnBoard.push_back({e.key, true, e.weight});
  }
}

void Launcher::GetBubbleShow1() {
  gameBubbleShow1.clear();
  BubbleSpawner* board = CurrentBoard();
  if (!board) return;
  const auto& palette = LevelManager::Get().gemSpawnChance;
  const int low = MapMoveSpawner::Instance ? MapMoveSpawner::Instance->lowrow : 0;
  for (int r = grid::kRows - 1; r >= std::max(0, low - 11); --r)
    for (int c = 0; c < grid::RowWidth(r); ++c) {
      const BubbleObj* b = board->BubbleObjAt(r, c);
      if (!b || b->isFall) continue;
      const std::string& key = b->mBubbleData.key;
      for (const LevelObject& e : palette)
        if (key == e.key || key == e.key + "J" || key == e.key + "1") {
          gameBubbleShow1.push_back(e.key);
          break;
        }
    }
}

std::string Launcher::GetBubbleRandomKey1() {
  GetBubbleShow1();
  GetBubbleShow();
  BubbleSpawner* board = CurrentBoard();
  std::string dummyKey;
  int dummyIndex = 0;
  std::string& readykey = board ? board->readykey : dummyKey;
  int& readyindex = board ? board->readyindex : dummyIndex;
  return ChooseLauncherKey({gameBubbleShow1, coloursOnBoard, LevelManager::Get().gemSpawnChance}, readykey, readyindex,
                           eng::Random::Global(), [this](const std::string& w) { Warn(w); });
}

std::string Launcher::GetBubbleRandomKeyStep2(const std::string&) {
  return ChooseChangingKey({gameBubbleShow1, coloursOnBoard, LevelManager::Get().gemSpawnChance}, eng::Random::Global(),
                           [this](const std::string& w) { Warn(w); });
}

void Launcher::ChangeRandom(bool opendoor) {
  BubbleSpawner* board = CurrentBoard();
  if (!board) return;
  const BubbleKinds& kinds = BubbleKinds::Shared();
  GetBubbleShow();
  for (int r = 0; r < grid::kRows; ++r)
    for (int c = 0; c < grid::RowWidth(r); ++c) {
      BubbleObj* b = board->BubbleObjAt(r, c);
      if (!b || b->mBubbleData.key.empty()) continue;
      if (kinds.Has(b->mBubbleData.key) && kinds.Attributes(b->mBubbleData.key) == attr::kColourChanging &&
          !b->isCheck) {
        b->ChangeTo(GetBubbleRandomKeyStep2(b->mBubbleData.key), false);
        b->isCheck = true;
        if (showBubble) showBubble(b->gameObject());
      }
      if (opendoor && (b->overlay == "Men" || b->overlay == "Men1")) b->SubDoor(false, false);
      b->tianchongRandom();
    }
  GetBubbleShow();
  for (eng::Ref<eng::GameObject>* slot : {&ready_1, &ready_2, &ready_3}) {
    if (!*slot) continue;
    BubbleObj* b = (*slot)->GetComponent<BubbleObj>();
    if (!b) continue;
    bool shown = false;
    for (const BubbleShow& s : coloursOnBoard) shown |= s.key == b->mBubbleData.key;
    if (shown) continue;
    // Shot kinds keep their key; any other launcher bubble follows the board's colours.
    if (kinds.Has(b->mBubbleData.key) && attr::IsShotKind(kinds.Attributes(b->mBubbleData.key))) continue;
    b->ChangeTo(GetBubbleRandomKey1(), false);
    if (showBubble)
      showBubble(slot->get());
    else
      ShowBubblePicture(slot->get(), b->mBubbleData.key);
  }
}

void Launcher::SetBubbleCheck() {
  BubbleSpawner* board = CurrentBoard();
  if (!board) return;
  for (int r = 0; r < grid::kRows; ++r)
    for (int c = 0; c < grid::RowWidth(r); ++c)
      if (BubbleObj* b = board->BubbleObjAt(r, c)) b->isCheck = false;
}

void Launcher::Update() {
  BubbleSpawner* board = CurrentBoard();
  MapMoveSpawner* scroll = MapMoveSpawner::Instance;
  if (!board || !board->initEnd) return;
  if (!board->initMoveLevelUp && scroll) {
    board->initMoveLevelUp = true;
    scroll->MoveLevelUp();
  }
  if (!scroll || !board->initMoveLevelUp) return;
  // A finger held anywhere but on the UI hurries a running move.
  const eng::Input& in = eng::Engine::Get().input();
  if (in.GetPointer() && !in.pointerOverUI() && !scroll->scrollDone) scroll->quickMove();
  if (board->initReady || !scroll->scrollDone) return;

  board->initReady = true;
  if (openReadyPanel) openReadyPanel();
  initReadyBubble(false, false);
  float y = -0.4f;
  if (eng::Camera* cam = eng::Camera::main()) {
    const float visibleWidth = 2 * cam->orthographicSize * static_cast<float>(eng::Screen::width()) /
                               static_cast<float>(std::max(1, eng::Screen::height()));
    if (visibleWidth < 7.2f) y = 6.4f - cam->orthographicSize - 0.4f;
  }
  if (!moveObj) moveObj = eng::GameObject::Find("moveObj");
  if (moveObj) {
    eng::Tween::LocalMove(moveObj.get(), {0, y, 0}, kAreaSlide).SetLink(this).OnComplete([this] {
      if (CurrentBoard()) CurrentBoard()->gameMove = false;
    });
  } else {
    board->gameMove = false;
  }
  BubbleSpawner::IsWait = true;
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
