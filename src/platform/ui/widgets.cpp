#include "platform/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/backend.h"
#include "platform/engine.h"
#include "platform/ui/graphics.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace eng {
namespace {

PressAnimator& Animator() {
  static PressAnimator a;
  return a;
}

float UnscaledDt() { return Engine::Exists() ? Engine::Get().time().unscaledDeltaTime : 0.0f; }

}  // namespace

// ---------------------------------------------------------------- press scale

void SetPressAnimator(PressAnimator a) { Animator() = std::move(a); }

void AnimatePressScale(GameObject* obj, float factor, float seconds) {
  if (!obj) return;
  if (Animator()) {
    Animator()(obj, factor, seconds);
    return;
  }
  obj->GetOrAddComponent<PressScale>()->Animate(factor, seconds);
}

void PressScale::Animate(float factor, float seconds) {
  if (!has_rest_) {
    rest_ = gameObject()->localScale();
    has_rest_ = true;
  }
  running_.Kill();
  if (seconds <= 0) {
    gameObject()->SetLocalScale(rest_ * factor);
    return;
  }
  running_ = Tween::Scale(gameObject(), rest_ * factor, seconds).SetEase(Ease::OutQuad).SetUpdate(true);
}

// ---------------------------------------------------------------- selectable, button

bool Selectable::IsInteractable() const { return interactable && isActiveAndEnabled() && UiInteractable(gameObject()); }

void Button::Awake() { ApplyLook(); }

Graphic* Button::Target() {
  if (targetGraphic) return targetGraphic.get();
  return gameObject()->GetComponent<Graphic>();
}

unsigned Button::handledEvents() const { return UiEvent::Down | UiEvent::Up | UiEvent::Click | UiEvent::Exit; }

void Button::OnUiEvent(UiEvent e, const PointerEventData&) {
  bool can = IsInteractable();
  switch (e) {
    case UiEvent::Down:
      if (!can) return;
      pressed_ = true;
      if (scaleOnPress) AnimatePressScale(gameObject(), pressScale, pressSeconds);
      break;
    case UiEvent::Up:
    case UiEvent::Exit:
      if (!pressed_) return;
      pressed_ = false;
      if (scaleOnPress) AnimatePressScale(gameObject(), 1, pressSeconds);
      break;
    case UiEvent::Click:
      if (can && onClick) {
        auto fn = onClick;
        fn();
      }
      break;
    default: break;
  }
  ApplyLook();
}

void Button::LateUpdate() { ApplyLook(); }

void Button::ApplyLook() {
  Graphic* g = Target();
  if (!g) return;
  bool can = IsInteractable();
  if (transition == Transition::ColorTint) {
    g->stateTint = !can ? disabledColor : pressed_ ? pressedColor : normalColor;
  } else if (transition == Transition::SpriteSwap) {
    auto* img = dynamic_cast<Image*>(g);
    if (!img) return;
    if (!has_normal_sprite_) {
      normal_sprite_ = img->sprite;
      has_normal_sprite_ = true;
    }
    const std::string& want = !can && !disabledSprite.empty()      ? disabledSprite
                              : pressed_ && !pressedSprite.empty() ? pressedSprite
                                                                   : normal_sprite_;
    if (img->sprite != want) img->sprite = want;
  }
}

// ---------------------------------------------------------------- toggle

void Toggle::Awake() {
  if (group) group->Register(this);
  if (checkmark) checkmark->SetActive(on_);
}

void Toggle::SetIsOn(bool on, bool notify) {
  if (on == on_) return;
  if (!on && group && !group->allowSwitchOff) {
    // The last one on in a group stays on.
    bool other_on = false;
    for (auto& t : group->toggles()) other_on = other_on || (t && t.get() != this && t->isOn());
    if (!other_on) return;
  }
  on_ = on;
  if (checkmark) checkmark->SetActive(on_);
  if (on_ && group) group->TurnedOn(this);
  if (notify && onValueChanged) onValueChanged(on_);
}

