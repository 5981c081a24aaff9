#pragma once
// A short message over the current screen (ShowNotice). Its close button, or a tap anywhere on
// it, closes it.
#include <deque>
#include <functional>
#include <string>

#include "app/panel_stack.h"

namespace hexpop {

// What the next notice says, as it is, and what runs once it has closed; and the notices asked
// for while one was up, shown in turn after it.
struct NoticeState {
  std::string text;
  std::function<void()> then;
  struct Waiting {
    std::string text;
    std::function<void()> then;
  };
  std::deque<Waiting> waiting;
};
NoticeState& Notice();

// Opens a notice with this text (after the one on screen, if any); `then` runs once it has closed.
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
