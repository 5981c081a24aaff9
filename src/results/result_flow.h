#pragma once
// What happens between the end of play and the way back to the map: the win and fail banners,
// the offer of more shots, the win presentation, the lose dialog, the pause dialog, the booster
// tip of a few first wins and the challenge's two result dialogs.
//
// The play screen calls these through its seams (play_seams.h), which ConnectToResults answers;
// BuildResultFlows (the game scene part "results", after "hud") builds the panel canvas and the
// presentation.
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

class GameContext;

// Registers the panel templates and the preview scenes.
void RegisterResultFlows(eng::Engine& engine);
void RegisterResultPanels();
// "results-win" and "results-lose": a level that goes straight to that screen (pictures).
void RegisterResultPreviews(eng::Engine& engine);
// The part itself: panel canvas and win presentation.
void BuildResultFlows(eng::GameObject* root, GameContext& ctx);
// The play screen's and the shot layer's calls that the result screens answer: the banners, the
// offer, the presentation, the pause, the challenge's dialog, the booster tip (only in an
// edition that has it), whether a dialog is up, and the play area making way at the end.
void ConnectToResults(GameContext& ctx, bool boosterTipEdition);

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
  // What runs when the banner has gone (the board's win drop).
  std::function<void()> whenGone;
  void InitUI() override;
  void OnExit() override;

 private:
  static eng::Routine CloseLater(WinBannerPanel* self);
};

class FailBannerPanel : public BasePanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/TipFailPanel";
  static constexpr float kShowSeconds = 1.0f;
  void InitUI() override;
  void OnExit() override;

 private:
  static eng::Routine CloseLater(FailBannerPanel* self);
};

class MoreShotsPanel : public BasePanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/NowBuyBubbleUIPanel";
  static constexpr int kShots = 5;

  int shotsPrice = 0;
  bool bought = false;

  void InitUI() override;
  void OnUpdate() override;
  void OnResume() override { bought = false; }
  // Stays in view, without presses, under the shop.
  void PauseUnderTop() override;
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

// The goal the lose dialog names: its text id and what was left (elves still trapped, the boss's
// health; -1 when nothing is counted).
struct MissedGoal {
  const char* textId = "";
  int left = -1;
};
MissedGoal MissedGoalNow();

class LosePanel : public BasePanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/LosePanel";
  static constexpr float kRestartDelay = 1.0f;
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
  bool canAnswer = true;
  bool musicEnabled = true, soundEnabled = true;
  bool leaving = false;
  void InitUI() override;
  void OnExit() override;
  void OnQuitOrRestart();  // quit, or restart when opened by the pause button
  void OnContinue();       // continue
  // The back key: as the continue button.
  bool ClosesOnBackKey() const override { return true; }
  void OnCloseButton() override { OnContinue(); }
  void ToggleMusic();
  void ToggleSound();
  void RefreshToggles();

  eng::Ref<eng::Image> musicIcon, soundIcon;
};

class BoosterTipPanel : public BasePanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/SkillTipPanel";
  // The level whose tip is shown and what runs after it.
  int level = 0;
  std::function<void()> then;
  void InitUI() override;
  void OnExit() override;
  // Grants the tip's booster the first time the tip of `level` closes; true when it granted.
  static bool Reward(int level, bool show);
  // The reward id of a level's tip (4, 5, 6), 0 for other levels.
  static int RewardId(int level);
};

// The win presentation: the board and background dim, the result board slides in, the stars
// land one after the other; 1.5 s after the start the win is recorded, and the next button shows
// once the last star has landed.
class WinPresentation : public eng::Component {
 public:
  static constexpr float kNextButtonDelay = 1.5f;
  // Seconds from the start to the next button for a number of stars.
  static float NextButtonDelay(int stars);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void BeginPresentation();
  void LowerPlayArea();
  void OnNextButton();
  bool started() const { return started_; }

  eng::Ref<eng::GameObject> veil, resultBoard, starGroup, playArea, launcherGirl;
  eng::Ref<eng::GameObject> starImage1, starImage2, starImage3, ButtonNext, firework1, firework2, firework3;
  eng::Ref<eng::Label> scoreLabel, levelCaption, levelNumberLabel, coinsLabel, completeLabel;
  int shownScore = 0;

 private:
  static eng::Routine Present(WinPresentation* self);
  void Star(int k, float d);
  void Bookkeeping();
  void ShowNextButton();
  bool started_ = false, leaving_ = false;
};

}  // namespace hexpop
