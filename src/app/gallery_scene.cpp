#include "app/gallery_scene.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/ui_build.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/ui/ui.h"

namespace hexpop {
namespace {

namespace fs = std::filesystem;
using eng::Color;
using eng::GameObject;
using eng::Vec2;

// "bubble_10" after "bubble_9": names compared with their digit runs as numbers.
bool NaturalLess(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
      size_t ie = i, je = j;
      while (ie < a.size() && std::isdigit(static_cast<unsigned char>(a[ie]))) ++ie;
      while (je < b.size() && std::isdigit(static_cast<unsigned char>(b[je]))) ++je;
      const std::string na = a.substr(i, ie - i), nb = b.substr(j, je - j);
      if (na.size() != nb.size()) return na.size() < nb.size();
      if (na != nb) return na < nb;
      i = ie;
      j = je;
    } else {
      if (a[i] != b[j]) return a[i] < b[j];
      ++i;
      ++j;
    }
  }
  return a.size() - i < b.size() - j;
}

// The pictures of one folder ("Img/bubble") over every asset root, as resource paths.
std::vector<std::string> ListPictures(const std::string& folder) {
  std::set<std::string> stems;
  for (const fs::path& root : eng::Engine::Get().resources().roots()) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root / folder, ec))
      if (entry.is_regular_file() && entry.path().extension() == ".png") stems.insert(entry.path().stem().string());
  }
  std::vector<std::string> out(stems.begin(), stems.end());
  std::sort(out.begin(), out.end(), NaturalLess);
  for (auto& s : out) s = folder + "/" + s;
  return out;
}

std::vector<std::string> ListFolders(const std::string& folder) {
  std::set<std::string> names;
  for (const fs::path& root : eng::Engine::Get().resources().roots()) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root / folder, ec))
      if (entry.is_directory()) names.insert(entry.path().filename().string());
  }
  return {names.begin(), names.end()};
}

eng::Label* AddLabel(GameObject* parent, const std::string& text, Vec2 size, float font_size) {
  return hexpop::AddLabel(parent, "label", text, size, font_size);
}

void SectionTitle(GameObject* list, const std::string& text) {
  auto* l = AddLabel(list, text, {680, 52}, 34);
  l->alignment = eng::TextAlign::MiddleLeft;
  l->SetGradient(Color::Hex(0xFFF6B0), Color::Hex(0xFFB020));
  l->SetOutline(Color::Hex(0x6A3A10), 3);
}

// A wrapping grid of pictures, each in a cell of `cell` canvas px.
void PictureGrid(GameObject* list, const std::vector<std::string>& pictures, float cell) {
  auto* grid = eng::CreateUiObject("grid", list, {680, cell});
  auto* g = grid->AddComponent<eng::GridLayoutGroup>();
  g->cellSize = {cell, cell};
  g->spacing = {4, 4};
  g->fitHeight = true;
  for (const auto& p : pictures) {
    auto* img = eng::CreateUiObject(p, grid, {cell, cell})->AddComponent<eng::Image>();
    img->SetSprite(p);
    img->preserveAspect = true;
    img->raycastTarget = false;
  }
}

void Panels(GameObject* list) {
  auto* row = eng::CreateUiObject("panels", list, {680, 130});
  auto* h = row->AddComponent<eng::HorizontalLayoutGroup>();
  h->spacing = 8;
  for (std::string name : {"panel_main", "panel_inner", "panel_dark", "panel_title", "panel_tip", "panel_item"}) {
    const std::string pic = "Img/ui/" + name;
    auto* go = eng::CreateUiObject(name, row, {106, 130});
    AddSliced(go, pic);
    auto* l = AddLabel(go, name.substr(6), {90, 40}, 20);
    l->SetOutline(Color::Hex(0x303050), 2);
  }
  auto* buttons = eng::CreateUiObject("buttons", list, {680, 70});
  auto* hb = buttons->AddComponent<eng::HorizontalLayoutGroup>();
  hb->spacing = 10;
  const char* kButtons[][2] = {
      {"btn_green", "Play"}, {"btn_orange", "Shop"}, {"btn_blue", "Map"}, {"btn_red", "Quit"}, {"btn_grey", "Later"}};
  for (const auto& b : kButtons) {
    const std::string pic = std::string("Img/ui/") + b[0];
    auto* go = eng::CreateUiObject(b[0], buttons, {128, 64});
    AddSliced(go, pic);
    go->AddComponent<eng::Button>();
    auto* l = AddLabel(go, b[1], {110, 44}, 28);
    l->SetOutline(Color::Hex(0x203010), 2);
  }
}

