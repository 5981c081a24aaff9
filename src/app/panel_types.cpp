#include "app/panel_types.h"

namespace hexpop {
namespace {
constexpr const char* kNames[kPanelTypeCount] = {
    "NONE",
    "Play",
    "yuyanPanel",
    "zhencePanel",
    "wanfaPanel",
    "set1Panel",
    "maplistPanel",
    "okbuyPanel",
    "ChinaShop",
    "BuyDaoju",
    "WinPanel",
    "TipWin",
    "Lose",
    "TipFail",
    "Play2",
    "Play3",
    "BuyLives",
    "SaleAdUI",
    "SaleAd2UI",
    "SaleAd3UI",
    "SkillTip",
    "Reward24UI",
    "SignReward7UI",
    "SignRewardUI",
    "LotteryUI",
    "PackSkillIconUI",
    "cdkeyUI",
    "BuyLivesChinaUI",
    "MapRewardUI",
    "BuySkillUIChina",
    "QuitUI",
    "BuySkillUI",
    "BuyGangUI",
    "NowBuyBubbleUI",
    "HuaHelp",
    "ReadyGoUI",
    "PayMaskPanel",
    "RateUsUI",
    "VarnoAdShowPanel",
    "NewTask1UI",
    "StartTipPanel",
    "NoticePanel",
    "GooglePlay2Panel",
    "VideoRewardPanel",
    "ExitUI",
    "GooglePlay3Panel",
    "Qiandao7Panel",
    "GuideMinPanel",
    "GuideMaxPanel",
    "TestPaySheet",
};
}  // namespace

const char* PanelTypeName(UIPanelType t) {
  const int i = static_cast<int>(t);
  return i >= 0 && i < kPanelTypeCount ? kNames[i] : "?";
}

std::optional<UIPanelType> ParsePanelType(std::string_view name) {
  for (int i = 0; i < kPanelTypeCount; ++i)
    if (name == kNames[i]) return static_cast<UIPanelType>(i);
  return std::nullopt;
}

std::string PanelTemplateName(UIPanelType t) {
  switch (t) {
    case UIPanelType::RateUsUI: return "RateUsPanel";
    case UIPanelType::GardenHelp: return "HuaHelpUIPanel";
    case UIPanelType::GuideMinPanel: return "GuideMinUIPanel";
    case UIPanelType::GuideMaxPanel: return "GuideMaxUIPanel";
    default: break;
  }
  std::string n = PanelTypeName(t);
  constexpr std::string_view kSuffix = "Panel";
  if (n.size() >= kSuffix.size() && n.compare(n.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0)
    n.resize(n.size() - kSuffix.size());
  return n + "Panel";
}

PanelEntrance EntranceOf(UIPanelType t) {
  switch (t) {
    case UIPanelType::Shop:
    case UIPanelType::PayMaskPanel:
    case UIPanelType::SignInCalendar: return PanelEntrance::AtOrigin;
    case UIPanelType::SevenDayRewards: return PanelEntrance::AsPlaced;
    default: return PanelEntrance::SlideIn;
  }
}

}  // namespace hexpop
