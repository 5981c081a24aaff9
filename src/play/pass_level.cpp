#include "play/pass_level.h"

#include <cmath>
#include <cstdlib>

#include "board/bubble_look.h"
#include "board/bubble_spawner.h"
#include "board/grid.h"
#include "board/launcher.h"
#include "board/level_manager.h"
#include "data/lives.h"
#include "data/store.h"
#include "data/user_manager.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/skeleton.h"
#include "platform/sprite.h"
#include "platform/tween.h"
#include "platform/ui/ui.h"
#include "play/game_ui.h"
#include "play/girl_rules.h"
#include "play/hud_math.h"

namespace hexpop {

PassLevel* PassLevel::action = nullptr;
bool PassLevel::bWin = false;

namespace {

eng::Audio& Sound() { return eng::Engine::Get().audio(); }
int Roll(int lo, int hi) { return eng::Engine::Get().random().Range(lo, hi); }
bool IsChallenge(int level) { return LevelManager::IsChallengeStage(level); }

}  // namespace

void PassLevel::Awake() {
  action = this;
  bWin = false;
}

void PassLevel::Start() {
  InitMubiao();
  startBudget_ = LevelManager::Get().iBubbleCount;
  eng::StartRoutine(this, Idle(this));
}

void PassLevel::OnDestroy() {
  if (action == this) action = nullptr;
}

void PassLevel::InitMubiao() {
  const LevelManager& lm = LevelManager::Get();
  iMubiaoSum = lm.bflylevel ? 1 : lm.iLevelCount;
  iMubiaoType = lm.iLevelType;
  // On a boss level the count is the boss's health.
  const bool boss = LevelManager::IsBossLevel(lm.iNowSelectLevelIndex) && lm.bBossHuang;
  if (mubiaoCountText)
    mubiaoCountText->SetText(boss && GameUI::action
                                 ? std::to_string(std::max(0, GameUI::action->iBossHp))
                                 : std::to_string(iNowMubiaoCount) + "/" + std::to_string(iMubiaoSum));
  if (mibiaoIconObj)
    if (auto* img = mibiaoIconObj->GetComponent<eng::Image>()) img->SetSprite(play::ObjectiveIcon(iMubiaoType));
}

void PassLevel::Update() {
  // The sweat drops follow the girl's head.
  if (hanObj_ && jlxzObj) {
    const eng::Vec2 head = jlxzObj->BonePosition("head_1");
    hanObj_->SetPosition({head.x, head.y + 0.5f, hanObj_->position().z});
  }
}

eng::Routine PassLevel::Idle(PassLevel* self) {
  co_await eng::Wait(0.1);
  while (!bWin) {
    co_await eng::Wait(1.0);
    if (bWin) break;
    self->iNowUpdateWait += 1;
    if (self->iNowUpdateWait == self->iUpdateWaitCount && LevelManager::Get().iBubbleCount > 5)
      self->SwitchoverElfAni("to_static", true);
  }
}

// ---- rescue ----

void PassLevel::CreateFlyBubbleObj(eng::GameObject* obj, int attributes) {
  try {
    Sound().PlaySound("ui_save");
    PlayVoice("vo_elf_save" + std::to_string(Roll(1, 4)));
    bThisOnePlayAni = true;
    eng::GameObject* parent = FlyFatherObj ? FlyFatherObj.get() : gameObject();
    eng::GameObject* elf = eng::GameObject::Create("TormiObj", parent);
    eng::Vec3 at = obj ? obj->position() : parent->position();
    const float toX = FlyToObj ? FlyToObj->position().x : at.x;
    at.x += toX < at.x ? -0.2f : 0.2f;
    at.y -= 0.2f;
    elf->SetPosition({at.x, at.y, parent->position().z - 30});
    auto* pic = elf->AddComponent<eng::SpriteRenderer>(play::ObjectiveIcon(iMubiaoType), eng::Vec2{54, 58});
    (void)attributes;  // the elf kind only changes the flying elf's look, which is the icon's
    pic->SetSortingLayer("Front");
    pic->sortingOrder = 20;
    MakeEffect("TormiObj", elf, {}, "Front", 21);
    FlyElfToObjective(elf);
    i_elfin_diaoluoObjCount += 1;
  } catch (const std::exception& e) {
    eng::Log::Error(std::string("CreateFlyBubbleObj  diaoluo err   ") + e.what());
    bWin = true;
  }
}

void PassLevel::FlyElfToObjective(eng::GameObject* elf) {
  iNowMubiaoTmpCount += 1;
  if (iNowMubiaoTmpCount >= iMubiaoSum && !bWin) {
    bWin = true;
    Sound().PlaySound("FireworkBurst");
    Sound().PlaySound("ui_game_complete");
  }
  eng::Tween::Scale(elf, 2.0f, 0.3f).SetEase(eng::Ease::OutSine);
  eng::Tween::Scale(elf, 1.0f, 0.3f).SetDelay(0.3f).SetEase(eng::Ease::OutSine);
  eng::Tween::Scale(elf, 1.8f, 0.2f).SetDelay(0.6f).SetEase(eng::Ease::OutSine);
  eng::Tween::Scale(elf, 1.0f, 0.1f).SetDelay(0.8f).SetEase(eng::Ease::OutSine);

  const eng::Vec3 p = elf->localPosition();
  const eng::Vec3 T = FlyToObj ? FlyToObj->localPosition() : eng::Vec3{p.x, p.y + 5, p.z};
  const eng::Vec3 target{T.x, T.y, p.z};
  eng::Vec3 p1{p.x - 5 * p.x / 12, p.y - p.y / 28, p.z};
  eng::Vec3 bend;
  if (p.x > T.x) {
    p1.x -= 0.5f;
    bend = grid::GetCenterPost(p1, target, 3, true);
  } else {
    bend = grid::GetCenterPost(p1, target, 9, false);
  }
  bend.z = p.z;
  const float seconds = std::fabs(p.y + 0.85f) / 5.54f * 0.5f + 0.8f;
  eng::Ref<eng::GameObject> ref(elf);
  eng::Tween::LocalPath(elf, {p1, bend, target}, seconds).SetEase(eng::Ease::InQuart).OnComplete([this, ref] {
    if (ref) DescObj(ref.get());
  });
}

void PassLevel::DescObj(eng::GameObject* elf) {
  UpdateMubiao();
  if (mibiaoIconObj) eng::Tween::PunchScale(mibiaoIconObj.get(), {0.3f, 0.3f, 0}, 0.3f);
  SwitchoverElfAni("happy2", false);
  if (i_elfin_diaoluoObjCount != iMubiaoSum && Roll(0, 100) < 60) PlayVoice("vo_role_save");
  iNowUpdateWait = 0;
  CollectStar();
  eng::Destroy(elf);
}

void PassLevel::UpdateMubiao() {
  iNowMubiaoCount += 1;
  const int shown = std::max(iMubiaoSum, 0);
  if (mubiaoCountText) mubiaoCountText->SetText(std::to_string(iNowMubiaoCount) + "/" + std::to_string(shown));
  if (iNowMubiaoCount >= iMubiaoSum || iNowMubiaoTmpCount >= iMubiaoSum || bWin) {
    if (mubiaoCountText) mubiaoCountText->SetText(std::to_string(shown) + "/" + std::to_string(shown));
    FlyOver();
  }
}

void PassLevel::CollectStar() {
  if (FlyToObj) {
    eng::GameObject* star = MakeEffect("elf_starObj", FlyToObj.get(), {}, "Front", 22);
    eng::Destroy(star, 3);
  }
  Sound().PlaySound("ui_collect");
}

// ---- fly ----

void PassLevel::CreateFlyBubbleObj2() {
  // The elf's flight to the exit already decided the level when it took off, so the exit is
  // guarded on its own: it runs once, won or not.
  if (flyExitDone_) return;
  flyExitDone_ = true;
  bWin = true;
  FlyOver();
  BubbleSpawner* board = BubbleSpawner::Instance;
  eng::GameObject* fly = board ? board->BubbleFlyObj.get() : nullptr;
  if (!fly || !FlyToObj) {
    DescObj2_flyLevel(nullptr);
    return;
  }
  if (FlyFatherObj) fly->SetParent(FlyFatherObj.get(), true);
  eng::Ref<eng::GameObject> ref(fly);
  eng::Tween::Move(fly, FlyToObj->position(), 1.0f).OnComplete([this, ref] { DescObj2_flyLevel(ref.get()); });
}

void PassLevel::DescObj2_flyLevel(eng::GameObject* obj) {
  if (mubiaoCountText) mubiaoCountText->SetText("1/1");
  if (mibiaoIconObj) eng::Tween::PunchScale(mibiaoIconObj.get(), {0.3f, 0.3f, 0}, 0.3f);
  SwitchoverElfAni("happy1", true);
  iNowUpdateWait = 0;
  CollectStar();
  if (obj) eng::Destroy(obj);
}

// ---- the win ----

void PassLevel::FlyOver() {
  // Later elf landings, boss hits and the fly exit all call here again after the win; the win
  // sequence, its drop and its bonus must happen once.
  if (flyOverDone_) return;
  flyOverDone_ = true;
  bWin = true;
  SwitchoverElfAni("happy1", true);
  const int level = LevelManager::Get().iNowSelectLevelIndex;
  auto drop = [] {
    if (PlayHooks::winDrop)
      PlayHooks::winDrop();
    else if (action)
      action->StartWinCheck();
  };
  if (IsChallenge(level)) {
    drop();
    return;
  }
  if (GameUI* ui = GameUI::action) ui->WinCombo();
  eng::Engine::Get().audio().PlayMusic("music_combo", 1, 0.5f);
  // The banner stands for a moment, then gives way to the board's drop.
  if (PlayHooks::winBanner)
    PlayHooks::winBanner(drop);
  else
    drop();
}

void PassLevel::StartWinCheck() {
  if (!bWin || winCheckStarted_) return;
  winCheckStarted_ = true;
  eng::StartRoutine(this, IECheckWin(this));
}

bool PassLevel::CheckDown() {
  BubbleSpawner* b = BubbleSpawner::Instance;
  if (!b) return true;
  const int removing = b->RemoveParent ? b->RemoveParent->childCount() : 0;
  const int falling = b->FallParent ? b->FallParent->childCount() : 0;
  return removing + falling == 0;
}

eng::Routine PassLevel::IECheckWin(PassLevel* self) {
  co_await eng::Wait(0.01);
  self->icount = 0;
  for (;;) {
    self->icount += 1;
    if (CheckDown() || self->icount > 10) break;
    co_await eng::Wait(0.01);
  }
  LevelManager& lm = LevelManager::Get();
  const int level = lm.iNowSelectLevelIndex;
  if (IsChallenge(level)) {
    co_await eng::Wait(1.5);
    lm.dareIndex += 1;
    lm.app.iDareBushu = lm.iBubbleCount;
    if (GameUI::action) ChallengeCarry::iDareScore = GameUI::action->score();
    const bool more = lm.dareIndex < 4 && lm.dareIndex < static_cast<int>(lm.dareLevels.size());
    if (more) lm.iNowSelectLevelIndex = lm.dareLevels[static_cast<size_t>(lm.dareIndex)] + 10000;
    self->End(LevelOutcome::Won, more);
    if (!more && PlayHooks::challengeWon) PlayHooks::challengeWon();
    co_return;
  }
  if (level == 13 || level == 17 || level == 27) {
    const std::string key = "DB_iMaxGuide_" + std::to_string(level);
    const bool first = StoreGetInt(key) == 0;
    StoreSetInt(key, 1);
    if (first && PlayHooks::boosterTip) {
      eng::Ref<PassLevel> ref(self);
      PlayHooks::boosterTip(level, [ref] {
        if (ref) ref->huangbosswin();
      });
      co_return;
    }
  }
  self->huangbosswin();
}

void PassLevel::huangbosswin() {
  LevelManager& lm = LevelManager::Get();
  if (LevelManager::IsBossLevel(lm.iNowSelectLevelIndex) && lm.bBossHuang) {
    if (lm.bBossHuangReward) {
      lm.bBossHuangReward = false;
      // The garden's health grows with a boss beaten.
      TestScript& prefs = TestScript::Instance();
      int health = prefs.GetInt("iinitjiankang", 0) + 50;
      prefs.SetInt("iinitjiankang", health > 99 ? 100 : health);
      StoreSetInt("DB_NowHuangChong", 0);
      if (GameUI::action) GameUI::action->BossReward();
      if (prefs.GetInt("HuangchongbossFirst", 0) == 0) prefs.SetInt("HuangchongbossFirst", 1);
    }
  } else if (PlayHooks::winPresentation) {
    PlayHooks::winPresentation();
    return;
  }
  RecordWin();
}

bool PassLevel::RecordWin(const std::function<void()>& alsoGrant) {
  if (outcome_ != LevelOutcome::Playing) return false;
  const int attempt = GetKeyInt(kLevelAttemptKey, 0);
  const bool granted = GrantOnce(
      kWinGrantedKey,
      [&] {
        WInData();
        if (alsoGrant) alsoGrant();
      },
      attempt);
  if (!granted)
    eng::Log::Warning("level attempt " + std::to_string(attempt) +
                      ": its win was granted before; nothing granted again");
  End(LevelOutcome::Won);
  return granted;
}

void PassLevel::WInData() {
  LevelManager& lm = LevelManager::Get();
  const int level = lm.iNowSelectLevelIndex;
  lm.iFailureAll = 0;
  lm.iBubbleCountOver = std::max(0, lm.iBubbleCount);
  UserManager::Instance().SetPassTask("PassLevel", 1);
  UserLevelManager::Instance().GameWin(level);
  if (UserManager::Instance().getLoveInfinite() <= 0) Lives::AddLove(1);
  if (PlayHooks::analytics)
    PlayHooks::analytics("PassWinBubble", "Level_" + std::to_string(level) + "_" + std::to_string(lm.iBubbleCountOver));
  SaveUserTask();
  const int score = GameUI::action ? GameUI::action->score() : 0;
  if (level >= 1 && level <= 9999) UserManager::Instance().SetLevelStarAndScore(level, lm.starsEarned, score);
}

void PassLevel::SaveUserTask() {
  StoreSetInt("DB_iKillBubbleCount", StoreGetInt("DB_iKillBubbleCount") + iKillBubbleCount);
  StoreSetInt("DB_iDownGangCount", StoreGetInt("DB_iDownGangCount") + iDownGangCount);
  UserManager& um = UserManager::Instance();
  um.SetPassTask("KillBubble", iKillBubbleCount);
  um.SetPassTask("CollectBubble", iDownGangCount);
  um.SetPassTask1("KillBubble", iKillBubbleCount);
  um.SetPassTask1("jingling", iMubiaoSum);
}

void PassLevel::LevelLost() {
  if (outcome_ != LevelOutcome::Playing || bWin) return;
  SwitchoverElfAni("cry", false);
  RecordLoss();
}

void PassLevel::RecordLoss() {
  if (outcome_ != LevelOutcome::Playing || bWin) return;
  LevelManager& lm = LevelManager::Get();
  lm.iFailureAll += 1;
  UserLevelManager::Instance().Gamelose(lm.iNowSelectLevelIndex);
  End(LevelOutcome::Lost);
}

LevelResult PassLevel::Result() const {
  const LevelManager& lm = LevelManager::Get();
  LevelResult r;
  r.level = lm.iNowSelectLevelIndex;
  r.outcome = outcome_;
  r.shotsUsed = lm.RBubbleSum;
  r.budget = startBudget_ + (GameUI::action ? GameUI::action->shotsGranted : 0);
  r.score = GameUI::action ? GameUI::action->score() : 0;
  r.stars = lm.starsEarned;
  return r;
}

void PassLevel::End(LevelOutcome how, bool nextStage) {
  if (outcome_ != LevelOutcome::Playing) return;
  outcome_ = how;
  LevelResult r = Result();
  r.nextChallengeStage = nextStage;
  eng::Log::Info("level " + std::to_string(r.level) + (how == LevelOutcome::Won ? " won" : " lost") + ": " +
                 std::to_string(r.shotsUsed) + "/" + std::to_string(r.budget) + " shots, score " +
                 std::to_string(r.score) + ", " + std::to_string(r.stars) + " stars");
  if (PlayHooks::levelEnded) PlayHooks::levelEnded(r);
}

// ---- shot-changing bubbles ----

void PassLevel::AddBushu(eng::GameObject* obj) { ShotChange(obj, +3); }
void PassLevel::UseBushu(eng::GameObject* obj) { ShotChange(obj, -3); }

void PassLevel::ShotChange(eng::GameObject* obj, int delta) {
  LevelManager& lm = LevelManager::Get();
  if (delta > 0) {
    lm.iBubbleCount += delta;
    if (GameUI::action) GameUI::action->shotsGranted += delta;
    if (lm.iBubbleCount > 10 && GameUI::action) GameUI::action->KillNowBuyBubble();
  } else {
    lm.iBubbleCount = std::max(0, lm.iBubbleCount + delta);
  }
  eng::GameObject* parent = AddAndCutObj ? AddAndCutObj.get() : gameObject();
  eng::GameObject* badge = eng::GameObject::Create(delta > 0 ? "add3" : "minus3", parent);
  badge->SetPosition(obj ? obj->position() : parent->position());
  badge->SetLocalScale({0, 0, 1});
  auto* pic = badge->AddComponent<eng::SpriteRenderer>(delta > 0 ? "Img/bubble_add3_3" : "Img/bubble_minus3_3",
                                                       eng::Vec2{64, 64});
  pic->SetSortingLayer("Front");
  pic->sortingOrder = 100;
  eng::Ref<eng::GameObject> ref(badge);
  eng::Tween::Scale(badge, 2.0f, 0.25f);
  eng::Tween::Scale(badge, 0.8f, 0.22f).SetDelay(0.25f);
  eng::Tween::Scale(badge, 1.0f, 0.13f).SetDelay(0.47f).OnComplete([ref, delta] {
    if (!ref) return;
    eng::GameObject* fx = PlayEffectAt("fx_prop3_addBubble", ref.get(), 0.5f);
    (void)fx;
    if (Launcher::Instance) Launcher::Instance->initReadyBubble(true, delta < 0);
    if (GameUI::action) GameUI::action->LoadBubbleCount(true);
    eng::Destroy(ref.get());
  });
}

// ---- the launcher girl ----

void PassLevel::PlayVoice(const std::string& key) { Sound().PlaySound(key); }

void PassLevel::SwitchoverElfAni(const std::string& sAniName, bool bLoop) {
  if (!jlxzObj) return;
  BubbleSpawner* board = BubbleSpawner::Instance;
  const play::GirlChoice c = play::ChooseGirlAnimation(jlxzObj->CurrentName(0), sAniName, bLoop,
                                                       board ? board->Combo : 0, LevelManager::Get().iBubbleCount);
  if (c.voice == "shoot") {
    const int chance = play::ShootVoiceChance(ivo_role_shoot);
    if (chance > 0 && Roll(1, 100) <= chance) PlayVoice("vo_role_shoot" + std::to_string(Roll(1, 5)));
    ivo_role_shoot = (ivo_role_shoot + 1) % 6;
  } else if (!c.voice.empty()) {
    PlayVoice(c.voice);
  }
  if (c.set) {
    eng::Log::Debug("girl: " + sAniName);
    jlxzObj->SetAnimation(0, c.now.name, c.now.loop);
  }
  for (const play::GirlStep& s : c.queued) jlxzObj->AddAnimation(0, s.name, s.loop);
}

void PassLevel::BubbleFire() {
  bThisOnePlayAni = false;
  iNowUpdateWait = 0;
  SwitchoverElfAni("fire", false);
}
void PassLevel::BubbleReady() {
  iNowUpdateWait = 0;
  SwitchoverElfAni("ready", true);
}
void PassLevel::CancelFireBubble() {
  iNowUpdateWait = 0;
  SwitchoverElfAni("ready_to_start", false);
}
void PassLevel::GirlSwap() {
  iNowUpdateWait = 0;
  SwitchoverElfAni("change", false);
}
void PassLevel::GirlAni_lively1(bool b) {
  iNowUpdateWait = 0;
  if (b) return;
  if (!bThisOnePlayAni) SwitchoverElfAni("happy2", false);
}
void PassLevel::GirlAni_happy2(bool b) {
  iNowUpdateWait = 0;
  if (b || bThisOnePlayAni) return;
  SwitchoverElfAni("happy2", false);
  if (LevelManager::Get().iBubbleCount > 5 && Roll(1, 100) < 90) PlayVoice("vo_role_cheers");
}
void PassLevel::GirlAni_fault(bool b) {
  iNowUpdateWait = 0;
  if (b) {
    iFaultCombo = 0;
    SwitchoverElfAni("fire_to_start", false);
    return;
  }
  iFaultCombo += 1;
  const int chance = iFaultCombo == 1 ? 9 : iFaultCombo == 2 ? 29 : 49;
  if (Roll(1, 100) <= chance) {
    eng::Tween::DelayedCall(0.5f, [this] { SwitchoverElfAni("loser", false); }).SetLink(gameObject());
  } else {
    SwitchoverElfAni("fire_to_start", false);
  }
}

void PassLevel::Liuhan() {
  if (hanObj_ || !jlxzObj) return;
  hanObj_ = eng::Ref<eng::GameObject>(MakeEffect("hanObj", jlxzObj->gameObject(), {0, 4, 0}, "Front", 30));
  if (GameUI::action && GameUI::action->BubbleCountText)
    eng::Tween::Scale(GameUI::action->BubbleCountText->gameObject(), 1.25f, 0.4f).SetLoops(-1, eng::LoopType::Yoyo);
}

void PassLevel::KillLiuhan() {
  if (hanObj_) eng::Destroy(hanObj_.get());
  hanObj_ = {};
  if (GameUI::action && GameUI::action->BubbleCountText) {
    eng::GameObject* label = GameUI::action->BubbleCountText->gameObject();
    eng::Tween::KillTweensOf(label);
    eng::Tween::Scale(label, 1.0f, 0.2f);
  }
}

}  // namespace hexpop
