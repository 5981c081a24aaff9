#pragma once
// The map's column of side buttons and the rules behind each: which buttons show, which carry a
// red dot, what a tap opens. Two small panels only these buttons open live here as well: the
// free-video ladder ("VideoRewardPanel") and the booster bag ("PackSkillIconUI"). The online-time
// gift lives on its own button: four gifts a calendar day, by minutes played, each counted from
// the claim before it.
//
// Every rule reads the store when asked, so the column rebuilt with the map screen (and
// refreshed every second) drops a feature the player has used up.
#include <functional>
#include <string>
#include <vector>

#include "app/panel_stack.h"
#include "app/panel_types.h"
#include "platform/object.h"

namespace eng {
class Image;
class Label;
}  // namespace eng

namespace hexpop {

class MapContext;

// ---------------------------------------------------------------- rules

// What a gift-pack offer sells: the sale panel to open and the product key it sells.
struct SaleOffer {
  UIPanelType panel = UIPanelType::SaleAdUI;
  std::string key;
};
// The offer of stored code `code` ("DB_NextLb1"): codes below 9 sell "Bubble_LB" + code (code 0
// sells "Bubble_LB3") on "SaleAdUI"; 9..13 sell the special packs on "SaleAd2UI"; any other code
// keeps `previousKey` on "SaleAd2UI".
SaleOffer GiftPackOffer(int code, const std::string& previousKey);
// Sets the sale key and opens the sale panel of the map's gift-pack button.
void OpenGiftPackOffer();
// The novice pack: the 24-hour gift until it is taken, then "Bubble_LB6", then "Bubble_LB3".
SaleOffer NovicePackOffer();
// The one-price pack: "Bubble_LB5" until it or the novice pack was bought, then "Bubble_LB8".
SaleOffer OnePricePackOffer();

// The seven-day sign-in button stays until its seventh day is taken; its dot shows while today's
// day is not taken.
bool SevenDayButtonShown();
bool SevenDayButtonDot();
// The 24-hour gift button goes once the gift is taken; its dot shows once it can be taken.
bool Gift24ButtonShown();
bool Gift24ButtonDot();
// The free-video ladder's caption: its name, or the wait for the next video as "mm:ss".
std::string FreeVideoCaption();
int FreeVideoSecondsLeft();
// The one-price pack's button is gone after the novice pack on the channels that sell it once.
bool OnePricePackShown();
// The gift-pack button goes once "Bubble_LB3" was bought; the pack buttons only where the store
// sells.
bool GiftPackShown();

// The online-time gift of today.
struct OnlineGift {
  int rung = 0;           // 1..4; 0 when all four are taken today
  int minutes = 0;        // minutes played since the last claim (or today's start)
  int threshold = 0;      // minutes the rung needs
  bool ready = false;     // claimable now
  std::string countdown;  // "mm:ss" to the rung, empty when ready
};
inline constexpr int kOnlineGiftRungs = 4;
inline constexpr int kOnlineGiftMinutes[kOnlineGiftRungs] = {1, 5, 30, 60};
struct OnlineGiftGoods {
  int rewardId = 0;
  int count = 0;
};
// What each rung grants: coins, a booster, diamonds, then an hour of unlimited lives.
inline constexpr OnlineGiftGoods kOnlineGiftGoods[kOnlineGiftRungs] = {{2, 100}, {4, 1}, {3, 5}, {10, 1}};
OnlineGift OnlineGiftNow();
// Claims the current rung when it is ready: its goods, its mark, and the minutes counted again
// from now, in one store transaction. False (nothing changes) when no rung is ready.
bool ClaimOnlineGift();

// The booster kinds the player owns (a count or a live timed grant), in kind order.
std::vector<int> OwnedBoosterKinds();

// ---------------------------------------------------------------- the column

// The column: each button with its rule for showing, its red dot and its caption, asked every
// second. Taps that open a feature's panel are ignored while the avatar walks.
class SideButtons : public eng::Component {
 public:
  struct Entry {
    eng::Ref<eng::GameObject> button, dot;
    eng::Ref<eng::Label> caption;
    std::function<bool()> shown, dotShown;
    std::function<std::string()> captionText;
  };
  void Update() override;
  // Shows, hides and places the buttons and their dots by the rules now.
  void Refresh();
  eng::GameObject* Find(const std::string& name) const;
  // The drawer: the column folds away behind one button so the level path stays free; it opens
  // on a tap of that button and folds again at the next tap anywhere else.
  void ToggleDrawer();
  void SetDrawer(bool open);
  bool drawerOpen() const;
  // Thirty seconds without a tap while the free video is on offer: the drawer's button pulses
  // to point the player at it, until the next tap.
  static constexpr float kAdvertPromptSeconds = 30;
  bool advertPrompting() const { return prompting_; }

  std::vector<Entry> entries;
  eng::Ref<eng::GameObject> column, toggle, toggleDot, onlineGlow;
  eng::Ref<eng::Label> onlineLabel;

 private:
  float timer_ = 0;
  bool pressedOutside_ = false;
  float idle_ = 0;
  bool prompting_ = false;
};

// Builds the column on the map's canvas.
void AddSideButtons(eng::GameObject* canvas, MapContext* map);

// ---------------------------------------------------------------- the panels

class VideoRewardPanel : public BasePanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/VideoRewardPanel";
  void InitUI() override;
  void OnUpdate() override;
  // The watch button: a video when one is free and loaded, else the notice that none is.
  void OnConfirm();
  void Refresh();

  eng::Ref<eng::GameObject> entries[9], watchButton;
  eng::Ref<eng::Label> watchText;

 private:
  float timer_ = 0;
};

class BoosterBagPanel : public BasePanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/PackSkillIconUIPanel";
  void InitUI() override;
  // Shows the description of kind `kind` and hides the others.
  void ShowSkill(int kind);

  eng::Ref<eng::GameObject> list, emptyNote;
  std::vector<std::pair<int, eng::Ref<eng::GameObject>>> descriptions;
};

void RegisterSidePanels();

}  // namespace hexpop
