#pragma once
// Controls built on pointer events: buttons, toggles, sliders, scroll views and text fields.
#include <functional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/tween.h"
#include "platform/ui/events.h"

namespace eng {

class Graphic;
class Image;
class Label;
class RectTransform;

// Scales an object towards `factor` × its resting scale over `seconds` (real time, so a paused
// game's buttons still answer). Buttons call it for their press look; by default it is a scale
// tween, and SetPressAnimator hands it to something else (nullptr: back to the default).
using PressAnimator = std::function<void(GameObject* obj, float factor, float seconds)>;
void AnimatePressScale(GameObject* obj, float factor, float seconds);
void SetPressAnimator(PressAnimator a);

// The default press animation: remembers the resting scale and runs one scale tween at a time.
class PressScale : public Component {
 public:
  void Animate(float factor, float seconds);
  void OnDestroy() override { running_.Kill(); }

 private:
  Vec3 rest_{1, 1, 1};
  bool has_rest_ = false;
  TweenHandle running_;
};

// A common base: enabled, interactable (itself and every CanvasGroup above).
class Selectable : public Component, public PointerReceiver {
 public:
  bool interactable = true;
  bool IsInteractable() const;
};

class Button : public Selectable {
 public:
  enum class Transition { None, ColorTint, SpriteSwap };
  std::function<void()> onClick;
  Transition transition = Transition::ColorTint;
  Ref<Graphic> targetGraphic;  // default: the object's own graphic
  Color normalColor = Color::White(), pressedColor{0.78f, 0.78f, 0.78f, 1}, disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  std::string pressedSprite, disabledSprite;  // for SpriteSwap
  bool scaleOnPress = true;
  float pressScale = 0.9f, pressSeconds = 0.1f;

  void Awake() override;
  void LateUpdate() override;
  unsigned handledEvents() const override;
  void OnUiEvent(UiEvent e, const PointerEventData& d) override;
  bool isPressed() const { return pressed_; }

 private:
  Graphic* Target();
  void ApplyLook();
  bool pressed_ = false;
  std::string normal_sprite_;
  bool has_normal_sprite_ = false;
};

class ToggleGroup;

class Toggle : public Selectable {
 public:
  std::function<void(bool)> onValueChanged;
  Ref<GameObject> checkmark;  // shown while on
  Ref<ToggleGroup> group;

  bool isOn() const { return on_; }
  void SetIsOn(bool on, bool notify = true);
  void Awake() override;
  unsigned handledEvents() const override { return static_cast<unsigned>(UiEvent::Click); }
  void OnUiEvent(UiEvent e, const PointerEventData& d) override;

 private:
  bool on_ = false;
};

// At most one toggle of the group is on (exactly one unless allowSwitchOff).
class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;
  void Register(Toggle* t);
  void TurnedOn(Toggle* t);
  const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }

 private:
  std::vector<Ref<Toggle>> toggles_;
};

class Slider : public Selectable {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
  float minValue = 0, maxValue = 1;
  bool wholeNumbers = false;
  Direction direction = Direction::LeftToRight;
  Ref<RectTransform> fillRect;    // stretched from the start to the value
  Ref<RectTransform> handleRect;  // placed at the value
  std::function<void(float)> onValueChanged;

  float value() const { return value_; }
  void SetValue(float v, bool notify = true);
  float normalizedValue() const;
  void SetNormalizedValue(float t) { SetValue(Lerp(minValue, maxValue, t)); }
  void LateUpdate() override { UpdateVisuals(); }
  unsigned handledEvents() const override { return UiEvent::Down | UiEvent::BeginDrag | UiEvent::Drag; }
  void OnUiEvent(UiEvent e, const PointerEventData& d) override;

 private:
  void UpdateVisuals();
  float value_ = 0;
};

// Drags its content inside the viewport, with inertia and elastic edges; children outside the
// viewport are clipped (the viewport gets a RectMask).
class ScrollView : public Component, public PointerReceiver {
 public:
  enum class Movement { Unrestricted, Elastic, Clamped };
  Ref<RectTransform> content;   // a direct child of the viewport
  Ref<RectTransform> viewport;  // default: this object
  bool horizontal = false, vertical = true;
  Movement movementType = Movement::Elastic;
  float elasticity = 0.1f;  // seconds to spring back
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second
  float scrollSensitivity = 40;     // px per wheel step
  Vec2 velocity{};
  std::function<void(Vec2)> onValueChanged;  // normalized position

  void Awake() override;
  void LateUpdate() override;
  unsigned handledEvents() const override {
    return UiEvent::BeginDrag | UiEvent::Drag | UiEvent::EndDrag | UiEvent::Scroll | UiEvent::PotentialDrag;
  }
  void OnUiEvent(UiEvent e, const PointerEventData& d) override;

  // 0..1 along each axis: x 0 = left edge shown, y 1 = top edge shown.
  Vec2 normalizedPosition();
  void SetNormalizedPosition(Vec2 p);
  bool dragging() const { return dragging_; }
  // How far the content must move to be back inside (0 when it is); viewport px.
  Vec2 OutOfBounds();
  void StopMovement() { velocity = {}; }

 private:
  struct Bounds {
    Vec2 min, max;
  };
  RectTransform* View();
  Bounds ContentBounds(RectTransform* view);
  Vec2 Offset(Vec2 delta);
  void SetContentPosition(Vec2 p);
  bool dragging_ = false;
  Vec2 pointer_start_{}, content_start_{}, prev_position_{};
  bool has_prev_ = false;
};

// A one-line text entry (the redemption code box): tap to focus, type, Enter or a tap elsewhere
// ends editing. The back end forwards typed text through EventSystem::QueueText.
class InputField : public Selectable {
 public:
  enum class ContentType { Standard, Alphanumeric, IntegerNumber };
  std::string text;
  int maxLength = 0;  // characters; 0 = no limit
  ContentType contentType = ContentType::Standard;
  Ref<Label> textLabel;
  Ref<GameObject> placeholder;   // shown while the text is empty
  float caretBlinkRate = 0.85f;  // blinks a second
  std::function<void(const std::string&)> onValueChanged, onEndEdit;

  void SetText(std::string t);
  bool isFocused() const { return focused_; }
  int caretPosition() const { return caret_; }
  void Update() override;
  void OnDisable() override;
  unsigned handledEvents() const override { return UiEvent::Select | UiEvent::Deselect | UiEvent::Click; }
  void OnUiEvent(UiEvent e, const PointerEventData& d) override;

 private:
  void Focus(bool on);
  void Insert(const std::string& utf8);
  void Show();
  bool focused_ = false;
  int caret_ = 0;  // in characters
  double blink_start_ = 0;
};

}  // namespace eng