void Toggle::OnUiEvent(UiEvent e, const PointerEventData&) {
  if (e == UiEvent::Click && IsInteractable()) SetIsOn(!on_);
}

void ToggleGroup::Register(Toggle* t) {
  for (auto& r : toggles_)
    if (r.get() == t) return;
  toggles_.emplace_back(t);
}

void ToggleGroup::TurnedOn(Toggle* on) {
  Register(on);
  for (auto& t : toggles_)
    if (t && t.get() != on && t->isOn()) {
      Toggle* other = t.get();
      bool keep = allowSwitchOff;
      allowSwitchOff = true;
      other->SetIsOn(false);
      allowSwitchOff = keep;
    }
}

// ---------------------------------------------------------------- slider

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  return Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetValue(float v, bool notify) {
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  if (v == value_) return;
  value_ = v;
  UpdateVisuals();
  if (notify && onValueChanged) onValueChanged(value_);
}

void Slider::UpdateVisuals() {
  float t = normalizedValue();
  bool horiz = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  if (RectTransform* f = fillRect.get()) {
    Vec2 mn{0, 0}, mx{1, 1};
    if (horiz) {
      if (reverse)
        mn.x = 1 - t;
      else
        mx.x = t;
    } else {
      if (reverse)
        mn.y = 1 - t;
      else
        mx.y = t;
    }
    f->anchorMin = mn;
    f->anchorMax = mx;
  }
  if (RectTransform* h = handleRect.get()) {
    float p = reverse ? 1 - t : t;
    Vec2 mn = h->anchorMin, mx = h->anchorMax;
    if (horiz) {
      mn.x = mx.x = p;
    } else {
      mn.y = mx.y = p;
    }
    h->anchorMin = mn;
    h->anchorMax = mx;
  }
}

void Slider::OnUiEvent(UiEvent e, const PointerEventData& d) {
  if (!IsInteractable()) return;
  if (e != UiEvent::Down && e != UiEvent::Drag) return;
  auto* rt = gameObject()->GetComponent<RectTransform>();
  if (!rt) return;
  Vec2 local = rt->CanvasToLocalPoint(d.position);
  Rect r = rt->rect();
  bool horiz = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  float t = horiz ? (r.w > 0 ? (local.x - r.x) / r.w : 0) : (r.h > 0 ? (local.y - r.y) / r.h : 0);
  if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
  SetNormalizedValue(Clamp01(t));
}

// ---------------------------------------------------------------- scroll view

namespace {

// Critically damped spring towards target (the usual closed-form approximation).
float SmoothDamp(float current, float target, float& vel, float smooth_time, float dt) {
  smooth_time = std::max(0.0001f, smooth_time);
  float omega = 2.0f / smooth_time;
  float x = omega * dt;
  float ex = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (vel + omega * change) * dt;
  vel = (vel - omega * temp) * ex;
  float out = target + (change + temp) * ex;
  if ((target - current > 0) == (out > target)) {
    out = target;
    vel = 0;
  }
  return out;
}

// How much of an overshoot still shows while dragging past the edge.
float RubberDelta(float over, float view) {
  if (view <= 0) return 0;
  return (1 - 1 / (std::fabs(over) * 0.55f / view + 1)) * view * (over < 0 ? -1.0f : 1.0f);
}

}  // namespace

void ScrollView::Awake() {
  RectTransform* v = View();
  if (v && !v->gameObject()->GetComponent<RectMask>() && !v->gameObject()->GetComponent<Mask>())
    v->gameObject()->AddComponent<RectMask>();
}

RectTransform* ScrollView::View() {
  if (viewport) return viewport.get();
  return gameObject()->GetComponent<RectTransform>();
}

ScrollView::Bounds ScrollView::ContentBounds(RectTransform* view) {
  RectTransform* c = content.get();
  Rect cr = c->rect();
  Vec2 pivot = c->PivotInParent(view->rect());
  Vec3 s = c->gameObject()->localScale();
  return {{pivot.x + cr.x * s.x, pivot.y + cr.y * s.y}, {pivot.x + (cr.x + cr.w) * s.x, pivot.y + (cr.y + cr.h) * s.y}};
}

