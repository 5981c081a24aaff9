#pragma once
// The press behaviour every button of the game shares: one press lock for the whole game (a
// press within half a second of an accepted one is ignored, so a double tap can't buy twice or
// open a dialog twice), the press wobble, and the idle pulse.
#include <functional>

#include "platform/object.h"
#include "platform/routine.h"
#include "platform/tween.h"
#include "platform/ui/events.h"

namespace hexpop {

class ButtonPress {
 public:
  static constexpr float kLockSeconds = 0.5f;
  // How long callers wait after an accepted press before acting (the press shows first).
  static constexpr float kPressShowSeconds = 0.03f;

  // True while presses are accepted. The lock runs on real time, so a paused game's dialogs
  // answer the same way.
  static bool PressesAccepted();
  // Takes the press lock and plays the press animation on obj (may be null).
  static void TakePress(eng::GameObject* obj);
  // The common handler shape: false (nothing done) while the lock is held; otherwise takes the
  // lock, animates obj and returns true.
  static bool TryPress(eng::GameObject* obj);
  // Idle pulse plus the pressed wobble on pointer down and the release bounce on pointer exit.
  static void MakePulsingButton(eng::GameObject* obj, bool unused = false);
  // Frees the lock at once (a new run in the same process; tests).
  static void ResetForTests();
};

// The panel button: run `action` 0.2 s after a click (the scale settles first), with the idle
// pulse for NONE buttons. Presses under the shared lock are ignored.
enum class PanelButtonKind { Pulsing = 0, Still = 1 };

class PanelButton : public eng::Component, public eng::PointerReceiver {
 public:
  std::function<void()> action;
  bool pointerDown = false, pressOpen = false;
  std::function<void()> onPointerDown;

  void SetKind(PanelButtonKind t);
  PanelButtonKind kind() const { return type_; }
  float SettleSeconds() const { return type_ == PanelButtonKind::Pulsing ? 0.2f : 0.01f; }

  void Start() override;
  void Update() override;
  unsigned handledEvents() const override;
  void OnUiEvent(eng::UiEvent e, const eng::PointerEventData& d) override;

 private:
  void IdlePulse();
  static eng::Routine ActAfter(PanelButton* self, float seconds);
  PanelButtonKind type_ = PanelButtonKind::Pulsing;
  bool clear_next_frame_ = false;
  eng::Sequence running_;
};

}  // namespace hexpop
