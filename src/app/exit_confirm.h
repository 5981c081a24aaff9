#pragma once
// The back key (Esc on the desktop) and leaving the game: the key closes the panel on top with
// that panel's own close handler; with nothing open it asks before the game quits ("ExitUI").
#include "app/panel_stack.h"

namespace eng {
class Label;
}

namespace hexpop {

// What the back key does to the panel stack: closes the top panel when it has a way out of its
// own (a close button, or an override of ClosesOnBackKey). True when a panel was there: the key
// was used, even by a panel that stays (a pay mask waiting for the store, a result banner).
bool BackKeyOnPanels();

// Opens the exit confirmation; its quit button quits the game, its other button or the back key
// closes it.
void AskBeforeQuitting();

class ExitConfirmPanel : public BasePanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/ExitUIPanel";
  void InitUI() override;
  void OnQuit();

  eng::Ref<eng::Label> title, question, quitLabel, stayLabel;
};

// Registers the exit confirmation's template.
void RegisterExitConfirm();

}  // namespace hexpop
