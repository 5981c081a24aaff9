/*
 * Builds the panel that asks before the game quits, and answers the back key for whatever panel is
 * on top. RegisterExitConfirm ties the builder to the panel's template path, and AskBeforeQuitting
 * opens the panel by type. The builder creates the labels empty and stores them in the panel,
 * where InitUI fills them with localised text.
 */
#include "app/exit_confirm.h"

#include "app/ui_build.h"
#include "data/data_manager.h"
#include "data/store.h"
#include "locale_audio/texts.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui/ui.h"

namespace hexpop {

namespace {

// Returns the label instead of the button: the click is already bound here, and only the text is
// still to be set.
eng::Label* ButtonWithLabel(ExitConfirmPanel* panel, eng::GameObject* parent, const std::string& name,
                            const std::string& sprite, eng::Vec2 at, std::function<void()> fn) {
  eng::Image* b = AddImage(parent, name, sprite, {220, 90}, at);
  b->type = eng::Image::Type::Sliced;
  b->border = {30, 30, 30, 30};
  eng::Label* l = AddLabel(b->gameObject(), "Text", "", {190, 64}, 32);
  l->SetOutline(eng::Color::Hex(0x203010), 2);
  panel->BindButton(b->gameObject(), std::move(fn));
  return l;
}

void BuildExitConfirm(eng::GameObject* root, ExitConfirmPanel* panel) {
  auto* bg = eng::CreateUiObject("bg", root, {580, 420});
  AddSliced(bg, "Img/ui/panel_main");
  panel->title = eng::Ref<eng::Label>(AddLabel(bg, "Title", "", {460, 60}, 40, {0, 160}));
  panel->title->color = eng::Color::Hex(0x5A2A00);
  panel->question = eng::Ref<eng::Label>(AddLabel(bg, "Remark", "", {470, 150}, 34, {0, 40}));
  panel->question->color = eng::Color::Hex(0x5A2A00);
  panel->quitLabel = eng::Ref<eng::Label>(
      ButtonWithLabel(panel, bg, "QuitBtn", "Img/ui/btn_red", {-125, -120}, [panel] { panel->OnQuit(); }));
  panel->stayLabel = eng::Ref<eng::Label>(
      ButtonWithLabel(panel, bg, "CloseButton", "Img/ui/btn_green", {125, -120}, [panel] { panel->OnCloseButton(); }));
}

}  // namespace

// True means the key is used up, even if the top panel is already exiting or doesn't close on it,
// so a second press during an exit changes nothing. It is false only when there is no UI or no
// panel is open.
bool BackKeyOnPanels() {
  if (!UI::Exists() || UI::Instance().GetPanelCount() == 0) return false;
  BasePanel* top = UI::Instance().TopPanel();
  if (top && !top->exited() && top->ClosesOnBackKey()) {
    eng::Engine::Get().audio().PlaySound("ButtonClick");
    top->OnCloseButton();
  }
  return true;
}

void AskBeforeQuitting() { UI::Instance().OpenPanel(UIPanelType::ExitUI); }

void ExitConfirmPanel::InitUI() {
  // Each label is checked first, so one that was not built is skipped and the others still get
  // their text.
  if (title) title->text = LocalisedText("NoticeText1");
  if (question) question->text = LocalisedText("QuitGame1");
  if (quitLabel) quitLabel->text = LocalisedText("QuitUIQuitbtn");
  if (stayLabel) stayLabel->text = LocalisedText("QuitUIContinuebtn");
}

// Only requests the quit from the engine; the panel is not closed here.
void ExitConfirmPanel::OnQuit() {
  eng::Log::Info("the player leaves the game");
  eng::Engine::Get().RequestQuit();
}

void RegisterExitConfirm() {
  RegisterPanelTemplate<ExitConfirmPanel>(ExitConfirmPanel::kTemplatePath, BuildExitConfirm);
}

}  // namespace hexpop
