#pragma once
// What happens between the end of play and the way back to the map: the win and fail banners,
// the offer of more shots, the win presentation, the lose dialog, the pause dialog, the booster
// tip of a few first wins and the challenge's two result dialogs.
//
// The play screen calls these through its PlayHooks; BuildResultFlows (the game scene part
// "results", after "hud") builds the panel canvas and the presentation and connects the hooks.
// Every grant is made with its mark in one store transaction (GrantOnce), so a second press, a
// dialog opened again or a restart after a kill never grants twice.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/panel_stack.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace eng {
class Engine;
class Image;
class Label;
class Random;
}  // namespace eng

namespace hexpop {

// Bookkeeping of the result flows kept in memory for the run (the map reads the restart flags;
// the loss streak feeds the failure assistance).
struct ResultState {
  static inline int lossStreak = 0;       // losses in a row on one level
  static inline int lossStreakLevel = 0;  // the level of that streak
  static inline bool restartFlag2 = false, restartFlag3 = false, restartFlag4 = false, restartFlag5 = false,
                     restartFlag6 = false;
  // This build is the edition without the booster tip; tests of the other edition turn it on.
  static inline bool boosterTipEdition = false;
  // The shop a short diamond balance opens (empty: a notice stands in for it).
  static inline std::function<void()> openDiamondShop;
  static void Reset();
};

// Registers the panel templates and the game scene part "results".
void RegisterResultFlows(eng::Engine& engine);
void RegisterResultPanels();
// "results-win" and "results-lose": a level that goes straight to that screen (pictures).
void RegisterResultPreviews(eng::Engine& engine);
// The part itself: panel canvas, win presentation, the play screen's hooks.
void BuildResultFlows(eng::GameObject* root);

// A localised text (English), LEVELID replaced by `level` when given; the id when missing.
std::string ResultText(std::string_view id, int level = -1);
// Coins the win presentation credits for a number of stars in this edition.
int WinCoins(int stars);
// The diamonds five more shots cost ("SystemConfig", row "BuyBubble1", column "V").
int MoreShotsPrice();

class WinBannerPanel : public BasePanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/TipWinPanel";
  static constexpr float kShowSeconds = 1.3f;
  static inline WinBannerPanel* panel = nullptr;
  // What runs when the banner has gone (the board's win drop).
  static inline std::function<void()> whenGone;
  void Awake() override { panel = this; }
  void OnDestroy() override;
  void InitUI() override;
  void OnExit() override;

 private:
  static eng::Routine CloseLater(WinBannerPanel* self);
};

class FailBannerPanel : public BasePanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/TipFailPanel";
  static constexpr float kShowSeconds = 1.0f;
  static inline FailBannerPanel* panel = nullptr;
  void Awake() override { panel = this; }
  void OnDestroy() override;
  void InitUI() override;
  void OnExit() override;

 private:
  static eng::Routine CloseLater(FailBannerPanel* self);
};

class MoreShotsPanel : public BasePanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/NowBuyBubbleUIPanel";
  static constexpr int kShots = 5;
  static inline MoreShotsPanel* panel = nullptr;
  // The level still offers its one video continue (set as the play screen starts).
  static inline bool videoOfferLeft = true;

  int shotsPrice = 0;
  bool bought = false;

  void Awake() override { panel = this; }
  void OnDestroy() override;
  void InitUI() override;
  void OnUpdate() override;
  void OnResume() override { bought = false; }
  void OnExit() override;
  void OnCloseButton() override;
  void OnPayDiamonds();
  void OnWatchVideo();
  // The video's reward.
  void OnVideoReward();
  // Five shots onto the launcher: both slots reloaded when none was left, else added.
  static void AddShots();

  eng::Ref<eng::Label> balanceLabel, priceLabel;
  eng::Ref<eng::GameObject> payButton, videoButton;

 private:
  bool closing_ = false;
};

