#include "app/ui_build.h"

#include "app/panel_stack.h"
#include "locale_audio/texts.h"

namespace hexpop {

eng::Label* AddLabel(eng::GameObject* parent, const std::string& name, const std::string& text, eng::Vec2 size,
                     float font_size, eng::Vec2 at) {
  auto* go = eng::CreateUiObject(name, parent, size);
  go->GetComponent<eng::RectTransform>()->SetAnchoredPosition(at);
  auto* l = go->AddComponent<eng::Label>();
  l->text = text;
  l->font = "English_GROBOLD_SDF";
  l->fontSize = font_size;
  l->bestFit = true;
  l->raycastTarget = false;
  return l;
}

eng::Image* AddImage(eng::GameObject* parent, const std::string& name, const std::string& sprite, eng::Vec2 size,
                     eng::Vec2 at) {
  auto* go = eng::CreateUiObject(name, parent, size);
  go->GetComponent<eng::RectTransform>()->SetAnchoredPosition(at);
  auto* img = go->AddComponent<eng::Image>();
  img->SetSprite(sprite);
  return img;
}

eng::Image* AddSliced(eng::GameObject* go, const std::string& picture) {
  auto* img = go->AddComponent<eng::Image>();
  img->SetSprite(picture);
  img->type = eng::Image::Type::Sliced;
  return img;
}

namespace panel_parts {

std::string CountText(int count) {
  // Built in place: GCC 12 warns falsely (-Wrestrict) on "x" + std::to_string(n) once inlined.
  std::string text = std::to_string(count);
  text.insert(text.begin(), 'x');
  return text;
}

eng::Label* Text(eng::GameObject* parent, const std::string& name, const std::string& text, eng::Vec2 size, float font,
                 eng::Vec2 at, eng::Color color) {
  eng::Label* l = AddLabel(parent, name, text, size, font, at);
  l->wrap = false;
  l->color = color;
  return l;
}

eng::Label* WhiteText(eng::GameObject* parent, const std::string& name, const std::string& text, eng::Vec2 size,
                      float font, eng::Vec2 at) {
  eng::Label* l = Text(parent, name, text, size, font, at, eng::Color::White());
  l->SetOutline(eng::Color::Hex(0x1A2A48), 3);
  return l;
}

eng::Image* Sliced(eng::GameObject* parent, const std::string& name, const std::string& sprite, eng::Vec2 size,
                   eng::Vec2 at, float border) {
  eng::Image* i = AddImage(parent, name, sprite, size, at);
  i->type = eng::Image::Type::Sliced;
  i->border = {border, border, border, border};
  return i;
}

eng::Image* Picture(eng::GameObject* parent, const std::string& name, const std::string& sprite, eng::Vec2 size,
                    eng::Vec2 at) {
  eng::Image* i = AddImage(parent, name, sprite, size, at);
  i->raycastTarget = false;
  return i;
}

eng::GameObject* PanelFrame(eng::GameObject* root, BasePanel* panel, eng::Vec2 size, const char* titleKey) {
  eng::Image* bg = Sliced(root, "bg", "Img/ui/panel_main", size, {0, 0}, 72);
  // The ribbon spans the frame: titles are long in several languages.
  eng::Image* ribbon =
      Sliced(bg->gameObject(), "Title", "Img/ui/panel_title", {size.x - 100, 96}, {0, size.y / 2 - 8}, 40);
  ribbon->raycastTarget = false;
  eng::Label* t = Text(ribbon->gameObject(), "TitleText", "", {size.x - 180, 56}, 40, {0, 6}, eng::Color::White());
  t->SetOutline(eng::Color::Hex(0x7A1040), 3);
  if (titleKey) SetLanguageFont(*t, titleKey, {}, true);
  eng::Image* close =
      AddImage(bg->gameObject(), "CloseButton", "Img/icon/btn_close", {84, 84}, {size.x / 2 - 30, size.y / 2 - 30});
  panel->BindButton(close->gameObject(), [panel] { panel->OnCloseButton(); });
  return bg->gameObject();
}

}  // namespace panel_parts

}  // namespace hexpop
