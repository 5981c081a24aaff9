#include "app/level_load_error.h"

#include "app/button_press.h"
#include "app/scene_flow.h"
#include "app/ui_build.h"
#include "locale_audio/texts.h"
#include "platform/log.h"
#include "platform/ui/ui.h"

namespace hexpop {

namespace {
std::string Shortened(const std::string& error) {
  std::string line = error.substr(0, error.find('\n'));
  if (line.size() <= kShownErrorLength) return line;
  // Cut on a character boundary: the detail may hold any text of the document.
  size_t cut = kShownErrorLength;
  while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
  return line.substr(0, cut) + "…";
}
}  // namespace

void ShowLevelLoadError(eng::GameObject* root, int level, const std::string& error) {
  auto* canvasObj = eng::GameObject::Create(kLevelLoadErrorName, root);
  canvasObj->AddComponent<eng::Canvas>()->sortingOrder = 50;
  auto* plate = eng::CreateUiObject("plate", canvasObj, {600, 520});
  AddSliced(plate, "Img/ui/panel_main");
  auto* title = AddLabel(plate, "Title", "", {520, 120}, 40, {0, 150});
  title->color = eng::Color::Hex(0x5A2A00);
  SetLanguageFont(*title, "LevelLoadFailed", std::to_string(level));
  auto* detail = AddLabel(plate, "Detail", Shortened(error), {520, 150}, 22, {0, 10});
  detail->color = eng::Color::Hex(0x7A4A20);
  detail->richText = false;
  detail->font = "Default";  // file and key names, as written
  auto* back = eng::CreateUiObject("BackButton", plate, {300, 96});
  back->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, -170});
  AddSliced(back, "Img/ui/btn_green");
  auto* text = AddLabel(back, "Text", "", {260, 70}, 36);
  text->SetOutline(eng::Color::Hex(0x203010), 2);
  SetLanguageFont(*text, "LevelLoadFailedBack");
  auto* press = back->AddComponent<PanelButton>();
  press->action = [] { SceneManager::Instance().ChangeScene(SceneKind::MapScene); };
}

}  // namespace hexpop
