#pragma once
// The sandbox store's sheet: what a phone store shows over the game when a purchase starts, drawn
// in the game's look. It names the product and its price, says no money is taken, and answers
// through the same callbacks a phone store sends (Buy: success, Cancel, Fail).
#include <deque>
#include <string>

#include "app/panel_stack.h"
#include "platform/host.h"

namespace hexpop {

class TestPaySheet : public BasePanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/TestPaySheetPanel";
  void InitUI() override;

  // The buttons.
  void Answer(eng::DesktopHost::PayOutcome outcome);

  const eng::DesktopHost::PayRequest& request() const { return request_; }
  const std::string& priceText() const { return price_; }

 private:
  eng::DesktopHost::PayRequest request_;
  std::string price_;
  bool answered_ = false;
};

// The purchases waiting for the sheet, oldest first (one sheet at a time).
std::deque<eng::DesktopHost::PayRequest>& PendingTestPayments();

// Makes the sandbox host show the sheet for every purchase.
void InstallTestPaySheet(eng::DesktopHost& host);
void RegisterTestPaySheet();

}  // namespace hexpop
