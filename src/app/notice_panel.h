#pragma once
// A short message over the current screen (ShowNotice). Its close button, or a tap anywhere on
// it, closes it.
#include <string>

#include "app/panel_stack.h"

namespace hexpop {

// What the next notice says, as it is.
struct NoticeState {
  std::string text;
};
NoticeState& Notice();

// Opens a notice with this text.
void ShowNotice(const std::string& text);

class NoticePanel : public BasePanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/NoticePanel";
  void InitUI() override;
  const std::string& shownText() const { return shown_; }

 private:
  std::string shown_;
};

}  // namespace hexpop
