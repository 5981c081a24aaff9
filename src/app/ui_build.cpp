#include "app/ui_build.h"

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

}  // namespace panel_parts

}  // namespace hexpop