Vec2 ScrollView::Offset(Vec2 delta) {
  RectTransform* view = View();
  if (!view || !content) return {};
  Rect vr = view->rect();
  Bounds b = ContentBounds(view);
  b.min += delta;
  b.max += delta;
  Vec2 off{};
  if (horizontal) {
    float cw = b.max.x - b.min.x;
    if (cw <= vr.w)
      off.x = vr.x - b.min.x;  // too small to scroll: keep it at the left edge
    else if (b.min.x > vr.x)
      off.x = vr.x - b.min.x;
    else if (b.max.x < vr.x + vr.w)
      off.x = vr.x + vr.w - b.max.x;
  }
  if (vertical) {
    float ch = b.max.y - b.min.y;
    if (ch <= vr.h)
      off.y = vr.y + vr.h - b.max.y;  // too small: keep it at the top
    else if (b.max.y < vr.y + vr.h)
      off.y = vr.y + vr.h - b.max.y;
    else if (b.min.y > vr.y)
      off.y = vr.y - b.min.y;
  }
  return off;
}

Vec2 ScrollView::OutOfBounds() { return Offset({}); }

void ScrollView::SetContentPosition(Vec2 p) {
  RectTransform* c = content.get();
  Vec2 cur = c->anchoredPosition();
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  if (p == cur) return;
  c->SetAnchoredPosition(p);
  if (onValueChanged) onValueChanged(normalizedPosition());
}

void ScrollView::OnUiEvent(UiEvent e, const PointerEventData& d) {
  RectTransform* view = View();
  if (!view || !content || !isActiveAndEnabled()) return;
  switch (e) {
    case UiEvent::PotentialDrag: velocity = {}; break;
    case UiEvent::BeginDrag:
      dragging_ = true;
      velocity = {};
      pointer_start_ = view->CanvasToLocalPoint(d.position - d.delta);
      content_start_ = content->anchoredPosition();
      break;
    case UiEvent::Drag: {
      if (!dragging_) return;
      Vec2 local = view->CanvasToLocalPoint(d.position);
      Vec2 pos = content_start_ + (local - pointer_start_);
      Vec2 cur = content->anchoredPosition();
      if (!horizontal) pos.x = cur.x;
      if (!vertical) pos.y = cur.y;
      if (movementType != Movement::Unrestricted) {
        Vec2 off = Offset(pos - cur);
        pos += off;
        if (movementType == Movement::Elastic) {
          Rect vr = view->rect();
          if (off.x != 0) pos.x -= RubberDelta(off.x, vr.w);
          if (off.y != 0) pos.y -= RubberDelta(off.y, vr.h);
        }
      }
      SetContentPosition(pos);
      break;
    }
    case UiEvent::EndDrag: dragging_ = false; break;
    case UiEvent::Scroll: {
      if (dragging_) return;
      Vec2 pos = content->anchoredPosition();
      float amount = d.scrollDelta * scrollSensitivity;
      if (vertical)
        pos.y -= amount;
      else if (horizontal)
        pos.x += amount;
      if (movementType == Movement::Clamped) pos += Offset(pos - content->anchoredPosition());
      SetContentPosition(pos);
      break;
    }
    default: break;
  }
}

