#pragma once
// The kinds of panel of the panel stack, their names as the panel-type table spells them, and
// how each one comes on screen.
#include <optional>
#include <string>
#include <string_view>

namespace hexpop {

enum class UIPanelType : int {
  NONE = 0,
  PrePlay,
  Language,
  Terms,
  HowToPlay,
  Settings,
  MapOverview,
  ConfirmPurchase,
  Shop,
  BuyBooster,
  WinPanel,
  WinBanner,
  Lose,
  FailBanner,
  Play2,
  Play3,
  BuyLives,
  SaleAdUI,
  SaleAd2UI,
  SaleAd3UI,
  BoosterTip,
  Gift24Hours,
  SevenDayRewards,
  SignInCalendar,
  PrizeWheel,
  BoosterBag,
  RedeemCode,
  BuyLivesChinaUI,
  StarRewards,
  BuyPlayBooster,
  PauseDialog,
  BuyPreLevelBooster,
  BuyBucketCharge,
  MoreShots,
  GardenHelp,
  ReadyGoUI,
  PayMaskPanel,
  RateUsUI,
  VarnoAdShowPanel,
  NewTask1UI,
  StartTipPanel,
  NoticePanel,
  GooglePlay2Panel,
  VideoRewardPanel,
  ExitUI,
  GooglePlay3Panel,
  SevenDaySignIn,
  GuideMinPanel,
  GuideMaxPanel,
  TestPaySheet,  // the sandbox store's purchase sheet (desktop only)
};
constexpr int kPanelTypeCount = 50;

// SlideIn slides in from above and out downward; STATIC shows at the canvas origin; AsPlaced shows
// where its template put it.
enum class PanelEntrance : int { SlideIn = 0, AtOrigin = 1, AsPlaced = 2 };

const char* PanelTypeName(UIPanelType t);
std::optional<UIPanelType> ParsePanelType(std::string_view name);
// The class name of a type's panel ("TipWin" -> "TipWinPanel", "WinPanel" -> "WinPanel").
std::string PanelTemplateName(UIPanelType t);
// How a type's panel comes on screen.
PanelEntrance EntranceOf(UIPanelType t);

}  // namespace hexpop
