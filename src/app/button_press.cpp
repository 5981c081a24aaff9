#include "app/button_press.h"

#include "app/app_store.h"
#include "locale_audio/sound.h"
#include "platform/audio.h"
#include "platform/ease.h"
#include "platform/engine.h"
#include "platform/routine.h"

namespace hexpop {
namespace {

using eng::Ease;
using eng::GameObject;
using eng::Sequence;
using eng::Tween;
using eng::Vec3;

// The lock is tied to the engine that took it: a fresh engine (a new run, a test) starts open.
struct PressLock {
  uint64_t engine = 0;  // Engine::serial()
  double until = 0;
};
PressLock g_lock;

double Now() { return eng::Engine::Get().time().unscaledTime; }

Vec3 ScaleXY(float x, float y) { return {x, y, 1}; }

// Scale changes that start together and run to their own lengths, as a sequence of inserts.
Sequence Together(GameObject* obj, std::initializer_list<std::pair<Vec3, float>> steps) {
  Sequence s = Sequence::Create();
  for (const auto& [scale, seconds] : steps) s.Insert(0, Tween::Scale(obj, scale, seconds));
  s.SetLink(obj).SetUpdate(true);
  return s;
}

void StartIdlePulse(GameObject* obj, Vec3 a, Vec3 b, float out, float delay, float back) {
  Sequence s = Sequence::Create();
  s.Append(Tween::Scale(obj, a, out).SetEase(Ease::InOutSine))
      .AppendInterval(delay)
      .Append(Tween::Scale(obj, b, back).SetEase(Ease::InOutSine));
  s.SetLoops(-1).SetLink(obj).SetUpdate(true);
}

// Pressed wobble: uniform scales at fixed offsets, alternately eased out and in.
Sequence PressedWobble(GameObject* obj) {
  eng::Tween::KillTweensOf(obj);
  obj->SetLocalScale({1, 1, 1});
  struct Step {
    float scale, at, seconds;
  };
  static constexpr Step kSteps[] = {{0.814f, 0, 0.122f},     {0.9f, 0.122f, 0.087f},  {0.84f, 0.209f, 0.08f},
                                    {0.884f, 0.289f, 0.08f}, {0.854f, 0.369f, 0.08f}, {0.884f, 0.449f, 0.08f},
                                    {0.87f, 0.529f, 0.08f},  {0.884f, 0.609f, 0.08f}};
  Sequence s = Sequence::Create();
  int i = 0;
  for (const Step& st : kSteps)
    s.Insert(st.at, Tween::Scale(obj, st.scale, st.seconds).SetEase(i++ % 2 ? Ease::InSine : Ease::OutSine));
  s.SetLink(obj).SetUpdate(true);
  return s;
}

// While the finger stays down after the wobble: a slow squeeze back and forth.
void HeldPulse(GameObject* obj) {
  Sequence s = Sequence::Create();
  s.Append(Tween::Scale(obj, ScaleXY(0.82f, 0.84f), 1).SetEase(Ease::InOutSine))
      .Append(Tween::Scale(obj, ScaleXY(0.84f, 0.82f), 1).SetEase(Ease::InOutSine));
  s.SetLoops(-1).SetLink(obj).SetUpdate(true);
}

void ReleaseBounce(GameObject* obj) {
  eng::Tween::KillTweensOf(obj);
  Sequence s = Sequence::Create();
  s.Append(Tween::Scale(obj, 1.13f, 0.08f))
      .Append(Tween::Scale(obj, 0.9f, 0.08f))
      .Append(Tween::Scale(obj, 1.0f, 0.08f));
  eng::Ref<GameObject> ref(obj);
  s.OnComplete([ref] {
    if (GameObject* o = ref.get()) StartIdlePulse(o, ScaleXY(0.98f, 1.02f), ScaleXY(1.02f, 0.98f), 1, 1, 1);
  });
  s.SetLink(obj).SetUpdate(true);
  // Whatever happened meanwhile, the button ends up at its resting size.
  Tween::Scale(obj, 1.0f, 0.08f).SetDelay(1.3f).SetUpdate(true);
}

// Which buttons have their pointer down on them (the pressed wobble runs until the pointer leaves).
class WobbleButton : public eng::Component, public eng::PointerReceiver {
 public:
  bool pointerDown = false;
  unsigned handledEvents() const override { return eng::UiEvent::Down | eng::UiEvent::Exit; }
  void OnUiEvent(eng::UiEvent e, const eng::PointerEventData&) override {
    if (e == eng::UiEvent::Down) {
      pointerDown = true;
      eng::Ref<WobbleButton> self(this);
      PressedWobble(gameObject()).OnComplete([self] {
        if (WobbleButton* b = self.get(); b && b->pointerDown) HeldPulse(b->gameObject());
      });
    } else if (e == eng::UiEvent::Exit && pointerDown) {
      pointerDown = false;
      ReleaseBounce(gameObject());
    }
  }
};

}  // namespace

bool ButtonPress::PressesAccepted() {
  if (!eng::Engine::Exists() || g_lock.engine != eng::Engine::Get().serial()) return true;
  return Now() >= g_lock.until;
}

void ButtonPress::TakePress(GameObject* obj) {
  g_lock = {eng::Engine::Get().serial(), Now() + kLockSeconds};
  if (!obj) return;
  eng::Tween::KillTweensOf(obj);
  Sequence s = Together(obj, {{ScaleXY(0.7f, 0.7f), 0.1f},
                              {ScaleXY(0.7f, 0.95f), 0.1167f},
                              {ScaleXY(0.8f, 0.7f), 0.1167f},
                              {ScaleXY(0.75f, 0.85f), 0.083f},
                              {ScaleXY(0.8f, 0.8f), 0.083f}});
  s.Append(Tween::Scale(obj, ScaleXY(1, 1), 0.334f).SetEase(Ease::OutBounce));
}

bool ButtonPress::TryPress(GameObject* obj) {
  if (!PressesAccepted()) return false;
  TakePress(obj);
  PlaySoundEffect("ButtonClick");
  return true;
}

void ButtonPress::MakePulsingButton(GameObject* obj, bool) {
  if (!obj) return;
  StartIdlePulse(obj, ScaleXY(0.98f, 1.02f), ScaleXY(1.02f, 0.98f), 1, 1, 1);
  if (!obj->GetComponent<WobbleButton>()) obj->AddComponent<WobbleButton>();
}

void ButtonPress::ResetForTests() { g_lock = {}; }

// ---- panel buttons ----

eng::Routine PanelButton::ActAfter(PanelButton* self, float seconds) {
  co_await eng::WaitRealtime(seconds);
  if (self->action) self->action();
}

void PanelButton::SetKind(PanelButtonKind t) { type_ = t; }

void PanelButton::Start() {
  eng::Tween::Scale(gameObject(), 1.0f, 0.05f).SetUpdate(true).OnComplete([this] { IdlePulse(); });
}

void PanelButton::IdlePulse() {
  if (type_ == PanelButtonKind::Pulsing)
    StartIdlePulse(gameObject(), ScaleXY(1.04f, 0.95f), ScaleXY(0.95f, 1.04f), 1, 1, 1.2f);
}

void PanelButton::Update() {
  if (clear_next_frame_) {
    clear_next_frame_ = false;
    pointerDown = pressOpen = false;
  }
}

unsigned PanelButton::handledEvents() const {
  return eng::UiEvent::Down | eng::UiEvent::Up | eng::UiEvent::Exit | eng::UiEvent::Click;
}

void PanelButton::OnUiEvent(eng::UiEvent e, const eng::PointerEventData&) {
  GameObject* obj = gameObject();
  switch (e) {
    case eng::UiEvent::Down:
      if (pointerDown || pressOpen) return;
      if (onPointerDown) onPointerDown();
      pointerDown = pressOpen = true;
      if (type_ == PanelButtonKind::Pulsing) {
        eng::Tween::KillTweensOf(obj);
        Together(obj, {{ScaleXY(0.7f, 0.7f), 0.1f},
                       {ScaleXY(0.7f, 0.95f), 0.1167f},
                       {ScaleXY(0.8f, 0.7f), 0.1167f},
                       {ScaleXY(0.75f, 0.85f), 0.083f},
                       {ScaleXY(0.8f, 0.8f), 0.083f}});
      }
      break;
    case eng::UiEvent::Up:
      pointerDown = false;
      eng::Tween::KillTweensOf(obj);
      eng::Tween::Scale(obj, 1.0f, SettleSeconds()).SetUpdate(true).OnComplete([this] { IdlePulse(); });
      break;
    case eng::UiEvent::Exit: pointerDown = pressOpen = false; break;
    case eng::UiEvent::Click: {
      clear_next_frame_ = true;
      if (!ButtonPress::PressesAccepted()) return;
      ButtonPress::TakePress(nullptr);
      PlaySoundEffect("ButtonClick");
      eng::Tween::KillTweensOf(obj);
      eng::Tween::Scale(obj, 1.0f, SettleSeconds()).SetUpdate(true).OnComplete([this] { IdlePulse(); });
      // Not the scale tween's completion: the release that follows a click restarts the scale.
      eng::StartRoutine(this, ActAfter(this, SettleSeconds()));
      break;
    }
    default: break;
  }
}

}  // namespace hexpop
