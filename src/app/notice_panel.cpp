#include "app/notice_panel.h"

#include "app/app_store.h"
#include "app/exit_confirm.h"
#include "app/ui_build.h"
#include "data/data_manager.h"
#include "locale_audio/texts.h"
#include "platform/ui/ui.h"

namespace hexpop {

NoticeState& Notice() {
  static NoticeState state;
  return state;
}

void ShowNotice(const std::string& text, std::function<void()> then) {
  // The stack opens a type once, so a notice asked for while one is up waits for it to go:
  // never lost, never shown over the other's follow-up.
  if (UI::Instance().LivePanel(UIPanelType::NoticePanel)) {
    Notice().waiting.push_back({text, std::move(then)});
    return;
  }
  Notice().text = text;
  Notice().then = std::move(then);
  UI::Instance().OpenPanel(UIPanelType::NoticePanel);
}

void ShowNumberedNotice(int number, std::function<void()> then) {
  ShowNotice(LocalisedText("NoticeText" + std::to_string(number)), std::move(then));
}

void NoticePanel::InitUI() {
  NoticeState& n = Notice();
  shown_ = n.text;
  then_ = std::move(n.then);
  n.text.clear();
  n.then = nullptr;
  if (eng::GameObject* label = gameObject()->FindChild("bg/NoticeText"))
    if (auto* l = label->GetComponent<eng::Label>()) l->text = shown_;
  // A scene opened before start-up has no text table yet: the built-in "OK" stays.
  if (!DataManager::Instance().loaded()) return;
  if (eng::GameObject* title = gameObject()->FindChild("bg/Title"))
    if (auto* l = title->GetComponent<eng::Label>()) SetLanguageFont(*l, "NoticeText1");
  if (eng::GameObject* ok = gameObject()->FindChild("bg/CloseButton/Text"))
    if (auto* l = ok->GetComponent<eng::Label>()) SetLanguageFont(*l, "NoticeText2");
}

void NoticePanel::OnExit() {
  if (auto then = std::move(then_)) then();
  std::deque<NoticeState::Waiting>& waiting = Notice().waiting;
  if (waiting.empty() || !UI::Exists()) return;
  NoticeState::Waiting next = std::move(waiting.front());
  waiting.pop_front();
  ShowNotice(next.text, std::move(next.then));
}

namespace {

void BuildNotice(eng::GameObject* root, NoticePanel* panel) {
  auto* bg = eng::CreateUiObject("bg", root, {580, 460});
  AddSliced(bg, "Img/ui/panel_main");
  auto* title = AddLabel(bg, "Title", "", {460, 54}, 40, {0, 180});
  title->color = eng::Color::Hex(0x5A2A00);
  // Room for the longest messages (the save problems) in every language; a longer one shrinks.
  auto* text = AddLabel(bg, "NoticeText", "", {500, 230}, 32, {0, 35});
  text->color = eng::Color::Hex(0x5A2A00);
  text->bestFit = true;
  text->minFontSize = 22;
  auto* close = eng::CreateUiObject("CloseButton", bg, {200, 84});
  close->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, -140});
  AddSliced(close, "Img/ui/btn_green");
  auto* ok = AddLabel(close, "Text", "OK", {160, 60}, 34);
  ok->SetOutline(eng::Color::Hex(0x203010), 2);
  panel->BindButton(close, [panel] { panel->OnCloseButton(); });
}

}  // namespace

void RegisterPanelTemplates() {
  RegisterPanelTemplate<NoticePanel>(NoticePanel::kTemplatePath, BuildNotice);
  RegisterExitConfirm();
}

}  // namespace hexpop
