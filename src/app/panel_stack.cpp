#include "app/panel_stack.h"

#include <algorithm>
#include <exception>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "app/app_store.h"
#include "app/button_press.h"
#include "data/usage_record.h"
#include "locale_audio/sound.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/ui/ui.h"

namespace hexpop {

using eng::GameObject;

// ---- BasePanel ----

namespace {
void SetLocalY(GameObject* go, float y) {
  eng::Vec3 p = go->localPosition();
  p.y = y;
  go->SetLocalPosition(p);
}
}  // namespace

float BasePanel::ScreenHeight() { return static_cast<float>(eng::Engine::Get().screenHeight()); }

eng::CanvasGroup* BasePanel::canvasGroup() {
  if (!group_) {
    auto* g = gameObject()->GetComponent<eng::CanvasGroup>();
    group_ = eng::Ref<eng::CanvasGroup>(g ? g : gameObject()->AddComponent<eng::CanvasGroup>());
  }
  return group_.get();
}

void BasePanel::SlideTo(float y, eng::Ease ease, std::function<void()> done) {
  slide_.Kill();
  slide_ = eng::Tween::LocalMoveY(gameObject(), y, kSlideSeconds).SetEase(ease);
  if (done) slide_.OnComplete(std::move(done));
}

void BasePanel::EnterOnTop(UIPanelType type) {
  eng::CanvasGroup* g = canvasGroup();
  g->alpha = 1;
  g->blocksRaycasts = true;
  gameObject()->SetActive(false);
  panelType = type;
  GameObject* go = gameObject();
  switch (GetEntrance()) {
    case PanelEntrance::SlideIn: {
      SetLocalY(go, ScreenHeight());
      go->SetActive(true);
      PlaySoundEffect("ButtonClick");
      slide_.Kill();
      slide_ = eng::Tween::LocalMoveY(go, 0, kSlideSeconds).SetEase(eng::Ease::InOutSine).SetDelay(kEnterDelay);
      break;
    }
    case PanelEntrance::AsPlaced: go->SetActive(true); break;
    case PanelEntrance::AtOrigin:
      go->SetLocalPosition({0, 0, 0});
      go->SetActive(true);
      break;
  }
}

void BasePanel::PauseUnderTop() {
  canvasGroup()->blocksRaycasts = false;
  SlideTo(-ScreenHeight(), eng::Ease::InSine, [this] { canvasGroup()->alpha = 0; });
}

void BasePanel::ResumeOnTop() {
  eng::CanvasGroup* g = canvasGroup();
  g->blocksRaycasts = true;
  g->alpha = 1;
  switch (GetEntrance()) {
    case PanelEntrance::SlideIn:
      SetLocalY(gameObject(), ScreenHeight());
      SlideTo(0, eng::Ease::InOutSine, [this] { OnResume(); });
      break;
    case PanelEntrance::AsPlaced: OnResume(); break;
    case PanelEntrance::AtOrigin:
      gameObject()->SetLocalPosition({0, 0, 0});
      OnResume();
      break;
  }
}

void BasePanel::BeginExit(PanelExit exit, bool hideMask) {
  if (GetEntrance() == PanelEntrance::SlideIn && exit == PanelExit::Slide) {
    canvasGroup()->blocksRaycasts = false;
    SlideTo(-ScreenHeight(), eng::Ease::InSine, [this, hideMask] { FinishExit(hideMask); });
  } else {
    FinishExit(hideMask);
  }
}

void BasePanel::FinishExit(bool hideMask) {
  if (exited_) return;
  exited_ = true;
  if (hideMask) {
    if (GameObject* m = UI::Instance().maskObject()) m->SetActive(false);
  }
  canvasGroup()->blocksRaycasts = false;
  try {
    OnExit();
  } catch (const std::exception& e) {
    eng::Log::Error(std::string("UI error :") + e.what());
  }
  eng::Destroy(gameObject());
}

void BasePanel::OnCloseButton() { UI::Instance().ClosePanel(); }

bool BasePanel::ClosesOnBackKey() const { return gameObject()->FindDeep("CloseButton") != nullptr; }

void BasePanel::BindButton(GameObject* button, std::function<void()> fn) {
  if (!button) return;
  auto* b = button->GetComponent<PanelButton>();
  if (!b) b = button->AddComponent<PanelButton>();
  b->SetKind(PanelButtonKind::Pulsing);
  b->action = std::move(fn);
}

void BasePanel::Start() {
  try {
    InitUI();
  } catch (const std::exception& e) {
    eng::Log::Error(std::string("UI error :") + e.what());
  }
}

void BasePanel::Update() {
  try {
    OnUpdate();
  } catch (const std::exception& e) {
    eng::Log::Error(std::string("UI Update error :") + e.what());
  }
}

// ---- the panel-type table ----

std::vector<UIPanelInfo> ParsePanelTypeTable(const std::string& json, const std::string& resource_name) {
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(json);
  } catch (const std::exception& e) {
    throw std::runtime_error(resource_name + ": not JSON: " + e.what());
  }
  if (!doc.is_object() || !doc.contains("infoList") || !doc["infoList"].is_array())
    throw std::runtime_error(resource_name + ": expected an object with an array \"infoList\"");
  std::vector<UIPanelInfo> out;
  int index = 0;
  for (const auto& item : doc["infoList"]) {
    const std::string where = resource_name + ": infoList[" + std::to_string(index++) + "]";
    if (!item.is_object() || !item.contains("panelTypeString") || !item["panelTypeString"].is_string() ||
        !item.contains("path") || !item["path"].is_string())
      throw std::runtime_error(where + ": needs the strings \"panelTypeString\" and \"path\"");
    UIPanelInfo info;
    info.typeName = item["panelTypeString"].get<std::string>();
    info.path = item["path"].get<std::string>();
    auto type = ParsePanelType(info.typeName);
    if (!type || *type == UIPanelType::NONE)
      throw std::runtime_error(where + ": unknown panel type \"" + info.typeName + "\"");
    if (info.path.empty()) throw std::runtime_error(where + ": empty \"path\" for " + info.typeName);
    for (const auto& seen : out)
      if (seen.panelType == *type)
        throw std::runtime_error(where + ": panel type \"" + info.typeName + "\" listed twice");
    info.panelType = *type;
    out.push_back(std::move(info));
  }
  return out;
}

