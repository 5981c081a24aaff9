#pragma once
// The panel stack: dialogs opened on top of each other over one modal mask. Opening a panel
// pauses the one below it; closing the top one resumes the one below, or opens the next panel
// waiting in the pending list once the stack is empty.
//
// Panels are templates registered with the engine under a path (Engine::RegisterTemplate); the
// panel-type table "Data/UIPanelType" (JSON: {"infoList":[{"panelTypeString","path"}]}) says
// which path belongs to which type. Each template's root carries a BasePanel.
//
// A scene that opens panels has a root object "Canvas" with a child "Mask" (MakePanelCanvas).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/panel_types.h"
#include "platform/object.h"
#include "platform/singleton.h"
#include "platform/tween.h"

namespace eng {
class CanvasGroup;
}

namespace hexpop {

// How a closing panel goes: a slide-in panel slides out first, or any panel goes at once.
enum class PanelExit { Slide, AtOnce };

class BasePanel : public eng::Component {
 public:
  static constexpr float kSlideSeconds = 0.2f;
  static constexpr float kEnterDelay = 0.1f;

  virtual PanelEntrance GetEntrance() const { return EntranceOf(panelType); }
  UIPanelType GetUIPanelType() const { return panelType; }

  virtual void EnterOnTop(UIPanelType type);
  virtual void PauseUnderTop();
  virtual void OnPause() {}
  virtual void ResumeOnTop();
  virtual void OnResume() {}
  virtual void OnExit() {}
  virtual void OnUpdate() {}
  // The panel's own set-up, the frame after it was created; a throw is logged as "UI error :".
  virtual void InitUI() {}
  // The close button's handler: closes the top panel with the exit slide.
  virtual void OnCloseButton();
  // Whether the back key may close this panel through OnCloseButton: by default when the panel
  // has a close button somewhere ("CloseButton"), so a panel without a way out (a pay mask, a
  // result banner) is never closed from under its flow.
  virtual bool ClosesOnBackKey() const;

  // Exit: a SlideIn panel slides out first unless told to go at once, then finishes (FinishExit).
  void BeginExit(PanelExit exit, bool hideMask);
  void FinishExit(bool hideMask);

  eng::CanvasGroup* canvasGroup();
  // Binds a child button: a PanelButton of kind NONE running fn on click.
  void BindButton(eng::GameObject* button, std::function<void()> fn);

  void Start() override;
  void Update() override;

  UIPanelType panelType = UIPanelType::NONE;
  // Set once the exit has finished (the object is being destroyed).
  bool exited() const { return exited_; }

 protected:
  static float ScreenHeight();
  void SlideTo(float y, eng::Ease ease, std::function<void()> done = {});

 private:
  eng::Ref<eng::CanvasGroup> group_;
  eng::Tween slide_;
  bool exited_ = false;
};

// A panel that stays in view, unchanged, under a panel opened on top of it.
class StayingPanel : public BasePanel {
 public:
  void PauseUnderTop() override {}
};

struct UIPanelInfo {
  UIPanelType panelType = UIPanelType::NONE;
  std::string typeName;
  std::string path;
};

// Reads the panel-type table; a malformed one throws std::runtime_error naming the resource and
// the entry.
std::vector<UIPanelInfo> ParsePanelTypeTable(const std::string& json, const std::string& resource_name);

class UI : public eng::Singleton<UI> {
  friend class eng::Singleton<UI>;

 public:
  static constexpr const char* kSingletonName = "UI";
  static constexpr const char* kTableResource = "Data/UIPanelType";

  // Opens a panel on top; `list` is appended to the pending panels. A type already in the stack
  // is not opened a second time. Returns the panel on top afterwards (null when it failed).
  BasePanel* OpenPanel(UIPanelType type, const std::vector<UIPanelType>& list = {});
  // Closes the top panel; then the one below resumes, or the next pending panel opens.
  void ClosePanel(PanelExit exit = PanelExit::Slide);
  // The live panel of the type, created from its template when needed (null with an error in the
  // log when the type has no template path, the template is unknown or has no BasePanel).
  BasePanel* GetPanel(UIPanelType type);
  // The panel of the type while it is up (made and not yet exited), or null; never makes one.
  BasePanel* LivePanel(UIPanelType type) const;
  UIPanelType GetTopPanelType() const;
  int GetPanelCount() const { return static_cast<int>(panelStack_.size()); }
  BasePanel* TopPanel() const;
  const std::vector<UIPanelType>& pendingPanels() const { return pending_; }
  // Empties the stack and the pending list, leaving the objects to the scene change.
  void ClearUI();

  // The scene's canvas and mask (found by name, cached while they live).
  eng::GameObject* canvasObject();
  eng::GameObject* maskObject();

  const std::map<UIPanelType, std::string>& panelPaths() const { return panelPaths_; }
  // Reloads the panel-type table (tests, after assets change).
  void LoadPanelTable();

 protected:
  UI() = default;
  void Init() override { LoadPanelTable(); }

 private:
  void SetMask(bool on);
  std::vector<UIPanelType> pending_;
  std::map<UIPanelType, std::string> panelPaths_;
  std::map<UIPanelType, eng::Ref<BasePanel>> livePanels_;
  std::vector<eng::Ref<BasePanel>> panelStack_;
  eng::Ref<eng::GameObject> canvas_, mask_;
};

// Builds a scene's panel canvas: a root "Canvas" (stretched over the screen) with the modal mask
// "Mask" (a dimmer that catches presses, hidden until a panel opens) as its first child.
eng::GameObject* MakePanelCanvas(int sortingOrder = 0);

// Registers a panel template under `path`: a stretched root under the canvas holding a T, with
// build(root, panel) adding its children.
template <class T>
void RegisterPanelTemplate(const std::string& path, std::function<void(eng::GameObject*, T*)> build);

// Registers the templates of the panels that exist so far (the notice panel).
void RegisterPanelTemplates();

}  // namespace hexpop

#include "app/panel_stack_impl.h"