class LosePanel : public BasePanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/LosePanel";
  static constexpr float kRestartDelay = 1.0f;
  static inline LosePanel* panel = nullptr;
  void Awake() override { panel = this; }
  void OnDestroy() override;
  void InitUI() override;
  void OnExit() override;
  void OnRestartBtn();
  void OnCloseButton() override;

  std::vector<eng::Ref<eng::GameObject>> stars;
  eng::Ref<eng::GameObject> restartBtn;

 private:
  static eng::Routine ShowRestart(LosePanel* self);
  bool closing_ = false;
};

class PausePanel : public BasePanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/QuitUIPanel";
  static inline PausePanel* panel = nullptr;
  bool canAnswer = true;
  bool musicEnabled = true, soundEnabled = true;
  bool leaving = false;
  void Awake() override { panel = this; }
  void OnDestroy() override;
  void InitUI() override;
  void OnExit() override;
  void OnQuitOrRestart();  // quit, or restart when opened by the pause button
  void OnContinue();       // continue
  void ToggleMusic();
  void ToggleSound();
  void RefreshToggles();

  eng::Ref<eng::Image> musicIcon, soundIcon;
};

class BoosterTipPanel : public BasePanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/SkillTipPanel";
  static inline BoosterTipPanel* panel = nullptr;
  // The level whose tip is shown and what runs after it.
  static inline int level = 0;
  static inline std::function<void()> then;
  void Awake() override { panel = this; }
  void OnDestroy() override;
  void InitUI() override;
  void OnExit() override;
  // Grants the tip's booster the first time the tip of `level` closes; true when it granted.
  static bool Reward(int level, bool show);
  // The reward id of a level's tip (4, 5, 6), 0 for other levels.
  static int RewardId(int level);
};

// The win presentation: the backdrops and the result board slide in, the stars land one after
// the other, and 1.5 s after the start the next button shows and the win is recorded.
class WinPresentation : public eng::Component {
 public:
  static inline WinPresentation* action = nullptr;
  static constexpr float kNextButtonDelay = 1.5f;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void BeginPresentation();
  void LowerPlayArea();
  void OnNextButton();
  bool started() const { return started_; }

  eng::Ref<eng::GameObject> backdrop1, backdrop2, backdrop3, resultBoard, starGroup, playArea, launcherGirl;
  eng::Ref<eng::GameObject> starImage1, starImage2, starImage3, ButtonNext, firework1, firework2, firework3;
  eng::Ref<eng::Label> ButtonNextText, scoreLabel, levelCaption, levelNumberLabel, coinsLabel;
  int shownScore = 0;

 private:
  static eng::Routine Present(WinPresentation* self);
  void Star(int k, float d);
  void Bookkeeping();
  bool started_ = false, leaving_ = false;
};

// The challenge's result dialogs: rewards by the stages cleared, then another challenge, the
// shop when the diamonds are short, or the map after the day's two.
class ChallengeResult : public eng::Component {
 public:
  static constexpr int kPrice = 50;
  static constexpr int kPerDay = 2;
  // Stages cleared and the rewards they bring (id, count) for the won or the lost dialog.
  static std::vector<std::pair<int, int>> Rewards(int stages, bool won, eng::Random& random);
  // Challenges started today ("DB_DareCount" + day).
  static int StartedToday();
  void OnEnterButton();
  eng::Ref<eng::GameObject> EnterBtn, priceIcon;
  eng::Ref<eng::Label> buttonText;

 protected:
  void BuildDialog(bool won);
};

class ChallengeWonDialog : public ChallengeResult {
 public:
  static inline ChallengeWonDialog* action = nullptr;
  void Awake() override { action = this; }
  void Start() override { BuildDialog(true); }
  void OnDestroy() override;
};

class ChallengeLostDialog : public ChallengeResult {
 public:
  static inline ChallengeLostDialog* action = nullptr;
  void Awake() override { action = this; }
  void Start() override { BuildDialog(false); }
  void OnDestroy() override;
};

// Opens a challenge result dialog on the scene's panel canvas.
ChallengeResult* OpenChallengeResult(bool won);

}  // namespace hexpop
