#include "app/notice_panel.h"

#include "app/app_hooks.h"
#include "platform/ui/ui.h"

namespace hexpop {

NoticeState& Notice() {
  static NoticeState state;
  return state;
}

void ShowNotice(const std::string& text) {
  Notice().text = text;
  UI::Instance().OpenPanel(UIPanelType::NoticePanel);
}

void NoticePanel::InitUI() {
  NoticeState& n = Notice();
  if (!n.text.empty()) {
    shown_ = n.text;
  } else if (Hooks().noticeText) {
    shown_ = Hooks().noticeText(n.iNoticePanelType);
  } else {
    shown_ = "Notice " + std::to_string(n.iNoticePanelType);
  }
  n.text.clear();
  if (eng::GameObject* label = gameObject()->FindChild("bg/NoticeText"))
    if (auto* l = label->GetComponent<eng::Label>()) l->text = shown_;
}

namespace {

eng::Label* AddText(eng::GameObject* parent, const std::string& name, const std::string& text, eng::Vec2 size, float font) {
  auto* go = eng::CreateUiObject(name, parent, size);
  auto* l = go->AddComponent<eng::Label>();
  l->text = text;
  l->font = "English_GROBOLD_SDF";
  l->fontSize = font;
  l->bestFit = true;
  l->raycastTarget = false;
  return l;
}

void BuildNotice(eng::GameObject* root, NoticePanel* panel) {
  auto* bg = eng::CreateUiObject("bg", root, {560, 340});
  auto* img = bg->AddComponent<eng::Image>();
  img->SetSprite("Img/ui/panel_main");
  img->type = eng::Image::Type::Sliced;
  img->border = {144, 144, 144, 144};
  auto* text = AddText(bg, "NoticeText", "", {460, 180}, 34);
  text->color = eng::Color::Hex(0x5A2A00);
  text->gameObject()->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, 30});
  auto* close = eng::CreateUiObject("CloseButton", bg, {200, 84});
  close->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, -110});
  auto* ci = close->AddComponent<eng::Image>();
  ci->SetSprite("Img/ui/btn_green");
  ci->type = eng::Image::Type::Sliced;
  ci->border = {92, 92, 92, 92};
  auto* ok = AddText(close, "Text", "OK", {160, 60}, 34);
  ok->SetOutline(eng::Color::Hex(0x203010), 2);
  panel->BindButton(close, [panel] { panel->OnCloseButton(); });
}

}  // namespace

void RegisterPanelTemplates() {
  RegisterPanelTemplate<NoticePanel>(NoticePanel::kTemplatePath, BuildNotice);
}

}  // namespace hexpop
