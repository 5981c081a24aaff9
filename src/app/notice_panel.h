#pragma once
// A short message over the current screen (ShowNotice). Its close button, or a tap anywhere on
// it, closes it.
#include <functional>
#include <string>

#include "app/panel_stack.h"

namespace hexpop {

// What the next notice says, as it is, and what runs once it has closed.
struct NoticeState {
  std::string text;
  std::function<void()> then;
};
NoticeState& Notice();

// Opens a notice with this text; `then` runs once it has closed.
void ShowNotice(const std::string& text, std::function<void()> then = nullptr);
// Opens the numbered message "NoticeText<number>" in the player's language.
void ShowNumberedNotice(int number, std::function<void()> then = nullptr);

class NoticePanel : public BasePanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/NoticePanel";
  void InitUI() override;
  void OnExit() override;
  const std::string& shownText() const { return shown_; }

 private:
  std::string shown_;
  std::function<void()> then_;
};

}  // namespace hexpop
