/*
 * Builds the badge with the shots left and keeps its number current. Refresh reads the count from
 * LevelManager, so a change to shotsLeft shows once Refresh is called. Build has to come first, as
 * it sets the label that Refresh writes to.
 */
#include "play/shots_counter.h"

#include <string>

#include "board/level_manager.h"
#include "play/hud_text.h"
#include "play/hud_widgets.h"
#include "play/play_context.h"

namespace hexpop {

using namespace hud;
using eng::Color;
using eng::GameObject;

void ShotsCounter::Build(GameObject* canvas) {
  GameObject* badge = Ui("shots", canvas, {124, 124}, {1, 1}, {-80, -74});
  Pic(badge, "Img/hud/shots_badge");
  eng::Label* shots = MakeLabel(badge, "BubbleCountText", "0", {100, 64}, 58);
  Rect(shots->gameObject())->SetAnchoredPosition({0, 8});
  eng::Label* cap = MakeLabel(badge, "shotsCaption", "", {100, 26}, 20, Color::Hex(0xFFFFFF), Color::Hex(0xCFEFFF), 2);
  LocalisedLabel(PlayContext::Of(canvas), *cap, "Shots");
  Rect(cap->gameObject())->SetAnchoredPosition({0, -32});
  label = shots;
}

void ShotsCounter::Refresh() {
  LevelManager& lm = LevelManager::Get();
  // Corrected in LevelManager itself and ahead of the label check, so the count is put right even
  // with no badge built.
  if (lm.shotsLeft < 0) lm.shotsLeft = 0;
  if (!label) return;
  label->SetText(std::to_string(lm.shotsLeft));
  const bool won = context() && context()->levelWon;
  // Hidden at zero on a won level only: 3 left after a win still shows, and so does 0 while the
  // level is not won.
  label->gameObject()->SetActive(!(won && lm.shotsLeft == 0));
  if (lm.shotsLeft <= 5)
    label->SetGradient(Color::Hex(0xFFD0C0), Color::Hex(0xFF4A3A));
  else
    label->SetGradient(Color::White(), Color::Hex(0xFFE07A));
}

}  // namespace hexpop
