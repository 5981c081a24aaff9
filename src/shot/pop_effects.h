#pragma once
// The removal half of a bubble: every bubble that leaves the board other than by falling goes
// through RemoveBubble, which takes it out of its cell at once and starts its pop routine: wait,
// clear the overlays around it, fire its own element effect, score, play the pop picture and go.
// The element effects (fire, lightning, ice, wood, laser, bomb and the stacked booster blasts)
// remove the bubbles they reach through the same call, so a bubble already on its way out is
// never taken, popped or scored a second time, however many effects reach it.
#include <string>
#include <string_view>
#include <vector>

#include "board/grid.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "shot/shot_context.h"

namespace hexpop {

class Bubble;

// Removal state a bubble carries beside its board state: why it goes, and how it scores.
class BubbleRemoval : public eng::Component {
 public:
  bool mayScore = true;
  bool winDropHundred = false;  // the win drop: every score of this bubble counts 100
  bool woodMayHitBoss = true;   // a wood strip may still hit the boss
  float tripleBallTime = 1.3f, tripleBackdropTime = 2.67f, quadBallTime = 1.3f;
  // Causes.
  bool byFire = false, byLightning = false, byIce = false, byWood = false;
  bool byLaser = false, byBomb = false, byTriple = false, byQuad = false;
  bool byMagicElf = false, bySpike = false, byArrow = false, byWinDrop = false;
  bool cloudCleared = false, webCleared = false;
  // What this bubble has added to the level score (tests read it while the object lives).
  int scored = 0;
  bool popStarted = false;  // its pop routine has started (once per bubble)

  // One of the causes that make a pop worth the special score.
  bool SpecialCause() const { return byLightning || byWood || byIce || byFire || byTriple || byQuad; }
};
BubbleRemoval& RemovalOf(Bubble* b);

// Effect times (seconds): the length of each effect's picture and the wait before a chained one.
namespace fxtime {
inline constexpr float kFire = 1.52f, kLightning = 0.733f, kIce = 1.44f, kWood = 1.2f, kLaser = 1.16f, kBomb = 0.6f;
inline constexpr float kTriple = 2.1f, kQuad = 2.5f;
}  // namespace fxtime

// How a bubble leaves the board; the default is a plain pop.
struct Removal {
  float delay = 0;                 // seconds before it pops
  bool fallen = false;             // it fell and a bucket took it: it goes at once
  bool hitsBoss = false;           // this call may damage the boss (a booster's hit)
  bool hurtsNeighbourBoss = true;  // the pop may hurt a boss next to it
};
// Starts the removal of a bubble (see the top of this file).
void RemoveBubble(Bubble* b, Removal how = {});

// While one is open, the pops RemoveBubble starts do their board part at once (cell emptied,
// isRemoving set, a large bubble's ring taken along) and their object part (placed on its cell,
// moved into the removal container, its pop routine started) when the batch flushes, in the
// order they were started. The resolution opens one around a group's pops, so the board's part
// and the objects' part are timed apart. Nothing of a pop runs before its first frame's wait,
// so the later start changes nothing.
class PopBatch {
 public:
  explicit PopBatch(ShotContext& ctx, size_t expected = 0);
  ~PopBatch();  // flushes what is left
  PopBatch(const PopBatch&) = delete;
  PopBatch& operator=(const PopBatch&) = delete;
  void Flush();

  struct Pop {
    Bubble* bubble;
    bool toCell;
    float delay;
    bool hurtsNeighbourBoss;
  };

 private:
  ShotContext& ctx_;
  std::vector<Pop> pops_;
  PopBatch* outer_;
  friend void RemoveBubble(Bubble*, Removal);
};

// Scores one bubble: nothing below 1, while its mayScore is off, or on a boss level; 100
// after the win drop; capped at the shown maximum. Adds to the level tally.
void AddBubbleScore(Bubble* b, int score);
// Adds to the level score the shot layer counts (ShotContext::levelScore, saturating).
void AddLevelScore(ShotContext& ctx, int v);

// The effect picture `name` at the bubble (a copy that goes after `time`); with destroyBubble
// the bubble object goes with it.
void PlayFX(Bubble* b, std::string_view name, float time, bool destroyBubble);
// A picture at a world point, gone after `time`.
eng::GameObject* PlayFXAt(ShotContext& ctx, std::string_view name, eng::Vec3 at, float time);
void ClearCloud(Bubble* b);
void ClearWeb(Bubble* b);

// Ring 2 around a cell: every valid cell two steps away, occupied or not, in discovery order.
std::vector<Cell> RingTwo(int row, int col);
// The wood strip above a cell: for k = 1..5 the cells of row - k straight above, in order.
std::vector<std::pair<Cell, int>> WoodStrip(int row, int col);

// The area effects around a cell. Each takes only bubbles not yet being removed, sets its cause,
// and damages the boss at most once.
void RemoveFireArea(ShotContext& ctx, int row, int col);
void RemoveLightningRow(ShotContext& ctx, int row, int col);
void RemoveIceRing(ShotContext& ctx, int row, int col);
void RemoveWoodStrip(ShotContext& ctx, int row, int col);
void RemoveLaserRing(ShotContext& ctx, int row, int col);
void RemoveBombRing(ShotContext& ctx, int row, int col);
void RemoveTriple(ShotContext& ctx, int row, int col);
void RemoveQuad(ShotContext& ctx, int row, int col, const eng::GameObject* self);

// The dots overlay's effect: a dot flies from the source to a target in the lowest rows.
void StartDots(Bubble* source);

// The element dispatch of a popping bubble; true when an effect ran (it owns the bubble's end).
bool RunElementEffect(Bubble* b);

}  // namespace hexpop
