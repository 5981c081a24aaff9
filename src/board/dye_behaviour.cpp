#include "board/dye_behaviour.h"

#include "board/board.h"
#include "board/bubble.h"
#include "board/bubble_kinds.h"
#include "board/bubble_look.h"
#include "board/grid.h"
#include "platform/routine.h"

namespace hexpop {

DyeBehaviour::DyeBehaviour(eng::GameObject* bubble) { SetGlow(glow, bubble, GlowOfAttribute(attr::kDye)); }

void DyeAround(Bubble& dye, std::string changeKey) {
  const BubbleKinds& kinds = BubbleKinds::Shared();
  bool plain = false;
  for (std::string_view k : kColourFamilies[0].keys) plain |= changeKey == k;
  if (!plain) changeKey = dye.LauncherKey();
  dye.ChangeTo(changeKey);
  Board* board = dye.context() ? dye.context()->board : nullptr;
  if (!board) return;
  const int r = dye.entry.row, c = dye.entry.col;
  const int dyeType = kinds.Type(changeKey);
  auto spread = [&](int row, int col, double effectAt, double after) {
    Bubble* b = board->BubbleInCell(row, col);
    if (!b || b == &dye || b->isRemoving || b->inPoppingGroup) return;
    const std::string& key = b->entry.key;
    if (kinds.Type(key) >= kind::kFirstNonColour || kinds.Img(key) >= 6) return;
    // On the dyed bubble, so the change happens even though the dye bubble itself is gone.
    eng::StartRoutine(b, [](Bubble* self, int type, double wait) -> eng::Routine {
      co_await eng::Wait(wait);
      self->PlayEffect("fx_ranse_ball" + std::to_string(type), 1);
    }(b, dyeType, effectAt));
    eng::StartRoutine(b, [](Bubble* self, std::string to, double wait) -> eng::Routine {
      co_await eng::Wait(wait);
      self->ChangeTo(to);
    }(b, changeKey, after));
  };
  for (const Cell& n : grid::Neighbours(r, c)) spread(n.row, n.col, 0.2, 0.7);
  // Beyond the ring only the cells straight out along the six directions.
  const Cell straight[] = {{r, c - 2}, {r, c + 2}, {r - 2, c - 1}, {r - 2, c + 1}, {r + 2, c - 1}, {r + 2, c + 1}};
  for (const Cell& n : straight) spread(n.row, n.col, 0.32, 0.72);
}

}  // namespace hexpop
