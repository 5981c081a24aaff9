#include "platform/ui/events.h"

#include <algorithm>
#include <exception>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"

namespace eng {

float EventSystem::dragThreshold = 10;
float EventSystem::defaultLongPressTime = 0.5f;

namespace {

struct State {
  Ref<GameObject> press_target;  // raycast hit at the press
  Ref<GameObject> press_obj;     // took the down (or the click, when nothing took the down)
  Ref<GameObject> click_obj;     // the click receiver at the press
  Ref<GameObject> drag_obj;      // drag receiver at the press
  Ref<GameObject> long_obj;      // long-press receiver at the press
  Ref<GameObject> selected;
  std::vector<Ref<GameObject>> hovered;  // the hovered chain, target first
  bool pressed = false, dragging = false, long_fired = false;
  double press_time = 0;
  Vec2 press_screen{}, press_canvas{}, last_canvas{};
  bool over_ui = false;
  Vec2 idle_pointer{};  // the pointer position the last frame saw
  std::vector<EventSystem::TextEvent> text;
  std::vector<uint64_t> text_stamp;  // the Process count when each was queued
  uint64_t processed = 0;
  std::vector<UiNode> nodes;
};

State& S() {
  static State s;
  return s;
}

std::vector<PointerReceiver*> ReceiversOn(GameObject* go, UiEvent e) {
  std::vector<PointerReceiver*> out;
  for (auto& c : go->components()) {
    if (!c->isActiveAndEnabled()) continue;
    if (auto* r = dynamic_cast<PointerReceiver*>(c.get()); r && (r->handledEvents() & static_cast<unsigned>(e)))
      out.push_back(r);
  }
  return out;
}

const char* EventName(UiEvent e) {
  switch (e) {
    case UiEvent::Down: return "down";
    case UiEvent::Up: return "up";
    case UiEvent::Click: return "click";
    case UiEvent::Enter: return "enter";
    case UiEvent::Exit: return "exit";
    case UiEvent::BeginDrag: return "begin-drag";
    case UiEvent::Drag: return "drag";
    case UiEvent::EndDrag: return "end-drag";
    case UiEvent::Select: return "select";
    case UiEvent::Deselect: return "deselect";
    case UiEvent::UpdateSelected: return "update-selected";
    case UiEvent::LongPress: return "long-press";
    case UiEvent::Scroll: return "scroll";
    case UiEvent::PotentialDrag: return "potential-drag";
  }
  return "?";
}

// Delivers to the receivers on this one object; a handler that throws is logged and the rest go on.
bool Deliver(GameObject* go, UiEvent e, const PointerEventData& d) {
  if (!go || !go->activeInHierarchy()) return false;
  Ref<GameObject> alive(go);
  auto rs = ReceiversOn(go, e);
  for (PointerReceiver* r : rs) {
    if (!alive) break;
    try {
      r->OnUiEvent(e, d);
    } catch (const std::exception& ex) {
      Log::Exception(std::string("UI ") + EventName(e) + " handler failed: " + ex.what(), go->name);
    } catch (...) {
      Log::Exception(std::string("UI ") + EventName(e) + " handler failed", go->name);
    }
  }
  return !rs.empty();
}

std::vector<GameObject*> Chain(GameObject* hit) {
  std::vector<GameObject*> out;
  for (GameObject* o = hit; o; o = o->parent()) {
    out.push_back(o);
    if (o->GetComponent<Canvas>()) {
      bool root = true;
      for (GameObject* p = o->parent(); p; p = p->parent()) root = root && !p->GetComponent<Canvas>();
      if (root) break;
    }
  }
  return out;
}

void UpdateHover(GameObject* hit, const PointerEventData& d) {
  State& s = S();
  std::vector<GameObject*> now = hit ? Chain(hit) : std::vector<GameObject*>{};
  std::vector<Ref<GameObject>> old = s.hovered;
  // Leaving: deepest first; entering: outermost first.
  for (auto& r : old) {
    GameObject* o = r.get();
    if (o && std::find(now.begin(), now.end(), o) == now.end()) Deliver(o, UiEvent::Exit, d);
  }
  for (auto it = now.rbegin(); it != now.rend(); ++it) {
    bool was = std::any_of(old.begin(), old.end(), [&](const Ref<GameObject>& r) { return r.get() == *it; });
    if (!was) Deliver(*it, UiEvent::Enter, d);
  }
  s.hovered.assign(now.begin(), now.end());
}

bool InChain(GameObject* hit, GameObject* obj) {
  for (GameObject* o = hit; o; o = o->parent())
    if (o == obj) return true;
  return false;
}

float LongPressTimeOf(GameObject* go) {
  if (go)
    if (auto* l = go->GetComponent<EventTriggerListener>()) return l->longPressTime;
  return EventSystem::defaultLongPressTime;
}

}  // namespace

GameObject* UiEventTarget(GameObject* from, UiEvent e) {
  for (GameObject* o = from; o; o = o->parent())
    if (o->activeInHierarchy() && !ReceiversOn(o, e).empty()) return o;
  return nullptr;
}

GameObject* SendUiEvent(GameObject* from, UiEvent e, const PointerEventData& data) {
  GameObject* t = UiEventTarget(from, e);
  if (t) Deliver(t, e, data);
  return t;
}

// ---------------------------------------------------------------- EventTriggerListener

EventTriggerListener* EventTriggerListener::Get(GameObject* obj) {
  if (!obj) return nullptr;
  return obj->GetOrAddComponent<EventTriggerListener>();
}

unsigned EventTriggerListener::handledEvents() const {
  unsigned m = UiEvent::Down | UiEvent::Up | UiEvent::Click | UiEvent::Enter | UiEvent::Exit | UiEvent::Select |
               UiEvent::UpdateSelected;
  if (onLongPress) m |= static_cast<unsigned>(UiEvent::LongPress);
  return m;
}

void EventTriggerListener::OnUiEvent(UiEvent e, const PointerEventData&) {
  GameObject* go = gameObject();
  const Handler* h = nullptr;
  switch (e) {
    case UiEvent::Click: h = &onClick; break;
    case UiEvent::Down: h = &onDown; break;
    case UiEvent::Up: h = &onUp; break;
    case UiEvent::Enter: h = &onEnter; break;
    case UiEvent::Exit: h = &onExit; break;
    case UiEvent::Select: h = &onSelect; break;
    case UiEvent::UpdateSelected: h = &onUpdateSelect; break;
    case UiEvent::LongPress: h = &onLongPress; break;
    default: break;
  }
  if (h && *h) {
    Handler copy = *h;  // the handler may replace itself
    copy(go);
  }
}

// ---------------------------------------------------------------- EventSystem

namespace {
GameObject* RaycastNodes(const std::vector<UiNode>& nodes, Vec2 sp) {
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
    if (it->raycast && it->go->activeInHierarchy() && it->Contains(sp)) return it->go;
  return nullptr;
}
}  // namespace

GameObject* EventSystem::Raycast(Vec2 sp) {
  std::vector<UiNode> nodes;
  UiSystem::Collect(UiSystem::OutputSize(), nodes);
  return RaycastNodes(nodes, sp);
}

bool EventSystem::IsPointerOverUI() { return S().over_ui; }
GameObject* EventSystem::currentSelected() { return S().selected.get(); }
GameObject* EventSystem::pressedObject() { return S().press_obj.get(); }

void EventSystem::SetSelected(GameObject* obj) {
  State& s = S();
  GameObject* old = s.selected.get();
  if (old == obj) return;
  PointerEventData d;
  s.selected = obj;
  if (old) Deliver(old, UiEvent::Deselect, d);
  if (obj) Deliver(obj, UiEvent::Select, d);
}

void EventSystem::Reset() { S() = State{}; }

void EventSystem::QueueText(std::string utf8) {
  S().text.push_back({std::move(utf8), false, EditKey::Enter});
  S().text_stamp.push_back(S().processed);
}
void EventSystem::QueueEditKey(EditKey k) {
  S().text.push_back({{}, true, k});
  S().text_stamp.push_back(S().processed);
}
std::vector<EventSystem::TextEvent> EventSystem::TakeTextEvents() {
  std::vector<TextEvent> out;
  out.swap(S().text);
  S().text_stamp.clear();
  return out;
}

void EventSystem::Process(Engine& e) {
  State& s = S();
  // Typing that no field took during a whole frame is nobody's (the window reports text even
  // when no field has focus).
  size_t stale = 0;
  while (stale < s.text_stamp.size() && s.text_stamp[stale] < s.processed) ++stale;
  s.text.erase(s.text.begin(), s.text.begin() + static_cast<std::ptrdiff_t>(stale));
  s.text_stamp.erase(s.text_stamp.begin(), s.text_stamp.begin() + static_cast<std::ptrdiff_t>(stale));
  ++s.processed;
  Input& in = e.input();
  // A still pointer with nothing pressed, released, held, scrolled or selected: no event can be
  // due, so the canvases aren't walked (most frames of play, and nearly all of the bot's).
  // Pointer-over-UI keeps its last answer until the pointer moves or presses.
  const Vec2 pointer = in.pointerPosition();
  const bool moved = pointer.x != s.idle_pointer.x || pointer.y != s.idle_pointer.y;
  s.idle_pointer = pointer;
  if (!moved && !in.GetPointerDown() && !in.GetPointer() && !in.GetPointerUp() && in.wheelDelta() == 0 && !s.pressed &&
      !s.selected.get())
    return;
  Vec2 out = UiSystem::OutputSize();
  UiSystem::Collect(out, s.nodes);
  Vec2 sp = PointerToScreen(in.pointerPosition(), out.y);
  GameObject* hit = RaycastNodes(s.nodes, sp);
  s.over_ui = hit != nullptr;
  in.SetPointerOverUI(s.over_ui);

  // Canvas position of the pointer: the hit's canvas, else the topmost canvas.
  CanvasMapping m;
  for (auto it = s.nodes.rbegin(); it != s.nodes.rend(); ++it)
    if (!hit || it->go == hit) {
      m = it->mapping;
      break;
    }
  Vec2 cp = m.ToCanvas(sp);
  PointerEventData d;
  d.position = cp;
  d.delta = s.pressed ? cp - s.last_canvas : Vec2{};
  d.pressPosition = s.press_canvas;
  d.target = hit;
  double now = e.time().unscaledTime;

  if (in.GetPointerDown()) {
    s.pressed = true;
    s.dragging = false;
    s.long_fired = false;
    s.press_time = now;
    s.press_screen = sp;
    s.press_canvas = cp;
    d.pressPosition = cp;
    d.delta = {};
    s.press_target = hit;
    UpdateHover(hit, d);
    GameObject* down = hit ? SendUiEvent(hit, UiEvent::Down, d) : nullptr;
    s.click_obj = hit ? UiEventTarget(hit, UiEvent::Click) : nullptr;
    s.press_obj = down ? down : s.click_obj.get();
    s.drag_obj = hit ? UiEventTarget(hit, UiEvent::BeginDrag) : nullptr;
    if (!s.drag_obj && hit) s.drag_obj = UiEventTarget(hit, UiEvent::Drag);
    if (s.drag_obj) Deliver(s.drag_obj.get(), UiEvent::PotentialDrag, d);
    s.long_obj = hit ? UiEventTarget(hit, UiEvent::LongPress) : nullptr;
    SetSelected(hit ? UiEventTarget(hit, UiEvent::Select) : nullptr);
  } else if (s.pressed && in.GetPointer()) {
    UpdateHover(hit, d);
    d.pressed = s.press_obj.get();
    if (!s.dragging && s.drag_obj && Vec2::Distance(sp, s.press_screen) >= dragThreshold) {
      s.dragging = true;
      d.dragging = true;
      // The drag starts from the press point, so the content doesn't jump by the threshold.
      PointerEventData bd = d;
      bd.delta = cp - s.press_canvas;
      Deliver(s.drag_obj.get(), UiEvent::BeginDrag, bd);
      Deliver(s.drag_obj.get(), UiEvent::Drag, bd);
      // Someone else's drag takes the press: no click, no long press.
      if (s.press_obj && s.press_obj.get() != s.drag_obj.get()) {
        Deliver(s.press_obj.get(), UiEvent::Up, d);
        s.press_obj.reset();
        s.click_obj.reset();
      }
      s.long_obj.reset();
    } else if (s.dragging && s.drag_obj && (d.delta.x != 0 || d.delta.y != 0)) {
      d.dragging = true;
      Deliver(s.drag_obj.get(), UiEvent::Drag, d);
    }
    if (s.long_obj && !s.long_fired && InChain(hit, s.long_obj.get()) &&
        now - s.press_time >= LongPressTimeOf(s.long_obj.get())) {
      s.long_fired = true;
      Deliver(s.long_obj.get(), UiEvent::LongPress, d);
    }
  }
  if (s.pressed && in.GetPointerUp()) {
    d.pressed = s.press_obj.get();
    d.dragging = s.dragging;
    if (s.press_obj) Deliver(s.press_obj.get(), UiEvent::Up, d);
    GameObject* click_now = hit ? UiEventTarget(hit, UiEvent::Click) : nullptr;
    if (s.click_obj && click_now == s.click_obj.get()) Deliver(click_now, UiEvent::Click, d);
    if (s.dragging && s.drag_obj) Deliver(s.drag_obj.get(), UiEvent::EndDrag, d);
    UpdateHover(nullptr, d);
    s.pressed = s.dragging = false;
    s.press_obj.reset();
    s.click_obj.reset();
    s.drag_obj.reset();
    s.long_obj.reset();
    s.press_target.reset();
  }
  if (in.wheelDelta() != 0 && hit) {
    PointerEventData wd = d;
    wd.scrollDelta = in.wheelDelta();
    SendUiEvent(hit, UiEvent::Scroll, wd);
  }
  if (GameObject* sel = s.selected.get(); sel && sel->activeInHierarchy()) Deliver(sel, UiEvent::UpdateSelected, d);
  s.last_canvas = cp;
}

}  // namespace eng
