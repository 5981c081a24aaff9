/*
 * Draws the aiming line while the pointer is held and hides it on release. Update passes through a
 * fixed series of checks, takes a snapshot of the board once per touch, turns the pointer into a
 * direction and lets TraceGuide work out the path. The resulting trace places the dots and the
 * landing marker. `collected` says whether the snapshot belongs to the present touch, and `phase`
 * moves the dots along from one redraw to the next.
 */
#include "shot/aim_guide.h"

#include <algorithm>
#include <string>

#include "board/board.h"
#include "board/board_scroll.h"
#include "board/bubble.h"
#include "board/bubble_kinds.h"
#include "board/launcher.h"
#include "board/level_manager.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/sprite.h"
#include "shot/elf_flight.h"
#include "shot/resolution.h"
#include "shot/shot.h"

namespace hexpop {

namespace {
// Seconds between redraws. As `phase` takes one step per redraw, a cycle of 50 steps lasts at
// least half a second.
constexpr double kRedrawEvery = 0.01;
constexpr int kPhases = 50;
constexpr float kShiftPx = 300;
constexpr double kReducedRadius = 0.38;
}  // namespace

void AimGuide::Awake() {
  // The dots must exist before they can be hidden, so that none shows before the first touch.
  MakeDots();
  HideDots();
  phase = 0;
}

void AimGuide::MakeDots() {
  for (size_t i = 0; i < dotObjects.size(); ++i) {
    // Existing dots are kept, so a repeated call only fills the gaps.
    if (dotObjects[i]) continue;
    eng::GameObject* dot = eng::GameObject::Create("pointer" + std::to_string(i), gameObject());
    dot->SetPosition(gameObject()->position());
    auto* sprite = dot->AddComponent<eng::SpriteRenderer>("Img/pointer/pointer0", eng::Vec2{18, 17});
    sprite->SetSortingLayer("Effect");
    dotObjects[i] = dot;
  }
}

void AimGuide::HideDots() {
  for (auto& p : dotObjects)
    if (p)
      if (auto* s = p->GetComponent<eng::SpriteRenderer>()) s->SetEnabled(false);
  if (landingMarker) landingMarker->SetActive(false);
}

void AimGuide::SetDotPictures(int type) {
  // Colour types have a picture each, drawn at 26 x 26; every other type shares the plain dot at
  // 18 x 17.
  const bool colour = type < kind::kFirstNonColour;
  const std::string path = colour ? "Img/pointer/pointer" + std::to_string(type) : "Img/pointer/pointer0";
  const eng::Vec2 size = colour ? eng::Vec2{26, 26} : eng::Vec2{18, 17};
  for (auto& p : dotObjects)
    if (p)
      if (auto* s = p->GetComponent<eng::SpriteRenderer>()) s->SetPicture(path, size);
}

// Signals only a change of state, though Update calls it on each redraw. The two flags exclude
// each other once set; both start false, so the first call signals either way.
void AimGuide::Cue(bool ready) {
  if (ready) {
    if (readyCued) return;
    readyCued = true;
    cancelCued = false;
    if (ShotContext* ctx = context()) ctx->shotSeams.aimReady();
  } else {
    if (cancelCued) return;
    cancelCued = true;
    readyCued = false;
    if (ShotContext* ctx = context()) ctx->shotSeams.aimCancelled();
  }
}

// Needs a context with a board; Update checks both before calling.
bool AimGuide::Collect() {
  // The shot's own picture of the board, whole: a guide that saw less than the shot (only the
  // rows near the lowest one, say, while the camera follows a flying elf far above) would draw a
  // line through bubbles the shot then hits.
  SnapshotBoard(*context()->board, snapshot);
  collected = true;
  return true;
}

void AimGuide::Update() {
  const eng::Input& in = eng::Engine::Get().input();
  // Letting go always clears the line, whatever else is going on.
  if (in.GetPointerUp() || (!in.GetPointer() && collected)) {
    HideDots();
    collected = false;
    Cue(false);
    return;
  }
  ShotContext* ctx = context();
  if (!ctx) return;
  LevelManager& lm = LevelManager::Get();
  // These checks return without hiding anything, so a line already drawn stays until release or
  // the next redraw.
  if (ctx->shotSeams.panelOpen() || (ctx->elfFlight && ctx->elfFlight->Busy()) || !lm.CanFireShot(*ctx) ||
      BossRenewing(*ctx))
    return;
  if (!in.GetPointer() || in.pointerOverUI()) return;

  const double now = eng::Time::time();
  if (lastDrawTime >= 0 && now - lastDrawTime < kRedrawEvery) return;
  // Set before the board checks, so a tick they refuse also uses up its interval.
  lastDrawTime = now;

  Board* board = ctx->board;
  BoardScroll* scroll = ctx->scroll;
  Launcher* launcher = ctx->launcher;
  if (!board || !board->IsQuiet() || (scroll && !scroll->scrollDone) || !board->launcherFilled || !launcher ||
      !launcher->frontSlot)
    return;

  const Bubble* shotBubble = launcher->frontSlot->GetComponent<Bubble>();
  if (!shotBubble) return;
  const BubbleKinds& kinds = BubbleKinds::Shared();
  // A key the table does not know is treated as having no colour and gets the plain dots.
  const int t = kinds.Has(shotBubble->entry.key) ? kinds.Type(shotBubble->entry.key) : kind::kFirstNonColour;
  if (t != dotColourType) {
    dotColourType = t;
    SetDotPictures(t);
    // A new front shot, after a swap for instance, also needs a fresh snapshot.
    collected = false;
  }
  if (!collected && !Collect()) return;  // a long board: the next tick draws

  eng::Camera* cam = eng::Camera::main();
  eng::GameObject* start = startMarker ? startMarker.get() : gameObject();
  if (!cam) return;
  eng::Vec2 aim = in.pointerPosition();
  if (variant == Variant::Shifted) aim.x += kShiftPx;
  const eng::Vec3 sp = start->position();
  // Both points are in screen pixels, so the start marker is projected before subtracting. The
  // length is dropped: only the angle of the pull counts.
  const eng::Vec2 d = (aim - cam->WorldToScreenPoint({sp.x, sp.y})).Normalized();
  direction = {d.x, d.y, 0};
  // Too flat an aim, stopped time or a pointer in the top 5% of the screen cancels the aim. On a
  // screen 1000 high that is any y above 950; this test uses the real pointer, not the shifted
  // one.
  if (d.y < shot::kMinAimY || eng::Time::timeScale() <= 0 ||
      in.pointerPosition().y > 0.95f * static_cast<float>(eng::Screen::height())) {
    HideDots();
    Cue(false);
    return;
  }
  Cue(true);

  shot::GuideOptions opt;
  opt.offsetStep = board->offsetStep;
  opt.phase = phase;
  // Only the full guide follows the long-line booster. The reduced ones get a smaller radius and a
  // wall limit that shrinks with the board's offset: an offset of 0.3 would give 3.3.
  if (variant == Variant::Full) {
    opt.longLine = board->longAimLine;
  } else {
    opt.radius = kReducedRadius;
    opt.wallLimit = 3.6 - static_cast<double>(board->offsetStep);
  }
  trace = shot::TraceGuide(snapshot, {sp.x, sp.y}, d, opt);

  for (int i = 0; i < shot::kGuideDots; ++i) {
    eng::GameObject* dot = dotObjects[static_cast<size_t>(i)].get();
    if (!dot) continue;
    auto* s = dot->GetComponent<eng::SpriteRenderer>();
    // Dots past the visible count are only switched off and keep their old place. Shown ones keep
    // their own z, so their depth does not change.
    const bool shown = i < trace.visibleDots;
    if (shown) {
      const eng::Vec2 q = trace.dots[static_cast<size_t>(i)];
      dot->SetPosition({q.x, q.y, dot->position().z});
    }
    if (s) s->SetEnabled(shown);
  }
  if (landingMarker) {
    const bool show = variant == Variant::Full && trace.tip.has_value();
    // `tip` is read only under this test, as the trace may end without a landing cell.
    if (show) {
      const eng::Vec2 c = snapshot.CellCentre(trace.tip->row, trace.tip->col);
      landingMarkerPos = {c.x, c.y, 0};
      landingMarker->SetPosition({c.x, c.y, landingMarker->position().z});
    }
    landingMarker->SetActive(show);
  }
  // Runs from 0 to 49 and back to 0, advancing only after a completed draw.
  phase = (phase + 1) % kPhases;
}

}  // namespace hexpop
