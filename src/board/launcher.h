#pragma once
// The launcher queue: the bubble the next shot fires (front slot), the one after it (second
// slot) and, with the three-slot booster, a third. It creates launcher bubbles, brings the next
// one forward after a shot, swaps the front two, refills and trims the queue, and chooses every
// new launcher colour from the lowest rows of the board. It also runs the board's opening
// (scroll into view, then fill the launcher and slide the launcher area in).
//
// The flags other code waits on stay on the board owner (Board::launcherMoving,
// launcherFilled, launcherSlots, lastLauncherKey, lastLauncherKeyRepeats); this component holds
// the slots. It is the scene context's launcher (BoardContext::launcher).
#include <functional>
#include <string>
#include <vector>

#include "board/board_context.h"
#include "board/level_data.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace eng {
class Random;
}

namespace hexpop {

class Bubble;
class Board;

// The shot component a launcher bubble carries. Only the front bubble's is enabled; Ready()
// tells it that it has become the one to shoot.
class LauncherShot : public eng::Component {
 public:
  virtual void Ready() = 0;
};

// A palette entry whose colour is on the board.
struct ColourOnBoard {
  std::string key;
  int32_t weight = 0;
};

// The colour choice without the scene: what the board shows and the launcher's memory of its
// last key. Every draw survives an empty or all-zero list: it falls back to the colours on the
// board, then to "A", and says so once through `warn`.
struct LauncherColourInput {
  const std::vector<std::string>& band;              // one palette key per bubble of the lowest rows
  const std::vector<ColourOnBoard>& coloursOnBoard;  // palette entries whose colour is on the board
  const std::vector<PaletteEntry>& palette;
};
std::string ChooseLauncherKey(const LauncherColourInput& in, std::string& lastLauncherKey, int& lastLauncherKeyRepeats,
                              eng::Random& rng, const std::function<void(const std::string&)>& warn = {});
// The colour a colour-changing board bubble takes ("C1" style).
std::string ChooseChangingKey(const LauncherColourInput& in, eng::Random& rng,
                              const std::function<void(const std::string&)>& warn = {});
// Weighted pick over entries (sum starting at -1, as the launcher has always drawn): the index,
// or -1 when no entry is taken (all weights 0). Negative weights count as 0.
int PickByWeight(const std::vector<const ColourOnBoard*>& entries, eng::Random& rng);

class Launcher : public eng::Component {
 public:
  static constexpr float kSlotScale[3] = {1.0f, 0.8f, 0.6f};
  static constexpr float kSlotZ = -20;

  ~Launcher() override;
  void Awake() override;
  // The board's opening: scroll into view, hurry it while a finger is held, then fill.
  void Update() override;

  // Fills the empty slots, as many as there are shots left in three-slot mode.
  void FillSlots();
  // Drops the queue's bubbles beyond the shots left.
  void TrimSlotsToShotsLeft();
  // After a shot landed: the next bubble comes forward.
  void AdvanceQueue();
  // Swap the front bubble with the next one (all three rotate in three-slot mode).
  void SwapFront();
  // The ice booster puts a copy of its stored shot into the front slot.
  void LoadIceCopy(eng::GameObject* obj);
  // Three slots for the rest of the level, once the launcher has been filled.
  void SwitchToThreeSlots();

  std::string DrawLauncherKey();
  std::string DrawChangingKey(const std::string& key);
  void CollectColoursOnBoard();
  void CollectLowBand();
  // After each resolution: colour-changing bubbles, doors, fill bubbles, launcher colours.
  void AfterResolution(bool toggleDoors);
  void ClearChangedMarks();
  // Colour number (1..5 in the level's own order) to its key under this start's rotation.
  std::string RotatedColourKey(int i) const;
  // A bubble object for the launcher at a world position, under the launcher container.
  eng::GameObject* NewLauncherObject(eng::Vec3 pos);

  // Slot markers "ready1".."ready3" and the launcher area; found by name when not set.
  eng::Ref<eng::GameObject> markers[3];
  eng::Ref<eng::GameObject> launcherArea;
  eng::Ref<eng::GameObject> frontSlot, secondSlot, thirdSlot;
  std::vector<ColourOnBoard> coloursOnBoard;
  std::vector<std::string> lowBand;

  // The scene's context (null outside a game scene).
  BoardContext* context() const { return ctx_.Get(this); }

 private:
  Board* CurrentBoard() const;
  eng::GameObject* Marker(int slot);
  eng::Vec3 SlotLocal(int slot);
  eng::GameObject* NewInSlot(int slot, const std::string& key);
  // What a slot's bubble may do: wait behind the front, be the front one (its shot component
  // enabled), or become the front one and be told so (LauncherShot::Ready).
  enum class SlotRole { Waiting, Front, NewFront };
  void SetSlotRole(eng::GameObject* obj, SlotRole role);
  void MoveToSlot(eng::GameObject* obj, int slot, std::function<void()> done);
  void RefillSecondSlot();
  void RefillThirdSlot();
  std::string RefillKey();
  void Warn(const std::string& what);
  static eng::Routine WaitThenThreeSlots(Launcher* self);

  SceneContext<BoardContext> ctx_;
  bool warned_ = false;
  double lastSwapSound_ = -1;
};

// The bubble picture of a key ("Img/bubble/bubble_<img>") on the object's sprite, added when
// missing. A key the table lacks shows nothing.
void ShowBubblePicture(eng::GameObject* obj, const std::string& key);

}  // namespace hexpop
