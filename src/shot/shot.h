#pragma once
// The shot: the component on the front launcher bubble. While the pointer is held it turns the
// pointer into an aim; when the pointer is lifted it fires, predicts the whole flight at once
// (where it touches the board and which cell it takes), flies visibly along the same folded
// line one step per physics step, and settles into the predicted cell. Mouse, touch and
// scripted input all arrive as the engine's one pointer.
#include <string>
#include <vector>

#include "board/launcher.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "shot/landing.h"
#include "shot/shot_context.h"

namespace hexpop {

class Bubble;
class Board;

// Marks the swap button's collider: a tap on it swaps launcher bubbles instead of shooting.
class SwapButton : public eng::Component {};

// The board as the shot's searches see it: every bubble under the board container that has a
// bubble component, in container order, and the occupancy of every cell. objects (optional)
// receives the bubble objects in the same order.
void SnapshotBoard(const Board& board, shot::BoardSnapshot& out,
                   std::vector<eng::Ref<eng::GameObject>>* objects = nullptr);

class Shot : public LauncherShot {
 public:
  static constexpr float kFlightStep = 0.4f;  // per physics step: 20 units a second at 50 Hz

  Shot();
  // The scene's context (null outside a game scene).
  ShotContext* context() const { return ctx_.Get(this); }
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void Ready() override { isFront = true; }

  eng::GameObject* ObjectUnderPointer(eng::Vec2 screen) const;
  void PredictAndStartFlight();
  bool FlightOver() const;
  bool SettleInCell();

  float speed = 1;
  bool fired = false;
  eng::Vec3 direction{};
  eng::Vec2 unusedFlightPoint{-1, -1}, prevFlightPoint{-1, -1}, flightPoint{-1, -1};
  eng::Vec3 flightStopPoint{-1, -1, 0};
  eng::Vec3 unfoldedPos{}, prevUnfoldedPos{}, targetDirection{};
  bool scrollHurried = false, isFront = true, flightDone = false, flying = false;
  int row = 0, col = 0, hitRow = -1, hitCol = -1, lowestRow = 0;
  // The prediction made at firing, kept for the flight and for tests.
  shot::Landing landing;
  int flightSteps = 0;

 private:
  eng::Vec3 AimAt(eng::Vec2 screen) const;
  bool TryFire();
  static eng::Routine BeginFlight(Shot* self);
  static eng::Routine HandOverAndSettle(Shot* self, eng::Ref<eng::GameObject> shot, int row, int col, eng::Vec3 o,
                                        std::string key);
  void FlightContacts(eng::Vec2 f);
  std::string ColourForMagicElf();
  bool IsIceBoosterShot() const;

  std::vector<eng::Ref<eng::GameObject>> boardObjects_;
  int flightLimit_ = 0;
  bool settled_ = false;
  SceneContext<ShotContext> ctx_;
};

// Pushes a neighbour away from the landed shot and back.
void PushNeighbour(eng::GameObject* shotObj, eng::GameObject* neighbour, float elasticity, float outSeconds,
                   float backSeconds);
// The second ring around a landed shot: occupied cells next to an occupied first-ring cell that
// are neither the landing cell nor in the first ring, each once.
std::vector<Cell> OccupiedSecondRing(const Board& board, int row, int col);

}  // namespace hexpop
