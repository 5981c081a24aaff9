/*
 * Adds earned points to the score and floats them as digits that grow, rise and fade. ShowScore
 * passes the capped points to the top bar and then to ShowPopup, which draws and leaves the score
 * alone. On boss levels a routine first waits out a throttle kept in the store, then calls
 * ShowScore for matching boss cells. ShowPopup needs layer to be set and uses shown_ to keep new
 * popups clear of those still on screen.
 */
#include "play/score_popups.h"

#include <algorithm>
#include <string>

#include "board/board.h"
#include "board/bubble.h"
#include "board/level_manager.h"
#include "data/store.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/sprite.h"
#include "platform/tween.h"
#include "play/hud_math.h"
#include "play/top_bar.h"

namespace hexpop {

using eng::GameObject;

namespace {
// World units: the digits' height at scale 1 (their pictures are 0.36 tall, with a soft edge).
constexpr float kDigitHeight = 0.34f;
// World units kept clear between two stacked popups.
constexpr float kPopupGap = 0.04f;
constexpr int kPopupSteps = 3;
}  // namespace

// The points count even when `at` is null; just the drawing needs a place.
void ScorePopups::ShowScore(int points, GameObject* at, ScorePopupStyle style) {
  const int value = std::min(points, play::kMaxPopupScore);
  if (PlayContext* ctx = context(); ctx && ctx->topBar) ctx->topBar->AddScore(value);
  if (at) ShowPopup(value, at->position(), style);
}

// `at` is held by a Ref because the bubble may be gone by the time the routine has waited. Of the
// style, only jitter is carried over.
void ScorePopups::ShowScoreAtBossCells(int points, GameObject* at, ScorePopupStyle style) {
  if (!LevelManager::IsBossLevel(LevelManager::Get().selectedLevel)) {
    ShowScore(points, at, style);
    return;
  }
  const int value = std::min(points, play::kMaxPopupScore);
  eng::StartRoutine(this, BossCellsRoutine(this, eng::Ref<GameObject>(at), value, style.jitter));
}

void ScorePopups::ShowPopup(int points, eng::Vec3 at, ScorePopupStyle style) {
  const int value = std::min(points, play::kMaxPopupScore);
  if (!layer) return;
  // Both axes move by the same signed amount, so the popup shifts along one diagonal: r 0.3 with s
  // -1 puts it 0.3 left and 0.3 down.
  if (style.jitter) {
    eng::Random& rng = eng::Engine::Get().random();
    const float r = static_cast<float>(rng.Range(20, 50)) * 0.01f;
    const float s = rng.Range(1, 100) <= 50 ? -1.0f : 1.0f;
    at.x += s * r;
    at.y += s * r;
  }
  // A pop of many bubbles or a row of buckets earns many scores at once: each takes a free place
  // a little above the others, and when there is none it is not drawn (its points still count).
  const std::vector<play::PopupDigit> digits = play::ScorePopupLayout(value);
  const float finalScale = style.fromBucket ? 1.2f : 1.0f;
  // Half the sum of the digits' advances, grown to the scale the popup ends at.
  float halfWidth = 0;
  for (const play::PopupDigit& d : digits) halfWidth += play::PopupDigitAdvance(d.digit) * d.scale / 2;
  halfWidth *= finalScale;
  const float halfHeight = kDigitHeight / 2 * finalScale;
  // A destroyed popup leaves an empty Ref; these go first because the loop below dereferences the
  // rest.
  std::erase_if(shown_, [](const Shown& s) { return !s.popup; });
  std::vector<play::PopupBox> boxes;
  for (const Shown& s : shown_) {
    // Read live, so a popup that has already risen blocks the place where it is now.
    const eng::Vec3 p = s.popup->position();
    boxes.push_back({p.x, p.y, s.halfWidth, s.halfHeight});
  }
  // One step up: 0.34 + 0.04 = 0.38 for a pop, 0.408 + 0.04 = 0.448 for a bucket.
  const float line = 2 * halfHeight + kPopupGap;
  const int step = play::FreePopupStep(boxes, {at.x, at.y, halfWidth, halfHeight}, line, kPopupSteps);
  if (step < 0) return;
  at.y += line * static_cast<float>(step);
  GameObject* pop = GameObject::Create("ScoreObj", layer.get());
  // The sizes kept are those at full scale although the popup starts at 0.4, so later ones leave
  // room for it fully grown.
  shown_.push_back({eng::Ref<GameObject>(pop), halfWidth, halfHeight});
  pop->SetPosition({at.x, at.y, -11});
  for (const play::PopupDigit& d : digits) {
    GameObject* g = GameObject::Create("ScoreNumberObj", pop);
    g->SetLocalPosition({d.x, 0, 0});
    g->SetLocalScale({d.scale, d.scale, 1});
    auto* sr =
        g->AddComponent<eng::SpriteRenderer>("Img/combo/game_score_" + std::to_string(d.digit), eng::Vec2{28, 36});
    sr->SetSortingLayer("Front");
    sr->sortingOrder = 40;
  }
  pop->SetLocalScale({0.4f, 0.4f, 1});
  // The growth ends at 0.15 s, when the rise begins; the rise ends at 1.05 s and the fade runs
  // from 0.7 to 1.1 s.
  eng::Tween::Scale(pop, finalScale, 0.15f).SetEase(eng::Ease::OutBack);
  eng::Tween::MoveY(pop, at.y + (style.fromBucket ? 0.9f : 0.6f), 0.9f).SetDelay(0.15f).SetEase(eng::Ease::OutSine);
  for (GameObject* g : pop->children())
    if (auto* sr = g->GetComponent<eng::SpriteRenderer>()) eng::Tween::Fade(sr, 0, 0.4f).SetDelay(0.7f);
  // Faded out after 1.1 s: from then on its place is free.
  eng::Destroy(pop, 1.15f);
}

eng::Routine ScorePopups::BossCellsRoutine(ScorePopups* self, eng::Ref<GameObject> at, int points, bool jitter) {
  for (;;) {
    if (!(self->context() && self->context()->levelWon)) co_await eng::Wait(0.1);
    const eng::LocalTime t = eng::LocalNow();
    // A reading within the hour: 12 min 5.250 s gives 1205250.
    const int now = t.minute * 100000 + t.second * 1000 + t.millisecond;
    int last = StoreGetInt("DB_ShowScoreLastTime");
    // Zero means no time is stored yet. The wait then starts now, since now - last is 0.
    if (last == 0) {
      last = now;
      StoreSetInt("DB_ShowScoreLastTime", now);
    }
    // When the hour turns, now falls below last; the negative difference becomes a huge unsigned
    // one and passes, where a signed test would block for a long time.
    if (static_cast<unsigned>(now - last) >= 300u) {
      // Taken before anything is drawn, so another waiting routine measures its 300 from this one.
      StoreSetInt("DB_ShowScoreLastTime", now);
      Bubble* b = at ? at->GetComponent<Bubble>() : nullptr;
      Board* board = self->context() ? self->context()->board : nullptr;
      // ShowScore adds the points again for each matching neighbour: 100 points beside three such
      // cells add 300.
      if (b && board)
        for (const Cell& c : Board::Neighbours(b->entry.row, b->entry.col))
          if (Bubble* n = board->BubbleInCell(c.row, c.col); n && n->entry.key == "HBoss" && n->entry.ringIndex == 0)
            self->ShowScore(points, n->gameObject(), {.jitter = jitter});
      co_return;
    }
    // A score that had to wait is moved off its place, as others were shown shortly before it.
    jitter = true;
  }
}

}  // namespace hexpop
