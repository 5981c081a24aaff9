#include "app/notice_panel.h"

#include "app/app_store.h"
#include "app/exit_confirm.h"
#include "app/ui_build.h"
#include "data/data_manager.h"
#include "locale_audio/texts.h"
#include "platform/log.h"
#include "platform/ui/ui.h"

namespace hexpop {

NoticeState& Notice() {
  static NoticeState state;
  return state;
}

void ShowNotice(const std::string& text, std::function<void()> then) {
  Notice().text = text;
  Notice().then = std::move(then);
  // A notice already on top is not opened again by the stack: it takes the new message in place,
  // or the message would be lost and its follow-up run by whichever notice opens next.
  if (auto* open = dynamic_cast<NoticePanel*>(UI::Instance().TopPanel())) {
    eng::Log::Info("notice \"" + open->shownText() + "\" replaced by \"" + text + "\"");
    open->InitUI();
    return;
  }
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
}

namespace {

void BuildNotice(eng::GameObject* root, NoticePanel* panel) {
  auto* bg = eng::CreateUiObject("bg", root, {580, 400});
  AddSliced(bg, "Img/ui/panel_main");
  auto* title = AddLabel(bg, "Title", "", {460, 54}, 40, {0, 150});
  title->color = eng::Color::Hex(0x5A2A00);
  auto* text = AddLabel(bg, "NoticeText", "", {480, 160}, 32, {0, 30});
  text->color = eng::Color::Hex(0x5A2A00);
  auto* close = eng::CreateUiObject("CloseButton", bg, {200, 84});
  close->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, -105});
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
