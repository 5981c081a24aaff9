#pragma once
// The play screen around the board: score digits and the score bar with its three stars, shots
// left, level number, objective icon and count, combo banner, boss health, the three in-play
// booster buttons, the pause button, the low-shots tip and the +5-shots button and the ready
// banner (the result screens are built above it and reached through PlayHooks). It drives the level's frame from the
// ready banner to the last shot; the win itself is the objective tracker's (PassLevel).
#include <array>
#include <functional>
#include <string>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace eng {
class Image;
class Label;
}  // namespace eng

namespace hexpop {

class BubbleObj;

class GameUI : public eng::Component {
 public:
  static GameUI* action;  // the live play screen, or null outside the game scene

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Scene start: the level's icons, bars, score, labels and counters.
  void InitLevel();

  // Score.
  void AddScore(int iScore);
  // Adds the score (capped at 9999) and floats it at obj. On boss levels with bShow the popup
  // waits and is shown once per boss cell next to obj.
  void ShowScore(int iScore, eng::GameObject* obj, bool isMuTong = false, bool bShow = false, float dtime = 0,
                 bool bPos = false);
  // Only the floating score, for scores already added (the resolution's own total).
  void ShowScorePopup(int iScore, eng::Vec3 at, bool isMuTong = false, bool bPos = false);
  // A praise text ("KillBubble" + iType, the score in place of LEVELID) at pos, adding score
  // unless the caller adds it itself.
  void ShowGameText(int iType, eng::Vec3 pos, int score, bool addScore = true);
  // Once per resolved shot with the board's combo streak.
  void BubbleCombo(int iCombo);
  void WinCombo();

  // Shots.
  void LoadBubbleCount(bool binit);
  void ShowBubbleCountText();
  void ShowTipBubbleObj();
  void CreateNowBuyBubble();
  void KillNowBuyBubble();
  // No shot left on a quiet board: after a moment, unless the level was won, the offer of more
  // shots (PlayHooks::openOffer; none connected: the level is lost).
  void OpenBuyBubbleUI();
  // The offer refused (the back key, the bot) and whether it is up.
  void DeclineMoreShots();
  bool offerOpen() const;
  // Adds shots bought or granted during play.
  void GrantShots(int n);

  // Boss health.
  void CutHp(int iHp);
  // The ready banner: opens, waits, closes; on closing the level starts.
  void OpenReadyBanner();
  bool readyBannerOpen() const;
  // Pre-level boosters chosen on the map, applied as the ready banner closes.
  void InitUserSkillAni();
  void ResSkillCount(int i);
  void BuyGang(int iType);
  void PauseBtn();
  // The device's back key: the offer counts as closed without buying; otherwise the pause.
  void BackKey();
  bool CheckOpenUI() const;
  bool CheckOpenPauseUI() const { return CheckOpenUI(); }
  void BossReward();

  int score() const { return iSkillCountText; }

  // Fields of one level.
  int iSkillCountText = 0;  // the score
  float iStar1 = 0, iStar2 = 0, iStar3 = 0;
  int starsLit = 0;  // stars lit on the bar
  int iBossHp = 100;
  int iNoComboCount = 0, iLastCombo = 0;
  bool bLoadBubbleCont = false;
  bool bMaxLine = false, bBubble3 = false, bAddBubble = false, bGangSkill = false;
  bool isZhiJieBoFang = false;
  bool bBubbleBuyTipText = true;
  int buyBuyBuShu = 0, buyBuShuCount = 0;
  int iGangType = 0;
  int shotsGranted = 0;  // shots added during the level (offer, video, +3 bubbles)
  static constexpr float devWidth = 7.2f, devHeight = 12.8f;
  static constexpr int kMoreShots = 5;

  // The display (built by BuildGameUI).
  std::array<eng::Ref<eng::Label>, 6> LSkillCountText;
  eng::Ref<eng::Image> ScoreImg;
  eng::Ref<eng::GameObject> ScoreImgBG, Star1, Star2, Star3, TopBg, TopBgBoss, mubiaoiCon1, mubiaoiCon2;
  eng::Ref<eng::Image> LevelGameBossHp;
  eng::Ref<eng::GameObject> BossHpFrame;
  eng::Ref<eng::Label> BubbleCountText, LEVELTEXT, LEVELNBTEXT, ComboText, BubbleBuyTipText;
  eng::Ref<eng::GameObject> ComboViewObj, TipBubbleObj, BuyBubbleBtnObj, PauseBtnObj, SkillFather, ReadyBanner,
      PopupParent;
  eng::Ref<eng::Image> ComboOneNumberObj, ComboTwoNumberObj1, ComboTwoNumberObj2;
  eng::Ref<eng::GameObject> _BuyBubbleBtnObj, _fx_combleObj;
  std::array<eng::Ref<eng::GameObject>, 3> LSelectSkillObj;
  std::array<eng::Ref<eng::Label>, 3> skillCountLabels;

 private:
  void SetScoreText();
  void RefreshStarBar();
  void FlyStar(int k);
  void ComboEffect(bool on);
  static eng::Routine ReadyRoutine(GameUI* self);
  static eng::Routine OfferRoutine(GameUI* self);
  static eng::Routine BossPopup(GameUI* self, eng::Ref<eng::GameObject> obj, int score, bool bPos);
  bool readyOpen_ = false, offerPending_ = false;
  friend GameUI* BuildGameUI(eng::GameObject* root);
  // The shot's hooks as they were before this screen took them, put back when it goes.
  std::function<void()> prevOnFire_, prevOnAimReady_, prevOnAimCancel_;
  std::function<bool()> prevGameStarted_, prevHudDialogOpen_;
};

// Builds the play screen under the scene's root: the HUD canvas with a GameUI, the objective
// tracker with the launcher girl, and the hooks that connect them to the level record, the
// board, the launcher and the shot. Call after the board and the launcher were added.
GameUI* BuildGameUI(eng::GameObject* root);

// The built-in English text of a HUD key (used when no localisation is connected).
std::string HudText(std::string_view key);

}  // namespace hexpop