// ---- UI ----

void UI::LoadPanelTable() {
  panelPaths_.clear();
  if (!eng::Engine::Exists()) return;
  auto text = eng::Engine::Get().resources().TryLoadText(kTableResource);
  if (!text) {
    eng::Log::Error(std::string(kTableResource) + ": missing; no panel can be opened");
    return;
  }
  try {
    for (auto& info : ParsePanelTypeTable(*text, kTableResource)) panelPaths_[info.panelType] = info.path;
  } catch (const std::exception& e) {
    eng::Log::Error(e.what());
  }
}

GameObject* UI::canvasObject() {
  if (!canvas_) canvas_ = eng::Ref<GameObject>(GameObject::Find("Canvas"));
  return canvas_.get();
}

GameObject* UI::maskObject() {
  if (!mask_) {
    GameObject* c = canvasObject();
    mask_ = eng::Ref<GameObject>(c ? c->FindChild("Mask") : nullptr);
  }
  return mask_.get();
}

void UI::SetMask(bool on) {
  if (GameObject* m = maskObject()) m->SetActive(on);
}

BasePanel* UI::TopPanel() const {
  for (auto it = panelStack_.rbegin(); it != panelStack_.rend(); ++it)
    if (BasePanel* p = it->get()) return p;
  return nullptr;
}

UIPanelType UI::GetTopPanelType() const {
  BasePanel* p = TopPanel();
  return panelStack_.empty() || !p ? UIPanelType::NONE : p->GetUIPanelType();
}

BasePanel* UI::LivePanel(UIPanelType type) const {
  auto it = livePanels_.find(type);
  if (it == livePanels_.end()) return nullptr;
  BasePanel* p = it->second.get();
  return p && !p->exited() ? p : nullptr;
}

