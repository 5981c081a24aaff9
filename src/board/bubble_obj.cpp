#include "board/bubble_obj.h"

#include "board/bubble_kinds.h"
#include "board/bubble_spawner.h"
#include "board/grid.h"
#include "board/level_manager.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/routine.h"
#include "platform/tween.h"

namespace hexpop {

std::function<std::string()> BubbleObj::randomLauncherKey;

namespace {
const BubbleKinds& Kinds() { return BubbleKinds::Shared(); }
}  // namespace

void BubbleObj::InitData(const BUBBLEDATA& data, bool isReadyBubble, bool bBossHuang) {
  BbossInit = bBossHuang;
  bflyobjstate = !isReadyBubble;
  iRemoveIndex = 0;
  skillhuo = skillmu = skilldian = skillbing = skillbbb = skillzhadan = skilljingling = skilljiang = false;
  isReadyRemove = isRemove = isFall = isCheck = false;
  elementGlow = 0;
  mBubbleData = data;
  mType = Kinds().Type(data.key);
  SyncCell();
  ShowKind();
  if (hidden()) return;
  switch (Kinds().Attributes(data.key)) {
    case attr::kArrow: skilljiang = true; break;
    case attr::kMagicElf: skilljingling = true; break;
    case attr::kBomb: skillzhadan = true; break;
    case attr::kFill: {
      isTianChong = true;
      const LevelManager& lm = LevelManager::Get();
      ganList.clear();
      if (lm.G1 == 1) ganList.push_back(1);
      if (lm.G2 == 1) ganList.push_back(2);
      if (lm.bucket4Booster == 1) ganList.push_back(3);
      if (lm.bucket5Booster == 1) ganList.push_back(4);
      tianchongRandom();
      break;
    }
    default: break;
  }
}

BubbleObj::~BubbleObj() {
  if (BubbleSpawner::Instance) BubbleSpawner::Instance->ForgetBubble(this);
}

void BubbleObj::SyncCell() const {
  if (BubbleSpawner::Instance) BubbleSpawner::Instance->SyncCell(this);
}

void BubbleObj::Update() {
  if (!isFall && gameObject()->rotation() != 0) gameObject()->SetRotation(0);
}

void BubbleObj::InitDataFly(const BUBBLEDATA& data) {
  mBubbleData = data;
  mType = Kinds().Type(data.key);
  bflyobjstate = false;
  bflyobjstatePeople = true;
  ShowFly();
}

void BubbleObj::InitTop(const BUBBLEDATA& data) {
  if (!keys::IsOverlay(data.key)) return;
  overlay = data.key;
  SyncCell();
  ShowOverlay();
  if (data.key == "Men")
    SubDoor(true, true);
  else if (data.key == "Men1")
    SubDoor(false, true);
}

void BubbleObj::InitDown(const BUBBLEDATA& data) {
  for (int k = 0; k < 4; ++k)
    if (data.key == keys::kEnergy[static_cast<size_t>(k)]) iDownType = k + 1;
  ShowEnergy();
}

void BubbleObj::SubDoor(bool bopen, bool binit) {
  if (overlay != "Men" && overlay != "Men1") return;
  if (binit) {
    doorPose = bopen ? "open_static" : "close_static";
    bMenOpen = !bopen;
  } else if (bopen) {
    doorPose = "open";
    bMenOpen = true;
  } else {
    doorPose = bMenOpen ? "close" : "open";
    bMenOpen = !bMenOpen;
  }
  SyncCell();
  ShowDoor();
}

void BubbleObj::tianchongRandom() {
  if (ganList.empty()) return;
  const int r = eng::Random::Global().Range(0, 100 * static_cast<int>(ganList.size()));
  iTianChongIndex = ganList[static_cast<size_t>(r / 100)];
  ShowFillChoice();
}

void BubbleObj::ChangeTo(const std::string& key, bool bBossChange) {
  if (key == mBubbleData.key) return;
  ChangeLookBefore(key, bBossChange);
  if (bBossChange) {
    skillhuo = skillmu = skilldian = skillbing = false;
    elementGlow = 0;
  }
  mBubbleData.key = key;
  isCheck = true;
  mType = Kinds().Type(key);
  SyncCell();
  ShowPicture();
  const int a = Kinds().Attributes(key);
  switch (a) {
    case attr::kFire: skillhuo = true; break;
    case attr::kLightning: skilldian = true; break;
    case attr::kIce:
      if (BubbleSpawner::Instance) BubbleSpawner::Instance->skillBingCount = 1;
      skillbing = true;
      break;
    case attr::kWood: skillmu = true; break;
    case attr::kArrow: skilljiang = true; break;
    case attr::kMagicElf: skilljingling = true; break;
    case attr::kBomb: skillzhadan = true; break;
    case attr::kLaser: skillbbb = true; break;
    default: break;
  }
  const int n = ElementCount();
  if (n == 3 || n == 4) elementGlow = n;
  ChangeLookAfter(a);
}

void BubbleObj::Boss3Change() {
  const int t = Kinds().Type(mBubbleData.key);
  std::string next = Kinds().BossReroll(mBubbleData.key, eng::Random::Global());
  if (t >= 1 && t <= 5) {
    mBubbleData.key = next;
    mType = Kinds().Type(next);
    SyncCell();
    ShowPicture();
  } else if (next != mBubbleData.key) {
    ChangeTo(next, true);
  }
}

void BubbleObj::Ranse(std::string changeKey) {
  bool plain = false;
  for (std::string_view k : kColourFamilies[0].keys) plain |= changeKey == k;
  if (!plain) changeKey = randomLauncherKey ? randomLauncherKey() : std::string(kColourFamilies[0].keys[0]);
  ChangeTo(changeKey, false);
  BubbleSpawner* board = BubbleSpawner::Instance;
  if (!board) return;
  const int r = mBubbleData.row, c = mBubbleData.col;
  const int dyeType = Kinds().Type(changeKey);
  auto dye = [&](int row, int col, double effectAt, double after) {
    BubbleObj* b = board->BubbleObjAt(row, col);
    if (!b || b == this || b->isRemove || b->isReadyRemove) return;
    const std::string& key = b->mBubbleData.key;
    if (Kinds().Type(key) >= kind::kFirstNonColour || Kinds().Img(key) >= 6) return;
    // On the dyed bubble, so the change happens even though the dye bubble itself is gone.
    eng::StartRoutine(b, [](BubbleObj* self, int type, double wait) -> eng::Routine {
      co_await eng::Wait(wait);
      self->PlayEffect("fx_ranse_ball" + std::to_string(type), 1);
    }(b, dyeType, effectAt));
    eng::StartRoutine(b, [](BubbleObj* self, std::string to, double wait) -> eng::Routine {
      co_await eng::Wait(wait);
      self->ChangeTo(to, false);
    }(b, changeKey, after));
  };
  for (const Cell& n : grid::GetAround(r, c)) dye(n.row, n.col, 0.2, 0.7);
  // Beyond the ring only the cells straight out along the six directions.
  const Cell straight[] = {{r, c - 2}, {r, c + 2}, {r - 2, c - 1}, {r - 2, c + 1}, {r + 2, c - 1}, {r + 2, c + 1}};
  for (const Cell& n : straight) dye(n.row, n.col, 0.32, 0.72);
}

void BubbleObj::SetBubble(int row, int col) {
  mBubbleData.row = row;
  mBubbleData.col = col;
  if (BubbleSpawner::Instance) BubbleSpawner::Instance->SetBubbleAt(row, col, gameObject());
}

void BubbleObj::ResetPos() {
  BubbleSpawner* board = BubbleSpawner::Instance;
  if (!board || !grid::IsValidPos(mBubbleData.row, mBubbleData.col)) return;
  eng::Tween::KillTweensOf(gameObject());
  const eng::Vec3 cell = board->GetSquare(mBubbleData.row, mBubbleData.col)->position();
  gameObject()->SetPosition({cell.x, cell.y, gameObject()->position().z});
}

BubbleObj* BubbleObj::bGetBoss() const {
  BubbleSpawner* board = BubbleSpawner::Instance;
  if (!board) return nullptr;
  for (const Cell& n : grid::GetAround(mBubbleData.row, mBubbleData.col))
    if (BubbleObj* b = board->BubbleObjAt(n.row, n.col); b && b->mBubbleData.key == keys::kBoss) return b;
  return nullptr;
}

}  // namespace hexpop