// One line per language, in the display style the game's titles use.
void Texts(GameObject* list) {
  static const char* const kLines[] = {
      "简体中文：关卡 12 — 救出所有精灵！",
      "English: Level 12 — free every elf!",
      "Français : Niveau 12 — libère tous les elfes !",
      "Deutsch: Level 12 — befreie alle Elfen!",
      "日本語：レベル 12 — 妖精をすべて救おう！",
      "한국어: 레벨 12 — 모든 요정을 구하세요!",
      "Español: Nivel 12 — ¡libera a todos los elfos!",
      "Português: Nível 12 — liberte todos os elfos!",
      "Русский: Уровень 12 — освободи всех эльфов!",
      "ไทย: ด่าน 12 — ช่วยเอลฟ์ทุกตัว!",
      "繁體中文：關卡 12 — 救出所有精靈！",
  };
  int i = 0;
  for (const char* line : kLines) {
    auto* l = AddLabel(list, line, {680, 40}, 28);
    l->alignment = eng::TextAlign::MiddleLeft;
    l->font = "Default";
    if (i % 2 == 0) {
      l->SetGradient(Color::White(), Color::Hex(0xB8E4FF));
      l->SetOutline(Color::Hex(0x1A3C78), 2);
    } else {
      l->color = Color::Hex(0xFFF2C0);
      l->SetOutline(Color::Hex(0x7A3000), 2);
      l->SetShadow(Color(0, 0, 0, 0.4f), {2, -2});
    }
    ++i;
  }
  auto* rich =
      AddLabel(list, "Rich text: <color=#FF5050>red</color>, <b>bold</b>, <size=36>big</size><BR>and a second line.",
               {680, 80}, 26);
  rich->alignment = eng::TextAlign::MiddleLeft;
  rich->SetOutline(Color::Hex(0x202040), 2);
}

void BuildGallery(eng::Scene&) {
  auto* cam = GameObject::Create("Main Camera");
  cam->SetPosition({0, 0, -10});
  cam->AddComponent<eng::Camera>();

  auto* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<eng::Canvas>();

  auto* bg = eng::CreateUiObject("background", canvas)->AddComponent<eng::Image>();
  bg->gameObject()->GetComponent<eng::RectTransform>()->Stretch();
  bg->SetSprite("Img/bg/game_img_1");
  bg->raycastTarget = false;

  auto* title = AddLabel(canvas, "Gallery", {600, 80}, 60);
  auto* title_rt = title->gameObject()->GetComponent<eng::RectTransform>();
  title_rt->SetAnchor({0.5f, 1});
  title_rt->pivot = {0.5f, 1};
  title_rt->SetAnchoredPosition({0, -12});
  title->SetGradient(Color::Hex(0xFFFBD0), Color::Hex(0xFF9C1A));
  title->SetOutline(Color::Hex(0x5A2A00), 4);
  title->SetShadow(Color(0, 0, 0, 0.45f), {3, -4});

  // A dim panel behind the list so every picture and text reads on the bright sky.
  auto* view = eng::CreateUiObject("view", canvas);
  view->GetComponent<eng::RectTransform>()->Stretch(8, 8, 8, 100);
  auto* shade = view->AddComponent<eng::Image>();
  shade->color = Color(0.08f, 0.10f, 0.22f, 0.55f);
  view->AddComponent<eng::RectMask>();
  auto* scroll = view->AddComponent<eng::ScrollView>();

  auto* content = eng::CreateUiObject("content", view, {700, 1000});
  auto* crt = content->GetComponent<eng::RectTransform>();
  crt->SetAnchors({0, 1}, {1, 1});
  crt->pivot = {0.5f, 1};
  crt->sizeDelta = {0, 1000};
  auto* column = content->AddComponent<eng::VerticalLayoutGroup>();
  column->padding = {10, 10, 8, 16};
  column->spacing = 6;
  column->fitHeight = true;
  scroll->content = crt;

  SectionTitle(content, "Bubbles");
  PictureGrid(content, ListPictures("Img/bubble"), 54);
  SectionTitle(content, "Texts");
  Texts(content);
  SectionTitle(content, "Panels and buttons");
  Panels(content);
  SectionTitle(content, "Creatures");
  std::vector<std::string> creatures;
  for (const auto& skel : ListFolders("Img/anim")) {
    auto pics = ListPictures("Img/anim/" + skel);
    // A few poses of each, so the section shows every creature without filling the scene.
    for (size_t i = 0; i < pics.size() && i < 4; ++i) creatures.push_back(pics[i]);
  }
  PictureGrid(content, creatures, 76);
  SectionTitle(content, "Icons");
  PictureGrid(content, ListPictures("Img/icon"), 54);
  SectionTitle(content, "Boosters and HUD");
  auto hud = ListPictures("Img/skillicon");
  for (auto& p : ListPictures("Img/hud")) hud.push_back(p);
  PictureGrid(content, hud, 64);
}

}  // namespace

void RegisterGalleryScene(eng::Engine& engine) { engine.RegisterScene(kGalleryScene, BuildGallery); }

}  // namespace hexpop
