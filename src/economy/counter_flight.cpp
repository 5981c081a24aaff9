/*
 * Launches a handful of small pictures that travel from an object to a counter label, then writes
 * the new number on the label and makes it bounce. Launch builds the pieces under a stretched root
 * on the panel canvas and enters the flight in a shared list, which InFlightTo searches by label.
 * Update moves the pieces frame by frame until Land sets the text and destroys the root. OnDestroy
 * then takes the flight off the list.
 */
#include "economy/counter_flight.h"

#include <algorithm>
#include <cmath>

#include "app/panel_stack.h"
#include "app/ui_build.h"
#include "platform/ease.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/tween.h"
#include "platform/ui/ui.h"

namespace hexpop {

namespace {

std::vector<CounterFlight*>& Flights() {
  static std::vector<CounterFlight*> flights;
  return flights;
}

// A spread of start offsets (canvas px), so the pieces leave as a small handful, not one stack.
eng::Vec2 Offset(int k) {
  // The angle turns by 2.4 radians a piece while the radius cycles through 20, 32 and 44, so piece
  // 0 starts at (20, 0) and piece 3 is back at radius 20 but in another direction.
  const float angle = 2.4f * static_cast<float>(k);
  const float r = 20.0f + 12.0f * static_cast<float>(k % 3);
  return {std::cos(angle) * r, std::sin(angle) * r};
}

// Where an object's centre stands in `root`'s own frame.
eng::Vec2 CentreIn(eng::GameObject* root, eng::GameObject* o) {
  const eng::Vec2 c = o->GetComponent<eng::RectTransform>()
                          ? o->GetComponent<eng::RectTransform>()->LocalToCanvasPoint({0, 0})
                          : eng::UiLocalToCanvas(o).Apply({0, 0});
  // Going through canvas space lets the two objects sit under different parents.
  return eng::UiLocalToCanvas(root).Inverse().Apply(c);
}

eng::RectTransform* Rect(eng::GameObject* o) { return o->GetComponent<eng::RectTransform>(); }

}  // namespace

CounterFlight* CounterFlight::Launch(const std::string& icon, eng::GameObject* from, eng::Label* counter,
                                     std::string finalText) {
  eng::GameObject* canvas = UI::Exists() ? UI::Instance().canvasObject() : nullptr;
  if (!from || !counter || !canvas) {
    // With nothing to fly, the number must be set here, as no Land will follow to do it.
    if (counter) counter->SetText(finalText);
    return nullptr;
  }
  eng::GameObject* root = eng::CreateUiObject(kCounterFlightName, canvas);
  Rect(root)->Stretch();
  auto* flight = root->AddComponent<CounterFlight>();
  flight->counter_ = eng::Ref<eng::Label>(counter);
  flight->finalText_ = std::move(finalText);
  const eng::Vec2 start = CentreIn(root, from);
  for (int k = 0; k < kPieces; ++k) {
    const eng::Vec2 at = start + Offset(k);
    eng::Image* pic = AddImage(root, "Piece" + std::to_string(k + 1), icon, {56, 56}, at);
    pic->raycastTarget = false;
    flight->pieces_.push_back({eng::Ref<eng::GameObject>(pic->gameObject()), at, kStagger * static_cast<float>(k)});
  }
  Flights().push_back(flight);
  return flight;
}

bool CounterFlight::InFlightTo(const eng::Label* counter) {
  // A landed flight stays listed until OnDestroy, so landed_ is tested too.
  return std::any_of(Flights().begin(), Flights().end(),
                     [counter](const CounterFlight* f) { return !f->landed_ && f->counter_.get() == counter; });
}

void CounterFlight::Update() {
  if (landed_) return;
  elapsed_ += eng::Time::unscaledDeltaTime();
  // The counter's place is read every frame: the bar may still be settling.
  const eng::Vec2 to = counter_ ? CentreIn(gameObject(), counter_->gameObject()) : eng::Vec2{};
  for (Piece& p : pieces_) {
    if (!p.object) continue;
    // Clamping holds a piece at its start until its delay has passed. The last of the six waits
    // 0.3 s and arrives at 0.9 s, which is kSeconds.
    const float t = std::clamp((elapsed_ - p.delay) / kPieceSeconds, 0.0f, 1.0f);
    const float e = eng::Evaluate(eng::Ease::InOutSine, t);
    // A low arc: the pieces rise a little before they head for the bar.
    const float lift = std::sin(t * 3.14159265f) * 60.0f;
    const eng::Vec2 at = p.from + (to - p.from) * e;
    Rect(p.object.get())->SetAnchoredPosition({at.x, at.y + lift});
    p.object->SetActive(t < 1.0f);
  }
  if (!counter_ || elapsed_ >= kSeconds) Land();
}

void CounterFlight::Land() {
  // Set before Destroy so that OnDestroy doesn't write the text a second time.
  landed_ = true;
  if (counter_) {
    counter_->SetText(finalText_);
    eng::GameObject* c = counter_->gameObject();
    // Linked to the counter, not to the flight, because the flight's own object is destroyed just
    // below.
    eng::Sequence::Create()
        .Append(eng::Tween::Scale(c, 1.25f, 0.08f).SetEase(eng::Ease::OutSine))
        .Append(eng::Tween::Scale(c, 1.0f, 0.12f).SetEase(eng::Ease::InSine))
        .SetLink(c);
  }
  eng::Destroy(gameObject());
}

void CounterFlight::OnDestroy() {
  // A scene change mid-flight: the counter still ends on the new number.
  if (!landed_ && counter_) counter_->SetText(finalText_);
  landed_ = true;
  std::erase(Flights(), this);
}

}  // namespace hexpop
