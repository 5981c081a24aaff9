#include "play/game_ui.h"

#include <algorithm>
#include <map>

#include "board/bubble_kinds.h"
#include "board/bubble_look.h"
#include "board/bubble_obj.h"
#include "board/bubble_spawner.h"
#include "board/game_scene.h"
#include "board/launcher.h"
#include "board/level_manager.h"
#include "data/lives.h"
#include "data/store.h"
#include "data/user_manager.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/skeleton.h"
#include "platform/sprite.h"
#include "platform/tween.h"
#include "platform/ui/ui.h"
#include "play/hud_math.h"
#include "play/pass_level.h"
#include "play/play_hooks.h"
#include "shot/buckets_mutong.h"
#include "shot/ready_bubble.h"
#include "shot/resolve_hooks.h"

namespace hexpop {

GameUI* GameUI::action = nullptr;
int ChallengeCarry::iDareScore = 0;

std::function<void(const LevelResult&)> PlayHooks::levelEnded;
std::function<void()> PlayHooks::winDrop;
std::function<void(std::function<void(bool)>)> PlayHooks::rewardedVideo;
std::function<void(int)> PlayHooks::boosterPressed;
std::function<void(int)> PlayHooks::applyPreLevelBooster;
std::function<void(int)> PlayHooks::spendBooster;
std::function<int(int)> PlayHooks::boosterCount;
std::function<void()> PlayHooks::openPause;
std::function<void(int)> PlayHooks::buyBucket;
std::function<void()> PlayHooks::bossReward;
std::function<void(std::string_view, std::string_view)> PlayHooks::analytics;
std::function<bool()> PlayHooks::acceptPress;
std::function<std::string(std::string_view)> PlayHooks::text;
std::function<void(std::function<void()>)> PlayHooks::winBanner;
std::function<void()> PlayHooks::openOffer;
std::function<bool()> PlayHooks::offerOpen;
std::function<void()> PlayHooks::declineOffer;
std::function<void()> PlayHooks::winPresentation;
std::function<void(int, std::function<void()>)> PlayHooks::boosterTip;
std::function<bool()> PlayHooks::dialogOpen;
std::function<void()> PlayHooks::challengeWon;

void PlayHooks::Reset() {
  levelEnded = {};
  winDrop = {};
  rewardedVideo = {};
  boosterPressed = {};
  applyPreLevelBooster = {};
  spendBooster = {};
  boosterCount = {};
  openPause = {};
  buyBucket = {};
  bossReward = {};
  analytics = {};
  acceptPress = {};
  text = {};
  winBanner = {};
  openOffer = {};
  offerOpen = {};
  declineOffer = {};
  winPresentation = {};
  boosterTip = {};
  dialogOpen = {};
  challengeWon = {};
}

namespace {

using eng::Color;
using eng::GameObject;
using eng::Vec2;

constexpr const char* kFont = "English_GROBOLD_SDF";
const Color kInk = Color::Hex(0x3A1E00);

eng::Audio& Sound() { return eng::Engine::Get().audio(); }
void ConnectResolution();
void DisconnectResolution();
std::string Localised(std::string_view key) { return PlayHooks::text ? PlayHooks::text(key) : HudText(key); }
void Analytics(std::string_view e, std::string_view a) {
  if (PlayHooks::analytics) PlayHooks::analytics(e, a);
}

eng::RectTransform* Rect(GameObject* o) { return o->GetComponent<eng::RectTransform>(); }

// An element anchored at a point of its parent (0..1 fractions), placed by offset.
GameObject* Ui(const std::string& name, GameObject* parent, Vec2 size, Vec2 anchor, Vec2 pos) {
  GameObject* o = eng::CreateUiObject(name, parent, size);
  Rect(o)->SetAnchor(anchor);
  Rect(o)->SetAnchoredPosition(pos);
  return o;
}

eng::Image* Pic(GameObject* o, const std::string& sprite, bool sliced = false) {
  auto* img = o->AddComponent<eng::Image>();
  img->SetSprite(sprite);
  img->raycastTarget = false;
  if (sliced) img->type = eng::Image::Type::Sliced;
  return img;
}

eng::Label* MakeLabel(GameObject* parent, const std::string& name, const std::string& text, Vec2 size, float font,
                      Color top = Color::White(), Color bottom = Color::Hex(0xFFE07A), float outline = 3) {
  GameObject* o = eng::CreateUiObject(name, parent, size);
  auto* l = o->AddComponent<eng::Label>();
  l->font = kFont;
  l->fontSize = font;
  l->text = text;
  l->wrap = false;
  l->bestFit = true;
  l->minFontSize = font * 0.5f;
  l->SetGradient(top, bottom);
  l->SetOutline(kInk, outline);
  l->SetShadow(Color(0, 0, 0, 0.35f), {0, -3});
  return l;
}

GameObject* MakeButton(const std::string& name, GameObject* parent, Vec2 size, Vec2 anchor, Vec2 pos,
                       const std::string& sprite, std::function<void()> onClick, bool sliced = false) {
  GameObject* o = Ui(name, parent, size, anchor, pos);
  auto* img = Pic(o, sprite, sliced);
  img->raycastTarget = true;
  auto* b = o->AddComponent<eng::Button>();
  b->onClick = [fn = std::move(onClick)] {
    if (PlayHooks::acceptPress && !PlayHooks::acceptPress()) return;
    fn();
  };
  return o;
}

void Show(const eng::Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}

}  // namespace

std::string HudText(std::string_view key) {
  static const std::map<std::string, std::string, std::less<>> kTexts = {
      {"ComboText", "Combo"},
      {"BubbleBuyTipText", "Running low on bubbles!"},
      {"WinLevelText1", "Level"},
      {"ReadGoUI", "Ready, go!"},
      {"Shots", "SHOTS"},
      {"KillBubble2", "Combo streak!"},
      {"KillBubble3", "Nice rescue!"},
      {"KillBubble4", "Super rescue!"},
      {"KillBubble5", "Triple power!"},
      {"KillBubble6", "Elemental storm!"},
      {"KillBubble7", "Great! +LEVELID"},
      {"KillBubble8", "Amazing! +LEVELID"},
      {"KillBubble9", "Great drop!"},
      {"KillBubble10", "Avalanche!"},
      {"Boss", "BOSS"},
  };
  auto it = kTexts.find(key);
  return it == kTexts.end() ? std::string(key) : it->second;
}

// ---- lifecycle ----

void GameUI::Awake() { action = this; }

void GameUI::Start() { InitLevel(); }

void GameUI::Update() {
  const eng::Input& in = eng::Engine::Get().input();
  if (in.GetKeyDown(eng::Key::Back))
    BackKey();
  else if (in.GetKeyDown(eng::Key::Pause))
    PauseBtn();
}

void GameUI::BackKey() {
  if (offerOpen()) {
    DeclineMoreShots();
    return;
  }
  if (CheckOpenUI()) return;  // a result dialog answers through its own buttons
  PauseBtn();
}

void GameUI::OnDestroy() {
  if (action != this) return;
  action = nullptr;
  LevelHooks& h = LevelManager::Get().hooks;
  h.shotCounter = {};
  h.levelWon = {};
  h.lowShotsTip = {};
  h.sweat = {};
  h.playVoice = {};
  h.objectiveIcons = {};
  h.objectiveRefresh = {};
  h.starThresholds = {};
  h.bossLevelStarts = {};
  PlayGate::gameStarted = std::move(prevGameStarted_);
  PlayGate::hudDialogOpen = std::move(prevHudDialogOpen_);
  ShotHooks::onFire = std::move(prevOnFire_);
  ShotHooks::onAimReady = std::move(prevOnAimReady_);
  ShotHooks::onAimCancel = std::move(prevOnAimCancel_);
  DisconnectResolution();
}

void GameUI::InitLevel() {
  LevelManager& lm = LevelManager::Get();
  const int level = lm.iNowSelectLevelIndex;
  Show(mubiaoiCon2, lm.bflylevel);
  Show(mubiaoiCon1, !lm.bflylevel);
  const bool boss = LevelManager::IsBossLevel(level) && lm.bBossHuang;
  Show(TopBg, !boss);
  Show(TopBgBoss, boss);
  Show(BossHpFrame, boss);
  if (boss) {
    Show(ScoreImgBG, false);
    if (StoreGetInt("DB_FirstInHuangchong1") == 0) {
      StoreSetInt("DB_FirstInHuangchong1", 1);
      iBossHp = 10;
    }
    if (LevelGameBossHp) LevelGameBossHp->fillAmount = std::clamp(iBossHp / 100.0f, 0.0f, 1.0f);
  }
  if (ScoreImg) ScoreImg->fillAmount = 0;
  if (LevelManager::IsChallengeStage(level)) {
    Show(ScoreImgBG, false);
    iSkillCountText = ChallengeCarry::iDareScore;
  } else {
    iSkillCountText = 0;
  }
  iStar1 = static_cast<float>(lm.star1);
  iStar2 = static_cast<float>(lm.star2);
  iStar3 = static_cast<float>(lm.star3);
  starsLit = 0;
  for (auto* s : {&Star1, &Star2, &Star3}) Show(*s, false);
  SetScoreText();
  Sound().PlayMusic("music_play", 1, 0.5f);
  LoadBubbleCount(false);
  ResSkillCount(100);
  Show(ComboViewObj, false);
  if (ComboText) ComboText->SetText(Localised("ComboText"));
  if (BubbleBuyTipText) BubbleBuyTipText->SetText("");
  if (LEVELTEXT) LEVELTEXT->SetText(Localised("WinLevelText1"));
  if (LEVELNBTEXT)
    LEVELNBTEXT->SetText(std::to_string(LevelManager::IsChallengeStage(level) ? lm.dareIndex + 1 : level));
  if (level >= 21) {
    StoreSetInt("DB_ThisLoginPlay", 0);
    StoreSetInt("DB_ThisLoginEnterGame", StoreGetInt("DB_ThisLoginEnterGame") + 1);
  }
  Analytics("startLevel", std::to_string(level));
  lm.RBubbleSum = 0;
  buyBuShuCount = buyBuyBuShu = 0;
  isZhiJieBoFang = false;
}

// ---- score ----

void GameUI::AddScore(int iScore) {
  iSkillCountText += iScore;
  SetScoreText();
  RefreshStarBar();
}

void GameUI::SetScoreText() {
  const auto digits = play::ScoreDigits(iSkillCountText);
  for (size_t i = 0; i < LSkillCountText.size(); ++i)
    if (LSkillCountText[i]) LSkillCountText[i]->SetText(std::string(1, digits[i]));
}

void GameUI::RefreshStarBar() {
  if (!ScoreImgBG || !ScoreImgBG->activeSelf()) return;
  const play::StarBar bar = play::StarBarFor(iSkillCountText, iStar1, iStar2, iStar3);
  if (ScoreImg) ScoreImg->fillAmount = bar.fill;
  LevelManager& lm = LevelManager::Get();
  lm.starsEarned = std::max(lm.starsEarned, bar.stars);
  const int lit = play::StarsLitAt(bar.fill);
  for (int k = 1; k <= lit; ++k) FlyStar(k);
  if (lit >= 3) lm.starsEarned = 3;
}

void GameUI::FlyStar(int k) {
  if (starsLit >= k) return;
  starsLit = k;
  eng::Ref<GameObject> star = k == 1 ? Star1 : k == 2 ? Star2 : Star3;
  if (!star) return;
  GameObject* parent = star->parent();
  GameObject* fx = Ui("fx_ui_goalStarObj", parent, {48, 48}, {0.5f, 0.5f}, {0, -500});
  Pic(fx, "Img/hud/score_star");
  fx->SetLocalScale({1.5f, 1.5f, 1});
  eng::Tween::Scale(fx, 2.0f, 0.3f).SetLoops(-1, eng::LoopType::Yoyo);
  const eng::Vec3 from = fx->localPosition(), to = star->localPosition();
  const eng::Vec3 mid{from.x + 20, from.y - 20, 0};
  eng::Ref<GameObject> ref(fx);
  eng::Tween::LocalPath(fx, {mid}, 0.8f).SetEase(eng::Ease::OutSine).OnComplete([ref, star, mid, to] {
    if (!ref) return;
    const eng::Vec3 bend = BubbleSpawner::GetCenterPost(mid, to, 9, false);
    eng::Tween::LocalPath(ref.get(), {bend, to}, 0.7f).SetEase(eng::Ease::InSine).OnComplete([ref, star] {
      Sound().PlaySound("ui_star");
      if (ref) eng::Destroy(ref.get());
      if (!star) return;
      star->SetActive(true);
      star->SetLocalScale({0.2f, 0.2f, 1});
      eng::Tween::Scale(star.get(), 1.0f, 0.35f).SetEase(eng::Ease::OutBack);
    });
  });
}

void GameUI::ShowScore(int iScore, GameObject* obj, bool isMuTong, bool bShow, float /*dtime*/, bool bPos) {
  const int value = std::min(iScore, play::kMaxPopupScore);
  LevelManager& lm = LevelManager::Get();
  if (LevelManager::IsBossLevel(lm.iNowSelectLevelIndex) && bShow) {
    eng::StartRoutine(this, BossPopup(this, eng::Ref<GameObject>(obj), value, bPos));
    return;
  }
  AddScore(value);
  if (obj) ShowScorePopup(value, obj->position(), isMuTong, bPos);
}

void GameUI::ShowScorePopup(int iScore, eng::Vec3 at, bool isMuTong, bool bPos) {
  const int value = std::min(iScore, play::kMaxPopupScore);
  if (!PopupParent) return;
  GameObject* pop = GameObject::Create("ScoreObj", PopupParent.get());
  if (bPos) {
    eng::Random& rng = eng::Engine::Get().random();
    const float r = static_cast<float>(rng.Range(20, 50)) * 0.01f;
    const float s = rng.Range(1, 100) <= 50 ? -1.0f : 1.0f;
    at.x += s * r;
    at.y += s * r;
  }
  pop->SetPosition({at.x, at.y, -11});
  for (const play::PopupDigit& d : play::ScorePopupLayout(value)) {
    GameObject* g = GameObject::Create("ScoreNumberObj", pop);
    g->SetLocalPosition({d.x, 0, 0});
    g->SetLocalScale({d.scale, d.scale, 1});
    auto* sr = g->AddComponent<eng::SpriteRenderer>("Img/combo/game_score_" + std::to_string(d.digit), Vec2{28, 36});
    sr->SetSortingLayer("Front");
    sr->sortingOrder = 40;
  }
  pop->SetLocalScale({0.4f, 0.4f, 1});
  eng::Tween::Scale(pop, isMuTong ? 1.2f : 1.0f, 0.15f).SetEase(eng::Ease::OutBack);
  eng::Tween::MoveY(pop, at.y + (isMuTong ? 0.9f : 0.6f), 0.9f).SetDelay(0.15f).SetEase(eng::Ease::OutSine);
  for (GameObject* g : pop->children())
    if (auto* sr = g->GetComponent<eng::SpriteRenderer>()) eng::Tween::Fade(sr, 0, 0.4f).SetDelay(0.7f);
  eng::Destroy(pop, 3);
}

eng::Routine GameUI::BossPopup(GameUI* self, eng::Ref<GameObject> obj, int score, bool bPos) {
  for (;;) {
    if (!PassLevel::bWin) co_await eng::Wait(0.1);
    const eng::LocalTime t = eng::LocalNow();
    const int now = t.minute * 100000 + t.second * 1000 + t.millisecond;
    int last = StoreGetInt("DB_ShowScoreLastTime");
    if (last == 0) {
      last = now;
      StoreSetInt("DB_ShowScoreLastTime", now);
    }
    if (static_cast<unsigned>(now - last) >= 300u) {
      StoreSetInt("DB_ShowScoreLastTime", now);
      BubbleObj* b = obj ? obj->GetComponent<BubbleObj>() : nullptr;
      BubbleSpawner* board = BubbleSpawner::Instance;
      if (b && board)
        for (const Cell& c : BubbleSpawner::GetAround(b->mBubbleData.row, b->mBubbleData.col))
          if (BubbleObj* n = board->BubbleObjAt(c.row, c.col);
              n && n->mBubbleData.key == "HBoss" && n->mBubbleData.ringIndex == 0)
            self->ShowScore(score, n->gameObject(), false, false, 0, bPos);
      co_return;
    }
    bPos = true;
  }
}

void GameUI::ShowGameText(int iType, eng::Vec3 /*pos*/, int score, bool addScore) {
  if (PopupParent && ComboViewObj) {
    std::string t = Localised("KillBubble" + std::to_string(iType));
    if (const size_t at = t.find("LEVELID"); at != std::string::npos) t.replace(at, 7, std::to_string(score));
    eng::Label* l = MakeLabel(ComboViewObj->parent(), "ShowGameTextObj", t, {560, 90}, 64, Color::Hex(0xFFFFFF),
                              Color::Hex(0xFFB21E), 5);
    GameObject* o = l->gameObject();
    // Under the combo banner, which a combo of five or more shows at the same moment: the text
    // rises while it fades and stops short of the banner.
    Rect(o)->SetAnchoredPosition({0, -40});
    o->SetLocalScale({0.3f, 0.3f, 1});
    eng::Tween::Scale(o, 1.0f, 0.25f).SetEase(eng::Ease::OutBack);
    eng::Tween::LocalMoveY(o, o->localPosition().y + 80, 0.8f).SetDelay(0.4f);
    eng::Tween::Fade(l, 0, 0.3f).SetDelay(0.9f);
    eng::Destroy(o, 1.3f);
  }
  if (addScore) AddScore(score);
}

// ---- combos ----

void GameUI::BubbleCombo(int iCombo) {
  if (iCombo < 5) {
    if (iCombo == 0)
      iNoComboCount += 1;
    else
      iNoComboCount = 0;
    Sound().PlayMusic("music_play", 1, 0.5f);
    ComboEffect(false);
    Show(ComboViewObj, false);
    return;
  }
  iNoComboCount = 0;
  iLastCombo = iCombo;
  Sound().PlayMusic("music_combo", 1, 0.5f);
  if (iCombo == 5) {
    Sound().PlaySound("combo3");
    ShowGameText(2, {}, 0);
  }
  if (ComboViewObj) {
    ComboViewObj->SetActive(true);
    ComboViewObj->SetLocalScale({0.5f, 0.5f, 1});
    eng::Tween::Scale(ComboViewObj.get(), 1.0f, 0.3f).SetEase(eng::Ease::OutBack);
  }
  ComboEffect(true);
  const auto sprites = play::ComboDigitSprites(iCombo);
  const bool one = sprites.size() == 1;
  Show(eng::Ref<GameObject>(ComboOneNumberObj ? ComboOneNumberObj->gameObject() : nullptr), one);
  Show(eng::Ref<GameObject>(ComboTwoNumberObj1 ? ComboTwoNumberObj1->gameObject() : nullptr), !one);
  Show(eng::Ref<GameObject>(ComboTwoNumberObj2 ? ComboTwoNumberObj2->gameObject() : nullptr), !one);
  if (one && ComboOneNumberObj) ComboOneNumberObj->SetSprite(sprites[0]);
  if (!one && ComboTwoNumberObj1 && ComboTwoNumberObj2) {
    ComboTwoNumberObj1->SetSprite(sprites[0]);
    ComboTwoNumberObj2->SetSprite(sprites[1]);
  }
}

void GameUI::ComboEffect(bool on) {
  eng::GameObject* backdrop = GameObject::Find("Background");
  if (on) {
    if (_fx_combleObj) return;
    if (ComboViewObj) _fx_combleObj = eng::Ref<GameObject>(MakeEffect("fx_combleObj", ComboViewObj.get(), {}, "UI", 0));
    if (backdrop) eng::Tween::Tint(backdrop, Color(0.5f, 0.5f, 0.5f, 1), 0.1f);
    if (BubbleObj::tintBackdrop) BubbleObj::tintBackdrop(Color(0.5f, 0.5f, 0.5f, 1));
    return;
  }
  if (!_fx_combleObj) return;
  eng::Destroy(_fx_combleObj.get());
  _fx_combleObj = {};
  if (backdrop) eng::Tween::Tint(backdrop, Color::White(), 0.05f);
  if (BubbleObj::tintBackdrop) BubbleObj::tintBackdrop(Color::White());
}

void GameUI::WinCombo() { ComboEffect(true); }

// ---- shots ----

void GameUI::LoadBubbleCount(bool /*binit*/) {
  LevelManager& lm = LevelManager::Get();
  if (lm.iBubbleCount < 0) lm.iBubbleCount = 0;
  if (BubbleCountText) {
    BubbleCountText->SetText(std::to_string(lm.iBubbleCount));
    BubbleCountText->gameObject()->SetActive(!(PassLevel::bWin && lm.iBubbleCount == 0));
    // Few shots: the number turns red.
    if (lm.iBubbleCount <= 5)
      BubbleCountText->SetGradient(Color::Hex(0xFFD0C0), Color::Hex(0xFF4A3A));
    else
      BubbleCountText->SetGradient(Color::White(), Color::Hex(0xFFE07A));
  }
  if (lm.iBubbleCount < 6) bLoadBubbleCont = true;
}

void GameUI::ShowBubbleCountText() {
  Show(BubbleCountText ? eng::Ref<GameObject>(BubbleCountText->gameObject()) : eng::Ref<GameObject>{}, true);
}

void GameUI::ShowTipBubbleObj() {
  if (bBubbleBuyTipText && BubbleBuyTipText) BubbleBuyTipText->SetText(Localised("BubbleBuyTipText"));
  bBubbleBuyTipText = false;
  if (!TipBubbleObj) return;
  GameObject* tip = TipBubbleObj.get();
  tip->SetActive(true);
  eng::Tween::KillTweensOf(tip);
  tip->SetLocalScale({0.2f, 0.2f, 1});
  eng::Tween::Scale(tip, 1.0f, 0.3f).SetEase(eng::Ease::OutBack);
  eng::Ref<GameObject> ref(tip);
  eng::Tween::DelayedCall(2.5f, [ref] {
    if (ref) eng::Tween::Scale(ref.get(), 0.0f, 0.2f).OnComplete([ref] { Show(ref, false); });
  }).SetLink(tip);
}

void GameUI::CreateNowBuyBubble() {
  if (_BuyBubbleBtnObj || !BuyBubbleBtnObj) return;
  BuyBubbleBtnObj->SetActive(true);
  _BuyBubbleBtnObj = BuyBubbleBtnObj;
  eng::Tween::Scale(BuyBubbleBtnObj.get(), 1.1f, 0.6f).SetEase(eng::Ease::InOutSine).SetLoops(-1, eng::LoopType::Yoyo);
}

void GameUI::KillNowBuyBubble() {
  isZhiJieBoFang = false;
  if (!_BuyBubbleBtnObj) return;
  eng::Tween::KillTweensOf(_BuyBubbleBtnObj.get());
  _BuyBubbleBtnObj->SetLocalScale({1, 1, 1});
  _BuyBubbleBtnObj->SetActive(false);
  _BuyBubbleBtnObj = {};
}

void GameUI::GrantShots(int n) {
  if (n <= 0) return;
  LevelManager& lm = LevelManager::Get();
  lm.iBubbleCount += n;
  lm.iBubbleUseCount = 0;
  shotsGranted += n;
  if (PassLevel::action) PassLevel::action->KillLiuhan();
  LoadBubbleCount(true);
  if (Launcher* launcher = Launcher::Instance) {
    // After the last shot the front slot still names the bubble that was fired; the new shots
    // need a fresh one there.
    for (eng::Ref<GameObject>* slot : {&launcher->ready_1, &launcher->ready_2, &launcher->ready_3})
      if (*slot)
        if (auto* shot = (*slot)->GetComponent<ReadyBubble>(); shot && shot->fired) *slot = nullptr;
    launcher->initReadyBubble(false, false);
  }
}

void GameUI::OpenBuyBubbleUI() {
  if (offerPending_ || offerOpen()) return;
  offerPending_ = true;
  eng::StartRoutine(this, OfferRoutine(this));
}

eng::Routine GameUI::OfferRoutine(GameUI* self) {
  co_await eng::Wait(LevelManager::Get().bflylevel ? 1.1 : 0.6);
  self->offerPending_ = false;
  if (PassLevel::bWin || LevelManager::Get().iBubbleCount > 0) co_return;
  Analytics("NewclickAdd10Auto:", std::to_string(LevelManager::Get().iNowSelectLevelIndex));
  self->KillNowBuyBubble();
  self->LoadBubbleCount(true);
  if (PlayHooks::openOffer) {
    PlayHooks::openOffer();
    co_return;
  }
  // No offer to make: the shots are out and the level is lost.
  if (PassLevel::action) PassLevel::action->LevelLost();
}

bool GameUI::offerOpen() const { return PlayHooks::offerOpen && PlayHooks::offerOpen(); }

void GameUI::DeclineMoreShots() {
  if (offerOpen() && PlayHooks::declineOffer) PlayHooks::declineOffer();
}

// ---- boss ----

void GameUI::CutHp(int iHp) {
  iBossHp -= iHp;
  if (LevelGameBossHp) LevelGameBossHp->fillAmount = std::clamp(iBossHp / 100.0f, 0.0f, 1.0f);
  if (PassLevel::action) PassLevel::action->InitMubiao();
  if (iBossHp > 0) {
    Sound().PlaySound("sfx_snails_hit");
    return;
  }
  PassLevel::bWin = true;
  if (PassLevel::action) PassLevel::action->FlyOver();
}

void GameUI::BossReward() {
  if (PlayHooks::bossReward) PlayHooks::bossReward();
}

// ---- banners ----

void GameUI::OpenReadyBanner() {
  if (readyOpen_) return;
  readyOpen_ = true;
  eng::StartRoutine(this, ReadyRoutine(this));
}

bool GameUI::readyBannerOpen() const { return readyOpen_; }

eng::Routine GameUI::ReadyRoutine(GameUI* self) {
  GameObject* banner = self->ReadyBanner.get();
  eng::Label* label = banner ? banner->GetComponentInChildren<eng::Label>() : nullptr;
  if (banner) {
    banner->SetActive(true);
    if (label) label->SetText(Localised("ReadGoUI"));
    banner->SetLocalScale({0.2f, 0.2f, 1});
    eng::Tween::Scale(banner, 1.0f, 0.3f).SetEase(eng::Ease::OutBack);
  }
  co_await eng::Wait(0.8);
  Sound().PlaySound("ui_game_start");
  if (banner) eng::Tween::PunchScale(banner, {0.25f, 0.25f, 0}, 0.3f);
  co_await eng::Wait(0.5);
  if (banner) {
    eng::Ref<GameObject> ref(banner);
    eng::Tween::Scale(banner, 0.0f, 0.2f).SetEase(eng::Ease::InBack).OnComplete([ref] { Show(ref, false); });
  }
  self->readyOpen_ = false;
  if (PassLevel::action) PassLevel::action->bGameStart = true;
  self->InitUserSkillAni();
}

// ---- boosters ----

void GameUI::InitUserSkillAni() {
  static const int kGift[4] = {81, 16, 28, 61};  // tutorial gifts are not taken from the bag
  const int level = LevelManager::Get().iNowSelectLevelIndex;
  bool* flags[4] = {&bGangSkill, &bMaxLine, &bBubble3, &bAddBubble};
  for (int i = 0; i < 4; ++i) {
    const std::string key = "DB_Skill_Select_" + std::to_string(i);
    if (StoreGetInt(key) != 1) continue;
    StoreSetInt(key, 0);
    UserLevelManager::Instance().UseAdded();
    if (level != kGift[i]) {
      if (PlayHooks::spendBooster) {
        PlayHooks::spendBooster(i);
      } else {
        const std::string count = "DB_Skill_Count_" + std::to_string(i);
        StoreSetInt(count, std::max(0, StoreGetInt(count) - 1));
      }
    }
    *flags[i] = true;
  }
  // Effects in their fixed order: aim line, three slots, bomb, buckets.
  const int order[4] = {1, 2, 3, 0};
  float delay = 0;
  for (int b : order) {
    if (!*flags[b]) continue;
    const std::string icon = "Img/skillicon/play_icon_prop_" + std::to_string(b == 0 ? 4 : b);
    eng::Tween::DelayedCall(delay, [this, b, icon] {
      Sound().PlaySound("ui_target_item");
      if (ComboViewObj) {
        GameObject* o = Ui("skillIcon", ComboViewObj->parent(), {112, 110}, {0.5f, 0.5f}, {0, -120});
        Pic(o, icon);
        o->SetLocalScale({0, 0, 1});
        eng::Tween::Scale(o, 1.2f, 0.3f).SetEase(eng::Ease::OutBack);
        eng::Tween::LocalMoveY(o, o->localPosition().y - 420, 0.6f).SetDelay(0.6f).SetEase(eng::Ease::InSine);
        eng::Destroy(o, 5);
      }
      if (PlayHooks::applyPreLevelBooster) PlayHooks::applyPreLevelBooster(b);
    }).SetLink(gameObject());
    delay += 1.2f;
  }
}

void GameUI::ResSkillCount(int i) {
  for (int k = 0; k < 3; ++k) {
    const int kind = k + 4;
    if (i != 100 && i != kind) continue;
    const int n = PlayHooks::boosterCount ? PlayHooks::boosterCount(kind) : 0;
    if (skillCountLabels[static_cast<size_t>(k)])
      skillCountLabels[static_cast<size_t>(k)]->SetText(n > 0 ? std::to_string(n) : "+");
  }
}

void GameUI::BuyGang(int iType) {
  if (CheckOpenUI() || PassLevel::bWin) return;
  iGangType = iType;
  if (PlayHooks::buyBucket) PlayHooks::buyBucket(iType);
}

void GameUI::PauseBtn() {
  if (!BubbleSpawner::IsWait && BubbleSpawner::Instance && BubbleSpawner::Instance->isCheckMove) return;
  if (CheckOpenUI() || readyOpen_ || PassLevel::bWin) return;
  Sound().PlaySound("ButtonClick");
  if (PauseBtnObj) eng::Tween::PunchScale(PauseBtnObj.get(), {0.2f, 0.2f, 0}, 0.2f);
  LevelManager::Get().bRstart = true;
  isZhiJieBoFang = false;
  if (PlayHooks::openPause) PlayHooks::openPause();
}

bool GameUI::CheckOpenUI() const { return offerOpen() || (PlayHooks::dialogOpen && PlayHooks::dialogOpen()); }

// ---- the build ----

namespace {

// The top bar: objective on the left, level and score in the middle, shots on the right.
void BuildTopBar(GameUI* ui, PassLevel* pass, GameObject* canvas) {
  GameObject* top = Ui("TopBg", canvas, {720, 150}, {0.5f, 1}, {0, -75});
  Pic(top, "Img/hud/topbar");
  ui->TopBg = top;
  GameObject* boss = Ui("TopBgBoss", canvas, {720, 150}, {0.5f, 1}, {0, -75});
  Pic(boss, "Img/hud/topbar_boss");
  ui->TopBgBoss = boss;
  boss->SetActive(false);

  // Objective: icon in a dark well with the count under it.
  GameObject* goal = Ui("goal", canvas, {150, 130}, {0, 1}, {88, -72});
  Pic(goal, "Img/ui/panel_dark", true)->border = {40, 40, 40, 40};
  GameObject* icon1 = Ui("mubiaoiCon1", goal, {64, 64}, {0.5f, 0.5f}, {0, 16});
  Pic(icon1, "Img/gameui/game_icon_elf_1");
  GameObject* icon2 = Ui("mubiaoiCon2", goal, {64, 64}, {0.5f, 0.5f}, {0, 16});
  Pic(icon2, "Img/gameui/game_icon_elf_2");
  ui->mubiaoiCon1 = icon1;
  ui->mubiaoiCon2 = icon2;
  eng::Label* count = MakeLabel(goal, "mubiaoCountText", "0/0", {140, 44}, 34);
  Rect(count->gameObject())->SetAnchoredPosition({0, -38});
  pass->mubiaoCountText = count;
  pass->mibiaoIconObj = icon1;

  // Level and score.
  GameObject* mid = Ui("score", canvas, {360, 140}, {0.5f, 1}, {-4, -72});
  eng::Label* lt = MakeLabel(mid, "LEVELTEXT", "LEVEL", {120, 30}, 24, Color::Hex(0xDDF4FF), Color::Hex(0x9ED8FF), 2);
  Rect(lt->gameObject())->SetAnchoredPosition({-30, 50});
  eng::Label* ln = MakeLabel(mid, "LEVELNBTEXT", "1", {90, 32}, 28, Color::Hex(0xFFFFFF), Color::Hex(0xBFE8FF), 2);
  Rect(ln->gameObject())->SetAnchoredPosition({68, 50});
  ln->alignment = eng::TextAlign::MiddleLeft;
  ui->LEVELTEXT = lt;
  ui->LEVELNBTEXT = ln;
  for (int i = 0; i < 6; ++i) {
    eng::Label* d = MakeLabel(mid, "LSkillCountText" + std::to_string(i), "0", {34, 50}, 44);
    Rect(d->gameObject())->SetAnchoredPosition({85.0f - 34.0f * static_cast<float>(i), 10});
    ui->LSkillCountText[static_cast<size_t>(i)] = d;
  }
  GameObject* frame = Ui("ScoreImgBG", mid, {300, 34}, {0.5f, 0.5f}, {0, -40});
  Pic(frame, "Img/hud/score_bar_frame", true)->border = {36, 36, 36, 36};
  GameObject* fillObj = Ui("ScoreImg", frame, {288, 24}, {0.5f, 0.5f}, {0, 0});
  eng::Image* fill = Pic(fillObj, "Img/hud/score_bar_fill");
  fill->type = eng::Image::Type::Filled;
  fill->fillMethod = eng::Image::FillMethod::Horizontal;
  fill->fillAmount = 0;
  ui->ScoreImgBG = frame;
  ui->ScoreImg = fill;
  eng::Ref<GameObject>* stars[3] = {&ui->Star1, &ui->Star2, &ui->Star3};
  for (int k = 0; k < 3; ++k) {
    const float x = -150 + 300 * play::kStarMark[k];
    GameObject* empty =
        Ui("starSlot" + std::to_string(k + 1), frame, {40, 40}, {0.5f, 0.5f}, {x - (k == 2 ? 14 : 0), 2});
    Pic(empty, "Img/hud/score_star_empty");
    GameObject* s = Ui("Star" + std::to_string(k + 1), empty, {44, 44}, {0.5f, 0.5f}, {0, 0});
    Pic(s, "Img/hud/score_star");
    s->SetActive(false);
    *stars[k] = s;
  }
  // Boss health in place of the score bar.
  GameObject* hpFrame = Ui("bossHp", mid, {300, 34}, {0.5f, 0.5f}, {0, -40});
  Pic(hpFrame, "Img/hud/boss_hp_frame", true)->border = {36, 36, 36, 36};
  GameObject* hpFill = Ui("LevelGameBossHp", hpFrame, {288, 24}, {0.5f, 0.5f}, {0, 0});
  eng::Image* hp = Pic(hpFill, "Img/hud/boss_hp_fill");
  hp->type = eng::Image::Type::Filled;
  eng::Label* hpText =
      MakeLabel(hpFrame, "bossHpText", HudText("Boss"), {120, 30}, 24, Color::White(), Color::Hex(0xFFD0D0), 2);
  (void)hpText;
  hpFrame->SetActive(false);
  ui->LevelGameBossHp = hp;
  ui->BossHpFrame = hpFrame;

  // Shots left on a round badge.
  GameObject* badge = Ui("shots", canvas, {124, 124}, {1, 1}, {-80, -74});
  Pic(badge, "Img/hud/shots_badge");
  eng::Label* shots = MakeLabel(badge, "BubbleCountText", "0", {100, 64}, 58);
  Rect(shots->gameObject())->SetAnchoredPosition({0, 8});
  eng::Label* cap =
      MakeLabel(badge, "shotsCaption", HudText("Shots"), {100, 26}, 20, Color::Hex(0xFFFFFF), Color::Hex(0xCFEFFF), 2);
  Rect(cap->gameObject())->SetAnchoredPosition({0, -32});
  ui->BubbleCountText = shots;
}

void BuildSideButtons(GameUI* ui, GameObject* canvas) {
  ui->PauseBtnObj = MakeButton("PauseBtnObj", canvas, {76, 76}, {0, 1}, {52, -190}, "Img/icon/btn_pause", [] {
    if (GameUI::action) GameUI::action->PauseBtn();
  });
  GameObject* buy = MakeButton("BuyBubbleBtnObj", canvas, {120, 104}, {1, 1}, {-80, -206}, "Img/hud/buy5", [] {
    GameUI* ui = GameUI::action;
    if (!ui || PassLevel::bWin) return;
    Analytics("clickAdd10left", "");
    if (!PlayHooks::rewardedVideo) return;  // no video: nothing granted, the button stays
    ui->isZhiJieBoFang = true;
    PlayHooks::rewardedVideo([](bool ok) {
      GameUI* u = GameUI::action;
      if (!ok || !u || !u->isZhiJieBoFang) return;
      u->GrantShots(GameUI::kMoreShots);
      u->KillNowBuyBubble();
    });
  });
  buy->SetActive(false);
  ui->BuyBubbleBtnObj = buy;

  GameObject* tip = Ui("TipBubbleObj", canvas, {300, 84}, {0.5f, 1}, {0, -196});
  Pic(tip, "Img/hud/tip_bubbles");
  eng::Label* tipText =
      MakeLabel(tip, "BubbleBuyTipText", "", {270, 50}, 30, Color::Hex(0xFFFFFF), Color::Hex(0xFFD27A), 3);
  ui->BubbleBuyTipText = tipText;
  tip->SetActive(false);
  ui->TipBubbleObj = tip;

  // In-play boosters, a column at the right edge above the launcher.
  GameObject* skills = Ui("SkillFather", canvas, {110, 360}, {1, 0}, {-62, 300});
  ui->SkillFather = skills;
  for (int k = 0; k < 3; ++k) {
    const int kind = k + 4;
    GameObject* b = MakeButton("SkillObj" + std::to_string(kind), skills, {96, 96}, {0.5f, 0.5f},
                               {0, 112.0f - 112.0f * static_cast<float>(k)}, "Img/hud/skill_slot", [kind] {
                                 if (PassLevel::bWin) return;
                                 Sound().PlaySound("ButtonClick");
                                 if (PlayHooks::boosterPressed) PlayHooks::boosterPressed(kind);
                               });
    GameObject* ic = Ui("icon", b, {70, 70}, {0.5f, 0.5f}, {0, 2});
    Pic(ic, "Img/icon/booster_" + std::to_string(kind));
    GameObject* cb = Ui("countBg", b, {38, 38}, {1, 0}, {-10, 10});
    Pic(cb, "Img/hud/skill_count_bg");
    eng::Label* n = MakeLabel(cb, "count", "+", {34, 30}, 24, Color::White(), Color::White(), 2);
    ui->skillCountLabels[static_cast<size_t>(k)] = n;
    ui->LSelectSkillObj[static_cast<size_t>(k)] = b;
  }
}

void BuildCentre(GameUI* ui, GameObject* canvas) {
  GameObject* centre = Ui("centre", canvas, {720, 600}, {0.5f, 0.5f}, {0, 120});
  GameObject* combo = Ui("ComboViewObj", centre, {360, 140}, {0.5f, 0.5f}, {0, 160});
  Pic(combo, "Img/hud/combo_banner");
  eng::Label* ct = MakeLabel(combo, "ComboText", "COMBO", {200, 56}, 48, Color::Hex(0xFFFFFF), Color::Hex(0xFFC23A), 4);
  Rect(ct->gameObject())->SetAnchoredPosition({-50, 6});
  GameObject* one = Ui("ComboOneNumberObj", combo, {48, 64}, {0.5f, 0.5f}, {100, 8});
  ui->ComboOneNumberObj = Pic(one, "Img/combo/game_num_combo_5");
  GameObject* two1 = Ui("ComboTwoNumberObj1", combo, {48, 64}, {0.5f, 0.5f}, {80, 8});
  ui->ComboTwoNumberObj1 = Pic(two1, "Img/combo/game_num_combo_1");
  GameObject* two2 = Ui("ComboTwoNumberObj2", combo, {48, 64}, {0.5f, 0.5f}, {124, 8});
  ui->ComboTwoNumberObj2 = Pic(two2, "Img/combo/game_num_combo_0");
  combo->SetActive(false);
  ui->ComboViewObj = combo;
  ui->ComboText = ct;

  GameObject* ready = Ui("ReadyGoUI", centre, {560, 150}, {0.5f, 0.5f}, {0, 0});
  Pic(ready, "Img/ui/panel_title", true)->border = {80, 60, 80, 60};
  MakeLabel(ready, "text", "Ready?", {480, 100}, 80, Color::Hex(0xFFFFFF), Color::Hex(0xFFD76A), 5);
  ready->SetActive(false);
  ui->ReadyBanner = ready;
}

// The resolution reports scores, combos, elves, boss hits, shot changes and the end of the win
// bonus here.
void ConnectResolution() {
  using R = ResolveHooks;
  R::addLevelScore = [](int v) {
    if (GameUI::action) GameUI::action->AddScore(v);
  };
  R::showScore = [](int v, eng::Vec3 at, bool bucket) {
    if (GameUI::action) GameUI::action->ShowScorePopup(v, at, bucket, false);
  };
  R::showGameText = [](int type, eng::Vec3 at, int score) {
    if (GameUI::action) GameUI::action->ShowGameText(type, at, score, false);
  };
  R::bubbleCombo = [](int combo) {
    if (GameUI::action) GameUI::action->BubbleCombo(combo);
  };
  R::cutBossHp = [](int hp) {
    if (GameUI::action) GameUI::action->CutHp(hp);
  };
  R::girlCue = [](std::string_view anim, bool flag) {
    PassLevel* p = PassLevel::action;
    if (!p) return;
    if (anim == "fault")
      p->GirlAni_fault(flag);
    else if (anim == "happy")
      p->GirlAni_happy2(flag);
    else if (anim == "lively")
      p->GirlAni_lively1(flag);
  };
  R::levelWon = [] { return PassLevel::bWin; };
  R::saveKillBubble = [] {
    if (PassLevel::action) PassLevel::action->SaveKillBubble();
  };
  R::createFlyBubbleObj = [](BubbleObj* b, int attributes) {
    if (PassLevel::action) PassLevel::action->CreateFlyBubbleObj(b ? b->gameObject() : nullptr, attributes);
  };
  R::flyWinDecided = [] { PassLevel::bWin = true; };
  R::flyExitReached = [] {
    PassLevel::bWin = true;
    if (PassLevel* p = PassLevel::action) {
      p->FlyOver();
      p->CreateFlyBubbleObj2();
    }
  };
  R::changeShots = [](BubbleObj* b, int delta) {
    PassLevel* p = PassLevel::action;
    if (!p) return;
    if (delta > 0)
      p->AddBushu(b ? b->gameObject() : nullptr);
    else
      p->UseBushu(b ? b->gameObject() : nullptr);
  };
  R::winCheck = [] {
    if (PassLevel::action) PassLevel::action->StartWinCheck();
  };
  R::dialogOpen = [] { return GameUI::action && GameUI::action->CheckOpenUI(); };
  R::gameStarted = [] { return PassLevel::action && PassLevel::action->bGameStart; };
  if (!PlayHooks::winDrop) PlayHooks::winDrop = [] { WinFallBubble(); };
}

void DisconnectResolution() {
  using R = ResolveHooks;
  R::addLevelScore = {};
  R::showScore = {};
  R::showGameText = {};
  R::bubbleCombo = {};
  R::cutBossHp = {};
  R::girlCue = {};
  R::levelWon = {};
  R::saveKillBubble = {};
  R::createFlyBubbleObj = {};
  R::flyWinDecided = {};
  R::flyExitReached = {};
  R::changeShots = {};
  R::winCheck = {};
  R::dialogOpen = {};
  R::gameStarted = {};
}

template <class F>
std::function<void()> Chain(std::function<void()> before, F fn) {
  return [before = std::move(before), fn] {
    if (before) before();
    fn();
  };
}

}  // namespace

GameUI* BuildGameUI(GameObject* root) {
  GameObject* canvasObj = GameObject::Create("GameUI", root);
  auto* canvas = canvasObj->AddComponent<eng::Canvas>();
  canvas->sortingOrder = 5;
  auto* ui = canvasObj->AddComponent<GameUI>();

  // The tracker, the launcher girl and the flying elves live in the world under the camera.
  eng::Camera* cam = eng::Camera::main();
  GameObject* camObj = cam ? cam->gameObject() : root;
  GameObject* trackerObj = GameObject::Create("PassLevel", root);
  auto* pass = trackerObj->AddComponent<PassLevel>();
  GameObject* flyFather = GameObject::Create("FlyFatherObj", camObj);
  flyFather->SetLocalPosition({0, 0, 0});
  GameObject* flyTo = GameObject::Create("FlyToObj", camObj);
  flyTo->SetLocalPosition({(88 - 360) / 100.0f, (1280 - 72 + 16 - 640) / 100.0f, 0});
  pass->FlyFatherObj = flyFather;
  pass->FlyToObj = flyTo;
  pass->AddAndCutObj = GameObject::Create("AddAndCutObj", root);
  ui->PopupParent = GameObject::Create("ScorePopups", root);
  GameObject* area = GameObject::Find("moveObj");
  // She stands behind the buckets, so they hide her feet.
  pass->jlxzObj = MakeSkeleton("jlxzObj", "girl", area ? area : camObj, {1.5f, -4.3f, -5}, "Board", -6);
  if (pass->jlxzObj) pass->jlxzObj->SetAnimation(0, "start", true);

  BuildTopBar(ui, pass, canvasObj);
  BuildCentre(ui, canvasObj);
  BuildSideButtons(ui, canvasObj);

  // Narrow and tall screens see at least the board's width; a notch pushes the top bar down.
  const play::ScreenFit fit =
      play::FitScreen(eng::Screen::width(), eng::Screen::height(), cam ? cam->orthographicSize : 6.4f, true);
  if (cam) cam->orthographicSize = fit.halfHeight;
  canvas->SetReferenceResolution({720, fit.referenceHeight});
  if (BubbleSpawner::bLiuhai)
    for (const char* name :
         {"TopBg", "TopBgBoss", "goal", "score", "shots", "PauseBtnObj", "BuyBubbleBtnObj", "TipBubbleObj"})
      if (GameObject* o = canvasObj->FindChild(name))
        Rect(o)->SetAnchoredPosition(Rect(o)->anchoredPosition() + Vec2{0, -65});

  // The level costs its life as its play screen comes up. The attempt's number is stored with
  // it, so the win of this attempt is granted once (PassLevel::RecordWin).
  if (LevelManager::Get().iNowSelectLevelIndex != kGalleryLevel) {
    StoreTransaction spend;
    Lives::CutLove();
    AddKeyInt(kLevelAttemptKey, 1);
  }

  // The level record, the board, the launcher and the shot call the play screen from here on.
  LevelHooks& h = LevelManager::Get().hooks;
  h.shotCounter = [] {
    if (GameUI::action) GameUI::action->LoadBubbleCount(true);
  };
  h.levelWon = [] { return PassLevel::bWin; };
  h.playVoice = [](std::string_view v) { Sound().PlaySound(std::string(v)); };
  h.lowShotsTip = [] {
    if (!GameUI::action) return;
    GameUI::action->ShowTipBubbleObj();
    GameUI::action->CreateNowBuyBubble();
  };
  h.sweat = [] {
    if (PassLevel::action) PassLevel::action->Liuhan();
  };
  h.objectiveRefresh = [] {
    if (PassLevel::action) PassLevel::action->InitMubiao();
  };
  ui->prevGameStarted_ = PlayGate::gameStarted;
  ui->prevHudDialogOpen_ = PlayGate::hudDialogOpen;
  ui->prevOnFire_ = ShotHooks::onFire;
  ui->prevOnAimReady_ = ShotHooks::onAimReady;
  ui->prevOnAimCancel_ = ShotHooks::onAimCancel;
  PlayGate::gameStarted = [] { return PassLevel::action && PassLevel::action->bGameStart; };
  PlayGate::hudDialogOpen = [] { return GameUI::action && GameUI::action->CheckOpenUI(); };
  ShotHooks::onFire = Chain(ShotHooks::onFire, [] {
    if (PassLevel::action) PassLevel::action->BubbleFire();
  });
  ShotHooks::onAimReady = Chain(ShotHooks::onAimReady, [] {
    if (PassLevel::action) PassLevel::action->BubbleReady();
  });
  ShotHooks::onAimCancel = Chain(ShotHooks::onAimCancel, [] {
    if (PassLevel::action) PassLevel::action->CancelFireBubble();
  });
  ConnectResolution();
  if (auto* board = root->GetComponent<BubbleSpawner>()) {
    board->offerMoreShots = [] {
      if (GameUI::action) GameUI::action->OpenBuyBubbleUI();
    };
    eng::Ref<GameObject> changes = pass->AddAndCutObj;
    board->shotChangeAnimations = [changes] { return changes ? changes->childCount() : 0; };
  }
  if (auto* launcher = root->GetComponent<Launcher>()) {
    launcher->openReadyPanel = [] {
      if (GameUI::action) GameUI::action->OpenReadyBanner();
    };
    launcher->onSwap = Chain(launcher->onSwap, [] {
      if (PassLevel::action) PassLevel::action->GirlSwap();
    });
  }
  return ui;
}

}  // namespace hexpop
