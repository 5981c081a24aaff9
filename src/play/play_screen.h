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

// How a floating score shows.
struct ScorePopupStyle {
  bool fromBucket = false;  // a bucket entry's: bigger, and it rises higher
  bool jitter = false;      // moved off its place by a random 0.2..0.5
};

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
  // Adds the points (capped at 9999) to the score and floats them at `at`.
  void ShowScore(int points, eng::GameObject* at, ScorePopupStyle style = {});
  // On a boss level: waits for the popups' throttle, then ShowScore once per boss cell next to
  // `at`. Elsewhere the same as ShowScore.
  void ShowScoreAtBossCells(int points, eng::GameObject* at, ScorePopupStyle style = {});
  // Only the floating points (capped at 9999), for points already added (the resolution's own total).
  void ShowScorePopup(int points, eng::Vec3 at, ScorePopupStyle style = {});
  // The praise text "KillBubble" + type, with `score` in place of LEVELID.
  void ShowPraise(int type, int score);
  // Once per resolved shot with the board's combo streak.
  void ShowCombo(int combo);
  void ShowWinComboEffect();

  // Shots.
  void RefreshShotsLeft();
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
  static eng::Routine BossCellsRoutine(PlayScreen* self, eng::Ref<eng::GameObject> at, int points, bool jitter);
  bool readyOpen_ = false, offerPending_ = false;
  SceneContext<PlayContext> ctx_;
};

// Builds the play screen under the scene's root: the HUD canvas with a PlayScreen, and the
// objective tracker with the launcher girl. Call after the board and the launcher were added;
// ConnectToPlayScreen (play_wiring.h) connects what the lower layers tell them.
PlayScreen* BuildPlayScreen(eng::GameObject* root, PlayContext& ctx);

}  // namespace hexpop
