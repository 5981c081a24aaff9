#pragma once
// The lives shop ("BuyLivesChinaUI"): a refill to five for 150 diamonds (hidden at five or
// more), the "ChinaBuyLive" offers (lives for diamonds), the paid products "Fivelives" and
// "TwoHourUnlimitedLives" when the platform sells them, and a life for a video. Too few
// diamonds open the shop's diamond tab on top.
#include <string>
#include <vector>

#include "app/panel_stack.h"
#include "locale_audio/texts.h"
#include "platform/object.h"

namespace eng {
class Label;
}  // namespace eng

namespace hexpop {

// The lives shop; with full lives (or unlimited ones) a notice says so instead.
void OpenLivesShop();
void RegisterLivesShop();

enum class LivesBuy { Bought, TooFewDiamonds, NothingToBuy };
// The refill: 5 - lives lives for 150 diamonds.
LivesBuy BuyRefill();
// The "ChinaBuyLive" row: "ilove" lives for "iGold" diamonds (a broken row buys nothing).
LivesBuy BuyLivesOffer(const std::string& row);

class LivesShopPanel : public BasePanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/BuyLivesChinaUIPanel";
  void InitUI() override;
  void OnResume() override { Refresh(); }
  void OnUpdate() override;
  // In the game scene (after a loss) the shop leads on: another try, or the map without lives.
  void OnExit() override;
  void Refresh();
  // What a buy led to: a refresh, or the diamond tab on top.
  void After(LivesBuy result);

  eng::Ref<eng::Label> livesLabel, timeLabel, diamondsLabel;
  eng::Ref<eng::GameObject> refillButton, videoButton, offerList;
  std::vector<eng::Ref<eng::GameObject>> paidButtons;

 private:
  float sinceTick_ = 0;
  LanguageRefresh languageRefresh_;
};

}  // namespace hexpop
