#pragma once
// The play screen around the board: score digits and the score bar with its three stars, shots
// left, level number, objective icon and count, combo banner, boss health, the three in-play
// booster buttons, the pause button, the low-shots tip and the +5-shots button and the ready
// banner (the result screens are built above it and reached through PlayHooks). It drives the level's frame from the
// ready banner to the last shot; the win itself is the objective tracker's (ObjectiveTracker).
#include <array>
#include <functional>
#include <string>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "play/play_context.h"

namespace eng {
class Image;
class Label;
}  // namespace eng

namespace hexpop {

class Bubble;

class PlayScreen : public eng::Component {
 public:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  // The scene's context (null outside a game scene).
  PlayContext* context() const { return ctx_.Get(this); }

  // Scene start: the level's icons, bars, score, labels and counters.
  void InitLevel();

  // Score.
  void AddScore(int iScore);
  // Adds the score (capped at 9999) and floats it at obj. On boss levels with perBossCell the popup
  // waits and is shown once per boss cell next to obj.
  void ShowScore(int iScore, eng::GameObject* obj, bool fromBucket = false, bool perBossCell = false, float delay = 0,
                 bool jitter = false);
  // Only the floating score, for scores already added (the resolution's own total).
  void ShowScorePopup(int iScore, eng::Vec3 at, bool fromBucket = false, bool jitter = false);
  // A praise text ("KillBubble" + iType, the score in place of LEVELID) at pos, adding score
  // unless the caller adds it itself.
  void ShowPraise(int iType, eng::Vec3 pos, int score, bool addScore = true);
  // Once per resolved shot with the board's combo streak.
  void ShowCombo(int combo);
  void ShowWinComboEffect();

  // Shots.
  void RefreshShotsLeft(bool binit);
  void ShowLowShotsTip();
  void ShowMoreShotsButton();
  void HideMoreShotsButton();
  // No shot left on a quiet board: after a moment, unless the level was won, the offer of more
  // shots (PlayHooks::openOffer; none connected: the level is lost).
  void OfferMoreShots();
  // The offer refused (the back key, the bot) and whether it is up.
  void DeclineMoreShots();
  bool offerOpen() const;
  // Adds shots bought or granted during play.
  void GrantShots(int n);

  // Boss health.
  void HurtBoss(int damage);
  // The ready banner: opens, waits, closes; on closing the level starts.
  void OpenReadyBanner();
  bool readyBannerOpen() const;
  // Pre-level boosters chosen on the map, applied as the ready banner closes.
  void ApplyPreLevelBoosters();
  void RefreshBoosterCounts(int i);
  void BuyBucket(int iType);
  void PressPause();
  // The device's back key: the offer counts as closed without buying; otherwise the pause.
  void BackKey();
  bool AnyDialogOpen() const;
  void BossReward();

  int score() const { return levelScore; }

  // Fields of one level.
  int levelScore = 0;  // the score
  float starThreshold1 = 0, starThreshold2 = 0, starThreshold3 = 0;
  int starsLit = 0;  // stars lit on the bar
  int bossHp = 100;
  bool awaitingVideoReward = false;
  bool lowShotsTipFirst = true;
  int shotsGranted = 0;  // shots added during the level (offer, video, +3 bubbles)
  static constexpr int kMoreShots = 5;

  // The display (built by BuildPlayScreen).
  std::array<eng::Ref<eng::Label>, 6> scoreDigitLabels;
  eng::Ref<eng::Image> scoreBarFill;
  eng::Ref<eng::GameObject> scoreBar, Star1, Star2, Star3, topBar, bossTopBar, rescueObjectiveIcon, flyObjectiveIcon;
  eng::Ref<eng::Image> bossHpFill;
  eng::Ref<eng::GameObject> BossHpFrame;
  eng::Ref<eng::Label> shotsLeftLabel, levelCaptionLabel, levelNumberLabel, comboLabel, lowShotsTipLabel;
  eng::Ref<eng::GameObject> comboBanner, lowShotsTipBox, moreShotsButton, pauseButton, ReadyBanner, PopupParent;
  eng::Ref<eng::Image> comboDigit, comboTensDigit, comboUnitsDigit;
  eng::Ref<eng::GameObject> pulsingMoreShotsButton, comboGlow;
  std::array<eng::Ref<eng::GameObject>, 3> boosterButtons;
  std::array<eng::Ref<eng::Label>, 3> boosterCountLabels;

 private:
  void SetScoreText();
  void RefreshStarBar();
  void FlyStar(int k);
  void ComboEffect(bool on);
  static eng::Routine ReadyRoutine(PlayScreen* self);
  static eng::Routine OfferRoutine(PlayScreen* self);
  static eng::Routine BossPopup(PlayScreen* self, eng::Ref<eng::GameObject> obj, int score, bool jitter);
  bool readyOpen_ = false, offerPending_ = false;
  SceneContext<PlayContext> ctx_;
};

// Builds the play screen under the scene's root: the HUD canvas with a PlayScreen, and the
// objective tracker with the launcher girl. Call after the board and the launcher were added;
// ConnectToPlayScreen (play_wiring.h) connects what the lower layers tell them.
PlayScreen* BuildPlayScreen(eng::GameObject* root, PlayContext& ctx);

}  // namespace hexpop
