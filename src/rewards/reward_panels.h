#pragma once
// The panels of the daily rewards on the panel stack: the seven-day sign-in ("Qiandao7Panel"),
// the calendar ("SignRewardUI"), the seven-day login tree ("SignReward7UI"), the prize wheel
// ("LotteryUI") and the first-week task board ("NewTask1UI"). The rules live in sign_in.h,
// prize_wheel.h and task_board.h; the panels show them and forward the presses.
#include <vector>

#include "app/panel_stack.h"
#include "platform/object.h"
#include "platform/tween.h"
#include "rewards/prize_wheel.h"
#include "rewards/reward_day.h"

namespace eng {
class Image;
class Label;
}  // namespace eng

namespace hexpop {

void RegisterRewardPanels();

// Shows granted rewards together over the screen.
void ShowRewards(const RewardList& rewards);

class SevenDaySignInPanel : public StayingPanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/Qiandao7Panel";
  static constexpr float kCloseSeconds = 3.0f;
  void InitUI() override { Refresh(); }
  void ResumeOnTop() override {}
  void OnExit() override;
  // The claim button; ignored while a claim is closing the panel.
  void OnClaim();
  void Refresh();

  eng::Ref<eng::GameObject> tiles[7], takenMarks[7];
  eng::Ref<eng::GameObject> claimButton;
  bool claiming = false;
};

class SignInCalendarPanel : public BasePanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/SignRewardUIPanel";
  static constexpr float kCloseSeconds = 1.8f;
  void InitUI() override;
  void OnClaim();
  void Refresh();

  eng::Ref<eng::GameObject> page, claimButton;
  eng::Ref<eng::Label> dayLabel;
  int shownPageDay = 0;
  bool claiming = false;
};

class LoginTreePanel : public BasePanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/SignReward7UIPanel";
  void InitUI() override;
  void OnClaim();
  void Refresh();

  eng::Ref<eng::GameObject> boxes[7], claimButton;
};

class PrizeWheelPanel : public BasePanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/LotteryUIPanel";
  static constexpr float kTurnSeconds = 2.5f;
  void InitUI() override;
  // The spin button: pays, draws and turns the wheel onto the slot; the prize shows at the stop.
  void OnSpin();
  void OnReshuffle();
  // The wheel stopped: the prize pop-up, the won mark, the next price.
  void Over();
  void Refresh();
  bool spinning() const { return spinning_; }

  eng::Ref<eng::GameObject> wheel, spinButton, reshuffleButton;
  eng::Ref<eng::GameObject> slotIcons[kWheelSlots], wonMarks[kWheelSlots];
  eng::Ref<eng::Label> priceLabel, ticketLabel;
  WheelSpin lastSpin;

 private:
  bool spinning_ = false;
  eng::Tween turn_;
};

class TaskBoardPanel : public BasePanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/NewTask1UIPanel";
  void InitUI() override;
  void OnUpdate() override;
  // Shows day d (nothing for a locked day).
  void GoTaskFor(int day);
  void OnClaim(int which);

  eng::Ref<eng::GameObject> tabs[7], lockMasks[7], rows[2], claimButtons[2], board, emptyNote;
  eng::Ref<eng::Label> dayLabel, timeLabel, remarks[2], progressTexts[2];
  eng::Ref<eng::Image> progressFills[2];
  int unlockedDays = 0;
  int shownDay = 0;

 private:
  float clockTimer_ = 0;
};

}  // namespace hexpop
