#pragma once
// The first scene: the title screen with its start button and loading bar. It preloads where
// the run goes next (level 1 on the very first run, the map after) and lets that scene in once
// the bar is full; the application object starts everything else meanwhile.
#include <string>

#include "app/scene_flow.h"
#include "locale_audio/texts.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace eng {
class Label;
}

namespace hexpop {

class TitleScreen : public eng::Component {
 public:
  // Presses in the first scene that open the redemption-code entry.
  static constexpr int kRedeemCodePresses = 150;

  // The title screen of the scene running now, or null. Only for callers outside the scene,
  // which have no object of it to start from: tests.
  static TitleScreen* Now();

  eng::Ref<eng::GameObject> StartBtn;
  eng::Ref<eng::Label> playLabel, loadingText;
  eng::Ref<ProgressBar> bar;
  bool loadingDone = false;

  void Awake() override;
  void Start() override;
  void Update() override;

  // Where this run goes from the first scene; decided once, with its bookkeeping.
  static SceneKind Destination();
  // The start button.
  void OnStartButton();
  // Goes to the destination at once.
  void GoToDestination();

 private:
  LanguageRefresh languageRefresh_;
  eng::Routine AnimateLoadingText();
  eng::Routine StartAfterPress();
};

void RegisterTitleScreen(eng::Engine& engine);

}  // namespace hexpop
