#pragma once
// Pointer events on the canvas.
//
// Each frame, right after input is read, the event system finds the topmost raycast target
// under the one pointer (Images and Labels with raycastTarget, in drawing order, skipping
// inactive objects, subtrees whose CanvasGroup doesn't block raycasts and anything outside the
// masks above it). Events then go to the first object from that target up to its canvas that
// takes the event:
//   down (on press), up (on release, to whatever took the down), click (release over the same
//   element that took the press), enter / exit (the pointer's touch semantics: entering while
//   pressed or on the press, leaving on release), begin-drag / drag / end-drag (after the
//   pointer moved more than dragThreshold screen px while pressed; a drag taken by another
//   object, e.g. a scroll view, cancels the click), select / update-selected (the object taking
//   selection on a press; update-selected every frame while it stays selected), long press.
// The pointer is "over UI" when any raycast target is under it; play input asks IsPointerOverUI.
#include <functional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace eng {

class Engine;

enum class UiEvent : unsigned {
  Down = 1u << 0,
  Up = 1u << 1,
  Click = 1u << 2,
  Enter = 1u << 3,
  Exit = 1u << 4,
  BeginDrag = 1u << 5,
  Drag = 1u << 6,
  EndDrag = 1u << 7,
  Select = 1u << 8,
  Deselect = 1u << 9,
  UpdateSelected = 1u << 10,
  LongPress = 1u << 11,
  Scroll = 1u << 12,
  PotentialDrag = 1u << 13,  // on the press, to whatever would take a drag from there
};
constexpr unsigned operator|(UiEvent a, UiEvent b) { return static_cast<unsigned>(a) | static_cast<unsigned>(b); }
constexpr unsigned operator|(unsigned a, UiEvent b) { return a | static_cast<unsigned>(b); }

struct PointerEventData {
  Vec2 position;       // canvas px of the event's canvas
  Vec2 delta;          // canvas px moved since the last event
  Vec2 pressPosition;  // canvas px where the press began
  float scrollDelta = 0;
  GameObject* target = nullptr;   // the raycast target under the pointer (may be null)
  GameObject* pressed = nullptr;  // what took the press
  bool dragging = false;
};

// A component that takes pointer events. handledEvents says which; the event system calls
// OnUiEvent for those only.
class PointerReceiver {
 public:
  virtual ~PointerReceiver() = default;
  virtual unsigned handledEvents() const = 0;
  virtual void OnUiEvent(UiEvent e, const PointerEventData& data) = 0;
};

// The pointer listener of a UI object, as game code binds buttons and touch areas.
class EventTriggerListener : public Component, public PointerReceiver {
 public:
  using Handler = std::function<void(GameObject*)>;
  Handler onClick, onDown, onUp, onEnter, onExit, onSelect, onUpdateSelect, onLongPress;
  float longPressTime = 0.5f;  // seconds held over the object before onLongPress

  // The object's listener, added when it has none.
  static EventTriggerListener* Get(GameObject* obj);

  unsigned handledEvents() const override;
  void OnUiEvent(UiEvent e, const PointerEventData& data) override;
};

class EventSystem {
 public:
  // Screen px the pointer must travel while pressed before a drag starts.
  static float dragThreshold;
  // Seconds of holding before long-press handlers fire (a listener's own longPressTime wins).
  static float defaultLongPressTime;

  // Routes this frame's pointer (called from the engine's input hook).
  static void Process(Engine& e);
  // The topmost raycast target under a screen point (device px, origin top-left), or null.
  static GameObject* Raycast(Vec2 screen_point);
  static bool IsPointerOverUI();
  static GameObject* currentSelected();
  static void SetSelected(GameObject* obj);
  static GameObject* pressedObject();
  // Forgets presses, hovers and selection (a scene change, tests).
  static void Reset();

  // Typed text and editing keys for the focused input field (the back end forwards its
  // text-input events here).
  enum class EditKey { Backspace, Delete, Left, Right, Home, End, Enter };
  static void QueueText(std::string utf8);
  static void QueueEditKey(EditKey k);
  struct TextEvent {
    std::string text;
    bool isKey = false;
    EditKey key = EditKey::Enter;
  };
  static std::vector<TextEvent> TakeTextEvents();
};

inline bool IsPointerOverUI() { return EventSystem::IsPointerOverUI(); }

// Sends e to the first object from `from` upwards that takes it; returns that object.
GameObject* SendUiEvent(GameObject* from, UiEvent e, const PointerEventData& data);
// The first object from `from` upwards that takes e (or null).
GameObject* UiEventTarget(GameObject* from, UiEvent e);

}  // namespace eng