BasePanel* UI::GetPanel(UIPanelType type) {
  auto it = livePanels_.find(type);
  if (it != livePanels_.end()) {
    if (BasePanel* p = it->second.get(); p && !p->exited()) return p;
    livePanels_.erase(it);
  }
  auto path = panelPaths_.find(type);
  if (path == panelPaths_.end()) {
    eng::Log::Error(std::string("panel ") + PanelTypeName(type) + ": no path in " + kTableResource);
    return nullptr;
  }
  GameObject* canvas = canvasObject();
  if (!canvas) {
    eng::Log::Error(std::string("panel ") + PanelTypeName(type) + ": the scene has no \"Canvas\"");
    return nullptr;
  }
  GameObject* obj = nullptr;
  try {
    obj = eng::Engine::Get().Instantiate(path->second, canvas);
  } catch (const std::exception& e) {
    eng::Log::Error(std::string("panel ") + PanelTypeName(type) + ": " + e.what());
    return nullptr;
  }
  BasePanel* panel = obj ? obj->GetComponent<BasePanel>() : nullptr;
  if (!panel) {
    eng::Log::Error(std::string("panel ") + PanelTypeName(type) + ": template \"" + path->second +
                    "\" has no panel component");
    if (obj) eng::Destroy(obj);
    return nullptr;
  }
  livePanels_[type] = eng::Ref<BasePanel>(panel);
  return panel;
}

BasePanel* UI::OpenPanel(UIPanelType type, const std::vector<UIPanelType>& list) {
  // Panels that already left (their scene went) are no longer on the stack.
  std::erase_if(panelStack_, [](const eng::Ref<BasePanel>& r) { return !r; });
  const bool guide = type == UIPanelType::GuideMinPanel || type == UIPanelType::GuideMaxPanel;
  if (!panelStack_.empty()) {
    BasePanel* top = TopPanel();
    if (top && top->GetUIPanelType() == type) return top;
    // A type already lower in the stack would stand in it twice and be paused and resumed under
    // itself: refuse the opening.
    for (const auto& r : panelStack_)
      if (r && r->GetUIPanelType() == type) {
        eng::Log::Debug(std::string("panel ") + PanelTypeName(type) +
                        " is already open below the top; not opened again");
        return top;
      }
  }
  BasePanel* panel = GetPanel(type);
  if (!panel) return TopPanel();
  SetMask(!guide);
  if (BasePanel* top = TopPanel()) top->PauseUnderTop();
  // Drawn above everything on the canvas, the mask included.
  panel->gameObject()->SetSiblingIndex(panel->gameObject()->parent()->childCount() - 1);
  panel->EnterOnTop(type);
  pending_.insert(pending_.end(), list.begin(), list.end());
  panelStack_.push_back(eng::Ref<BasePanel>(panel));
  usage::PanelOpened(PanelTypeName(type));
  return panel;
}

void UI::ClosePanel(PanelExit exit) {
  std::erase_if(panelStack_, [](const eng::Ref<BasePanel>& r) { return !r; });
  if (panelStack_.empty()) return;
  BasePanel* top = panelStack_.back().get();
  panelStack_.pop_back();
  const bool hideMask = panelStack_.empty() && pending_.empty();
  top->BeginExit(exit, hideMask);
  if (panelStack_.empty() && !pending_.empty()) {
    UIPanelType next = pending_.front();
    pending_.erase(pending_.begin());
    OpenPanel(next);
  } else if (BasePanel* below = TopPanel()) {
    below->ResumeOnTop();
  }
}

void UI::ClearUI() {
  panelStack_.clear();
  pending_.clear();
  livePanels_.clear();
  canvas_.reset();
  mask_.reset();
}

// ---- scene set-up ----

GameObject* MakePanelCanvas(int sortingOrder) {
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<eng::Canvas>()->sortingOrder = sortingOrder;
  GameObject* mask = eng::CreateUiObject("Mask", canvas);
  mask->GetComponent<eng::RectTransform>()->Stretch();
  auto* dim = mask->AddComponent<eng::Image>();
  dim->color = eng::Color(0, 0, 0, 0.6f);
  mask->SetActive(false);
  return canvas;
}

}  // namespace hexpop
