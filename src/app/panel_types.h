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
  yuyanPanel,
  zhencePanel,
  wanfaPanel,
  set1Panel,
  maplistPanel,
  okbuyPanel,
  ChinaShop,
  BuyDaoju,
  WinPanel,
  TipWin,
  Lose,
  TipFail,
  Play2,
  Play3,
  BuyLives,
  SaleAdUI,
  SaleAd2UI,
  SaleAd3UI,
  SkillTip,
  Reward24UI,
  SignReward7UI,
  SignRewardUI,
  LotteryUI,
  PackSkillIconUI,
  cdkeyUI,
  BuyLivesChinaUI,
  MapRewardUI,
  BuySkillUIChina,
  QuitUI,
  BuySkillUI,
  BuyGangUI,
  NowBuyBubbleUI,
  HuaHelp,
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
  Qiandao7Panel,
  GuideMinPanel,
  GuideMaxPanel,
};
constexpr int kPanelTypeCount = 49;

// POP slides in from above and out downward; STATIC shows at the canvas origin; DOWN shows
// where its template put it.
enum class UIType : int { POP = 0, AtOrigin = 1, DOWN = 2 };

const char* PanelTypeName(UIPanelType t);
std::optional<UIPanelType> ParsePanelType(std::string_view name);
// The class name of a type's panel ("TipWin" -> "TipWinPanel", "WinPanel" -> "WinPanel").
std::string PanelClassName(UIPanelType t);
// How a type's panel comes on screen.
UIType PanelKind(UIPanelType t);

}  // namespace hexpop
