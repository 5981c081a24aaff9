#include "app/notice_panel.h"

#include "app/app_store.h"
#include "app/exit_confirm.h"
#include "app/ui_build.h"
#include "platform/ui/ui.h"

namespace hexpop {

NoticeState& Notice() {
  static NoticeState state;
  return state;
}

void ShowNotice(const std::string& text, std::function<void()> then) {
  Notice().text = text;
  Notice().then = std::move(then);
  UI::Instance().OpenPanel(UIPanelType::NoticePanel);
}

void NoticePanel::InitUI() {
  NoticeState& n = Notice();
  shown_ = n.text;
  then_ = std::move(n.then);
  n.text.clear();
  n.then = nullptr;
  if (eng::GameObject* label = gameObject()->FindChild("bg/NoticeText"))
    if (auto* l = label->GetComponent<eng::Label>()) l->text = shown_;
}

void NoticePanel::OnExit() {
  if (auto then = std::move(then_)) then();
}

namespace {

void BuildNotice(eng::GameObject* root, NoticePanel* panel) {
  auto* bg = eng::CreateUiObject("bg", root, {580, 400});
  AddSliced(bg, "Img/ui/panel_main");
  auto* text = AddLabel(bg, "NoticeText", "", {470, 190}, 34);
  text->color = eng::Color::Hex(0x5A2A00);
  text->gameObject()->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, 40});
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
