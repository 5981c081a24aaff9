#pragma once
// The board scroll: the board never moves, the main camera does. After the board is built,
// after every shot's falls and whenever a fly level's flying object moves, the camera goes to
// just below the lowest bubble (or to the rest height when the board is short), measuring the
// lowest occupied row on the way. It pans up to booster effects far above the view and back, a
// held finger hurries a running move, and every finished move ends with the spider turn.
#include <cfloat>

#include "board/board_context.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace hexpop {

class Board;
class Bubble;

class BoardScroll : public eng::Component {
 public:
  static constexpr float kRestY = 0.64f;          // highest camera target
  static constexpr float kTargetOffset = 0.227f;  // below the lowest bubble's cell
  static constexpr int kRowsWithoutScroll = 10;
  static constexpr int kRowsBelowFlyer = 6;
  static constexpr float kShortMove = 0.69f;
  static constexpr float kEffectMargin = 4;
  static constexpr float kQuickSpeed = 10;  // units per second: hurried moves and effect pans
  static constexpr float kReturnTime = 0.5f;

  ~BoardScroll() override;
  void Awake() override;
  // The scene's context (null outside a game scene).
  BoardContext* context() const { return ctx_.Get(this); }

  void FollowBoard() { ScrollToLowestRow(false); }
  void ScrollToLowestRow(bool isFallBubble);
  void PanToEffect(float effectY);
  float PanTime(float y) const;
  void Hurry();
  // The object whose 2D collider holds the world point under this screen point, or null.
  eng::GameObject* ObjectUnderPointer(eng::Vec2 screen) const;
  void OnScrollEnd();
  void OnReturnEnd();
  void OnPanEnd();
  // The spider turn, at the end of every move.
  void SpiderTurn();

  bool scrollDone = true;
  float targetY = FLT_MAX;
  bool hurried = false;
  float returnDelay = 0;
  int flyingElfRow = -1, flyingElfCol = -1;
  int lowestRow = 0;
  // On a fly level the camera may follow the flying elf (six rows below it) instead of the lowest
  // bubble. Set by the fly level's bottom line (shot/fly_line.h), which takes the bubbles the
  // camera leaves behind; without the line they would hang over the launcher.
  bool followsFlyingElf = false;

 private:
  eng::GameObject* CameraObject() const;
  static eng::Routine ReturnAfterPan(BoardScroll* self);
  Board* CurrentBoard() const;
  SceneContext<BoardContext> ctx_;
};

}  // namespace hexpop
