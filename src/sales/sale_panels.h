#pragma once
// The sale panels on the panel stack: the gift pack or the free login gift ("SaleAdUI"), the
// special packs ("SaleAd2UI"), the daily sale pack ("SaleAd3UI") and the 24-hour gift
// ("Reward24UI"). The rules live in sale_offers.h; paid packs go through the host's store and
// their buy buttons are hidden when this platform sells nothing.
#include <functional>
#include <string>

#include "app/panel_stack.h"
#include "platform/object.h"
#include "sales/sale_offers.h"

namespace eng {
class Label;
}

namespace hexpop {

void RegisterSalePanels();

// What closing the gift-pack panel resumes when the pre-play panel opened it instead of
// starting the level; the map sets it, as the level start is the map's.
void SetSaleLevelStart(std::function<void()> start);

// The 24-hour gift's countdown under the map's top bar: the time left (hh:mm), then "claim" once it can
// be taken; a tap opens the gift unless `blocked` says the map takes no input now. It goes once
// the gift is taken.
class DayGiftCountdown : public eng::Component {
 public:
  void Update() override;
  void Refresh();

  eng::Ref<eng::Label> label;

 private:
  float timer_ = 1;
};
eng::GameObject* AddDayGiftCountdown(eng::GameObject* canvas, std::function<bool()> blocked);

class GiftPackPanel : public BasePanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/SaleAdUIPanel";
  void InitUI() override;
  void OnPayBtn();
  void OnExit() override;
  // Closes once the pack was bought.
  void OnUpdate() override;

  std::string key;
  int boughtAtOpen = 0;
  eng::Ref<eng::GameObject> picture, buyButton;
};

class SpecialPackPanel : public BasePanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/SaleAd2UIPanel";
  void InitUI() override;
  void OnPayBtn();
  // Closes once the pack was bought.
  void OnUpdate() override;

  std::string key;
  int boughtAtOpen = 0;
  eng::Ref<eng::GameObject> goods, buyButton;
  eng::Ref<eng::Label> nameLabel;
};

class DailySalePanel : public BasePanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/SaleAd3UIPanel";
  void InitUI() override;
  void OnUpdate() override;
  void OnPayBtn();

  DailySalePack pack;
  eng::Ref<eng::GameObject> items[3], buyButton;
  eng::Ref<eng::Label> priceLabel, goldLabel, timeLabel;

 private:
  float clockTimer_ = 0;
};

class DayGiftPanel : public BasePanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/Reward24UIPanel";
  void InitUI() override { Refresh(); }
  void OnUpdate() override;
  // The claim button (OnlingquButton): only while claiming is on.
  void OnClaim();
  void Refresh();
  bool claimable() const { return claimable_; }

  eng::Ref<eng::GameObject> claimButton;
  eng::Ref<eng::Label> timeLabel;

 private:
  bool claimable_ = false;
  float clockTimer_ = 0;
};

}  // namespace hexpop
