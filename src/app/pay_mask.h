#pragma once
// The pay mask ("PayMaskPanel"): while a purchase is being asked of the host, a light veil over
// the screen takes every press, so nothing else can be bought or closed meanwhile, and a small
// waiting sign says the game has not frozen. The panel under it stays in view.
//
// It closes itself after kLongestSeconds of real time or once the purchase's answer arrives,
// whichever comes first, but only while it is the top panel: the store's own sheet may open on
// top of it, and UI::ClosePanel closes the top, so a mask that is due under another panel waits
// until it is the top again.
#include "app/panel_stack.h"

namespace hexpop {

class PayMask : public StayingPanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/PayMaskPanel";
  static constexpr double kLongestSeconds = 1.0;

  void EnterOnTop(UIPanelType type) override;
  void OnUpdate() override;

  // Starts the wait again (a new purchase asked while the mask is up).
  void Restart();
  // The purchase's answer arrived: close now when on top, else as soon as it is.
  void AnswerArrived();
  // Whether the mask should go: answered, or up for kLongestSeconds.
  bool due() const;

 private:
  void CloseIfOnTop();
  double openedAt_ = 0;
  bool answered_ = false;
};

// Opens the mask over whatever is up (nothing when the scene has no panel canvas).
void ShowPayMask();
// The purchase's answer arrived (success, failure or cancel).
void ClosePayMask();
void RegisterPayMask();

}  // namespace hexpop