void ScrollView::LateUpdate() {
  RectTransform* view = View();
  if (!view || !content) return;
  float dt = UnscaledDt();
  if (dt <= 0) return;
  Vec2 off = Offset({});
  Vec2 pos = content->anchoredPosition();
  if (!dragging_ && (off != Vec2{} || velocity != Vec2{})) {
    float* p[2] = {&pos.x, &pos.y};
    float* v[2] = {&velocity.x, &velocity.y};
    float* o[2] = {&off.x, &off.y};
    bool axis_on[2] = {horizontal, vertical};
    for (int a = 0; a < 2; ++a) {
      if (!axis_on[a]) {
        *v[a] = 0;
        continue;
      }
      if (movementType == Movement::Elastic && *o[a] != 0) {
        float speed = *v[a];
        *p[a] = SmoothDamp(*p[a], *p[a] + *o[a], speed, elasticity, dt);
        if (std::fabs(speed) < 1) speed = 0;
        *v[a] = speed;
      } else if (inertia) {
        *v[a] *= std::pow(decelerationRate, dt);
        if (std::fabs(*v[a]) < 1) *v[a] = 0;
        *p[a] += *v[a] * dt;
      } else {
        *v[a] = 0;
      }
    }
    if (movementType == Movement::Clamped) {
      Vec2 cur = content->anchoredPosition();
      pos += Offset(pos - cur);
    }
    SetContentPosition(pos);
  }
  Vec2 now = content->anchoredPosition();
  if (dragging_ && inertia && has_prev_) {
    Vec2 fresh = (now - prev_position_) / dt;
    velocity = Vec2::Lerp(velocity, fresh, std::min(1.0f, dt * 10));
  }
  prev_position_ = now;
  has_prev_ = true;
}

Vec2 ScrollView::normalizedPosition() {
  RectTransform* view = View();
  if (!view || !content) return {};
  Rect vr = view->rect();
  Bounds b = ContentBounds(view);
  Vec2 n{};
  float sw = (b.max.x - b.min.x) - vr.w, sh = (b.max.y - b.min.y) - vr.h;
  n.x = sw > 0 ? (vr.x - b.min.x) / sw : 0;
  n.y = sh > 0 ? (vr.y - b.min.y) / sh : 1;
  return n;
}

void ScrollView::SetNormalizedPosition(Vec2 t) {
  RectTransform* view = View();
  if (!view || !content) return;
  Rect vr = view->rect();
  Bounds b = ContentBounds(view);
  Vec2 pos = content->anchoredPosition();
  float sw = (b.max.x - b.min.x) - vr.w, sh = (b.max.y - b.min.y) - vr.h;
  if (horizontal && sw > 0) pos.x += (vr.x - t.x * sw) - b.min.x;
  if (vertical && sh > 0) pos.y += (vr.y - t.y * sh) - b.min.y;
  velocity = {};
  SetContentPosition(pos);
}

// ---------------------------------------------------------------- input field

namespace {

bool Allowed(InputField::ContentType t, char32_t c) {
  if (c < 0x20 || c == 0x7F) return false;
  switch (t) {
    case InputField::ContentType::Standard: return true;
    case InputField::ContentType::Alphanumeric:
      return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    case InputField::ContentType::IntegerNumber: return c >= '0' && c <= '9';
  }
  return false;
}

// Through the engine's back end, when it has one (a window types; headless has no keyboard).
void TextInput(bool on) {
  Backend* b = Engine::Exists() ? Engine::Get().backend() : nullptr;
  if (!b) return;
  if (on)
    b->StartTextInput();
  else
    b->StopTextInput();
}

}  // namespace

void InputField::SetText(std::string t) {
  std::u32string u = Utf8ToU32(t), kept;
  for (char32_t c : u)
    if (Allowed(contentType, c) && (maxLength <= 0 || static_cast<int>(kept.size()) < maxLength)) kept += c;
  std::string out = U32ToUtf8(kept);
  caret_ = static_cast<int>(kept.size());
  if (out == text) {
    Show();
    return;
  }
  text = std::move(out);
  Show();
  if (onValueChanged) onValueChanged(text);
}

void InputField::Focus(bool on) {
  if (on == focused_) return;
  focused_ = on;
  TextInput(on);
  if (on) {
    caret_ = static_cast<int>(Utf8ToU32(text).size());
    blink_start_ = Engine::Exists() ? Engine::Get().time().unscaledTime : 0;
    EventSystem::TakeTextEvents();  // typing before the focus isn't ours
  } else if (onEndEdit) {
    onEndEdit(text);
  }
  Show();
}

