#pragma once
// The board owner of the game scene: the 150 x 11 board arrays, the cell markers, the board
// containers, and the build of a level's bubbles, overlays, flying object and energy bubbles.
// The scene's other pieces reach it through the scene's context (BoardContext::board).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board/board_context.h"
#include "board/grid.h"
#include "board/level_data.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace hexpop {

class Bubble;

// The board containers under `root`, created when missing: "-Ball", "-BallFly", "-Box",
// "-Fall", "-Remove", "-ReadyBubble".
void BuildBoardContainers(eng::GameObject* root);

class Board : public eng::Component {
 public:
  static constexpr int cols = grid::kCols;
  static constexpr int rows = grid::kRows;

  ~Board() override;
  void Start() override;
  void OnEnable() override { openingDone = false; }
  void OnDisable() override { openingDone = true; }
  // The scene's context (null outside a game scene).
  BoardContext* context() const { return ctx_.Get(this); }

  // Start's work without waiting for the frame loop: load the selected level, find the
  // containers, make the cell markers and build the board. False when the level didn't load
  // (loadError says why; the board stays empty). Start does nothing once this has run.
  bool Build();

  static eng::Vec2 CellPosition(int row, int col) { return grid::CellPosition(row, col); }
  static bool IsValidPos(int row, int col) { return grid::IsValidPos(row, col); }
  static std::vector<Cell> Neighbours(int row, int col) { return grid::Neighbours(row, col); }
  static eng::Vec3 CurveMidpoint(eng::Vec3 s, eng::Vec3 e, float r, bool left) {
    return grid::CurveMidpoint(s, e, r, left);
  }
  eng::GameObject* CellMarker(int row, int col) const;
  // The bubble object in a cell, or null.
  eng::GameObject* ObjectInCell(int row, int col) const;
  Bubble* BubbleInCell(int row, int col) const;
  void SetBubbleAt(int row, int col, eng::GameObject* obj);

  // What the resolution's searches read of a cell, kept beside the objects so that a search
  // over the whole board reads one small array instead of a thousand components. A bubble
  // pushes its own changes (Bubble::SyncCell); a destroyed bubble leaves its cell empty.
  struct CellState {
    Bubble* bubble = nullptr;  // the cell's bubble (BubbleInCell), null when empty
    int type = 0;              // its kind number (kindNumber), which groups match on
    int attributes = 0;        // its key's behaviour number
    uint8_t flags = 0;         // CellFlag bits
  };
  enum CellFlag : uint8_t {
    kRemoving = 1,  // on its way out (isRemoving): it holds nothing up any more
    kNoMatch = 2,   // a chain, a web or a closed door keeps it out of groups
    kDown = 4,      // its key pops instead of falling
    kVacated = 8,   // emptied by SetBubbleAt: the cell's old reference is kept but reads empty
  };
  // By grid::Index; empty until the board is built.
  const std::vector<CellState>& cellStates() const { return states_; }
  // Refreshes the cell of `b` from it, when `b` is the cell's bubble.
  void SyncCell(const Bubble* b);
  // The bubble is going: its cell (if it still holds it) reads empty.
  void ForgetBubble(const Bubble* b);
  // Every cell's state against its bubble: "" when they agree, else the first cell that
  // doesn't and why (tests call it after each move).
  std::string CheckCellStates() const;

  void SpawnBubble(BubbleEntry& data);
  void SpawnFlyingElf(BubbleEntry& data);
  // A new bubble object at a world position, under "-Ball" / "-BallFly". The template
  // "ballPrefab" is used when the scene registered one.
  eng::GameObject* NewBubbleObject(eng::Vec3 world);
  eng::GameObject* NewFlyingElfObject(eng::Vec3 world);

  // Quiet: nothing is playing its removal and no shot-change animation is running.
  bool IsQuiet() const;
  // Waits, while resolving is set, until the board is quiet; then clears resolving and,
  // with no shots left, asks for the offer of more shots.
  eng::Routine WaitUntilQuiet();

  // Containers.
  eng::Ref<eng::GameObject> bubbleContainer, flyingElfContainer, markerContainer, fallContainer, popContainer,
      launcherContainer;
  // The play screen's top bar covers the first row: the board hangs as far lower as on a
  // notched screen, while the bar itself stays at the top. Set before Build.
  bool lowerBoard = false;
  // How far the board hangs below its own grid: kLowerDrop when lowered as above; the play screen
  // may lower it further (HangBelow) so that row 0 clears its top bar on any screen.
  static constexpr float kLowerDrop = 0.65f;
  void HangBelow(float drop);
  float drop() const { return drop_; }
  // The opening is over (the launcher area has slid in); also while the board is switched off.
  bool openingDone = false;
  eng::Ref<eng::GameObject> aimGuideContainer;  // "LineParent" when the scene has one

  bool buildSettled = false, openingScrollStarted = false, launcherFilled = false, launcherMoving = false,
       openingRunning = true;
  bool resolving = false;
  bool longAimLine = false;
  float offsetStep = 0.32f;
  int launcherSlots = 2;
  float slotMoveTime = 0.2f;
  int colourRotation = 1;
  std::string lastLauncherKey;
  int lastLauncherKeyRepeats = 0;
  int Combo = 0, shotsWithoutPop = 0;
  eng::Ref<eng::GameObject> flyingElf;
  eng::Ref<eng::GameObject> bossCreature;  // the boss creature of a boss level
  int iceShotStage = 0;
  std::vector<eng::Ref<eng::GameObject>> landedIceShots;
  std::string loadError;

 private:
  float drop_ = 0;
  void FindContainers();
  void CreateCellMarkers();
  void SpawnLevel();
  static size_t At(int row, int col) { return static_cast<size_t>(row * cols + col); }

  std::vector<eng::Ref<eng::GameObject>> cellObjects, cellMarkers;
  // The bubble component of each cell's object as last looked up: the resolution asks for it
  // cell by cell, and a component search per ask dominated its searches.
  mutable std::vector<eng::Ref<Bubble>> cellBubbles_;
  std::vector<CellState> states_;
  // Keys met on this board and what the table says of them, so a state refresh compares a
  // short string instead of parsing table cells.
  struct KeyKind {
    std::string key;
    int attributes;
    bool down;
  };
  mutable std::vector<KeyKind> keyKinds_;
  const KeyKind& KindOfKey(const std::string& key) const;
  CellState StateOf(const Bubble* b) const;
  void PlaceState(size_t at, Bubble* b);
  bool built_ = false;
  SceneContext<BoardContext> ctx_;
};

}  // namespace hexpop