void InputField::OnDisable() {
  if (focused_) {
    focused_ = false;
    TextInput(false);
  }
}

void InputField::OnUiEvent(UiEvent e, const PointerEventData&) {
  if (e == UiEvent::Select)
    Focus(IsInteractable());
  else if (e == UiEvent::Deselect)
    Focus(false);
  else if (e == UiEvent::Click && IsInteractable() && !focused_)
    Focus(true);
}

void InputField::Insert(const std::string& utf8) {
  std::u32string cur = Utf8ToU32(text);
  caret_ = std::clamp(caret_, 0, static_cast<int>(cur.size()));
  bool changed = false;
  for (char32_t c : Utf8ToU32(utf8)) {
    if (!Allowed(contentType, c)) continue;
    if (maxLength > 0 && static_cast<int>(cur.size()) >= maxLength) break;
    cur.insert(cur.begin() + caret_, c);
    ++caret_;
    changed = true;
  }
  if (!changed) return;
  text = U32ToUtf8(cur);
  if (onValueChanged) onValueChanged(text);
}

void InputField::Update() {
  if (!focused_) {
    Show();
    return;
  }
  for (auto& ev : EventSystem::TakeTextEvents()) {
    if (!ev.isKey) {
      Insert(ev.text);
      continue;
    }
    std::u32string cur = Utf8ToU32(text);
    int n = static_cast<int>(cur.size());
    caret_ = std::clamp(caret_, 0, n);
    bool changed = false;
    switch (ev.key) {
      case EventSystem::EditKey::Backspace:
        if (caret_ > 0) {
          cur.erase(static_cast<size_t>(caret_ - 1), 1);
          --caret_;
          changed = true;
        }
        break;
      case EventSystem::EditKey::Delete:
        if (caret_ < n) {
          cur.erase(static_cast<size_t>(caret_), 1);
          changed = true;
        }
        break;
      case EventSystem::EditKey::Left: caret_ = std::max(0, caret_ - 1); break;
      case EventSystem::EditKey::Right: caret_ = std::min(n, caret_ + 1); break;
      case EventSystem::EditKey::Home: caret_ = 0; break;
      case EventSystem::EditKey::End: caret_ = n; break;
      case EventSystem::EditKey::Enter:
        if (EventSystem::currentSelected() == gameObject())
          EventSystem::SetSelected(nullptr);
        else
          Focus(false);
        Show();
        return;
    }
    if (changed) {
      text = U32ToUtf8(cur);
      if (onValueChanged) onValueChanged(text);
    }
    blink_start_ = Engine::Exists() ? Engine::Get().time().unscaledTime : 0;
  }
  Show();
}

void InputField::Show() {
  if (placeholder) placeholder->SetActive(text.empty() && !focused_);
  Label* l = textLabel.get();
  if (!l) return;
  std::u32string u = Utf8ToU32(text);
  std::string shown;
  // Typed '<' must not start a tag: a zero-width space after it keeps it plain.
  auto plain = [](std::u32string_view s) {
    std::string o;
    for (char32_t c : s) {
      std::u32string one(1, c);
      o += U32ToUtf8(one);
      if (c == '<') o += "\u200B";
    }
    return o;
  };
  if (focused_) {
    double now = Engine::Exists() ? Engine::Get().time().unscaledTime : 0;
    bool on = caretBlinkRate <= 0 || std::fmod((now - blink_start_) * caretBlinkRate, 1.0) < 0.5;
    int c = std::clamp(caret_, 0, static_cast<int>(u.size()));
    // The caret is always laid out; blinking only makes it transparent, so the text never shifts.
    shown = plain(std::u32string_view(u).substr(0, static_cast<size_t>(c))) +
            (on ? "|" : "<color=#00000000>|</color>") + plain(std::u32string_view(u).substr(static_cast<size_t>(c)));
  } else {
    shown = plain(u);
  }
  l->richText = true;
  if (l->text != shown) l->text = std::move(shown);
}

}  // namespace eng
