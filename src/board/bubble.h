#pragma once
// The component of every bubble object: its record, its cell and what every bubble has (its
// picture, its removal state, the shot kinds it carries). What a kind of bubble does and shows
// beyond that is in an object of its own, which only a bubble of that kind has: its creature,
// spider, fill, mirror, dye, door, web, energy or flying elf, and the glows of its shot kinds.
#include <memory>
#include <string>
#include <string_view>

#include "board/board_context.h"
#include "board/creature_behaviour.h"
#include "board/door_overlay.h"
#include "board/dye_behaviour.h"
#include "board/energy_behaviour.h"
#include "board/fill_behaviour.h"
#include "board/flying_elf.h"
#include "board/level_data.h"
#include "board/mirror_behaviour.h"
#include "board/shot_glows.h"
#include "board/shot_kinds.h"
#include "board/spider_behaviour.h"
#include "platform/object.h"

namespace hexpop {

class Bubble : public eng::Component {
 public:
  ~Bubble() override;
  // Bubbles stay upright whatever turned them, unless they are falling.
  void Update() override;
  // Tells the board what its searches read of this bubble (kind, overlay, web, door,
  // removal); whoever changes one of those calls it. Off the board it does nothing.
  void SyncCell() const;

  // A board bubble; on a boss level its creature keeps to the boss level's rule and it stays
  // on the board through the boss's turn. Hidden ring cells (data.i != 0) show nothing.
  void InitOnBoard(const BubbleEntry& data, bool bossLevel) { Init(data, bossLevel); }
  void InitInLauncher(const BubbleEntry& data) { Init(data, false); }
  // The flying object of a fly level.
  void InitFlyingElf(const BubbleEntry& data);
  // An overlay from a "sub" entry; keys outside the overlay names place nothing.
  void InitOverlay(const BubbleEntry& data);
  // An energy bubble from a "down" entry ("MF1".."MF4" -> 1..4; any other key sets nothing).
  void InitEnergy(const BubbleEntry& data);

  // Takes another key in place. The same key changes nothing. The boss's turn first clears the
  // element flags and their glows. Element flags add up over changes, so boosters applied one
  // after another arm the same shot.
  enum class KeyChange { Plain, BossTurn };
  void ChangeTo(const std::string& key, KeyChange change = KeyChange::Plain);
  // Shows the glow of every element it carries that does not show yet (a copied ice shot).
  void ShowCarriedGlows();
  // The boss's turn: colours take any plain colour, the boss families another of theirs.
  void RerollOnBossTurn();
  // A door overlay changes; a bubble without one stays as it is.
  void SetDoor(DoorChange change);
  bool DoorOpen() const { return door && door->open; }
  // A spider's thread arrived: the web covers the bubble (its picture shows once).
  void CoverWithWeb();
  // A pop beside it cut the web; the picture stays.
  void CutWeb();
  bool HasWeb() const { return web && web->covers; }

  // Shows an effect at the bubble for `seconds`.
  void PlayEffect(std::string_view effect, float seconds);
  // The picture object ("render"), made on first use.
  eng::GameObject* Render();
  // Enters the bubble into the board at a cell.
  void PlaceInCell(int row, int col);
  // Back onto the world position of its cell marker.
  void SnapToCell();
  // The boss bubble next to this one (in neighbour order), or null.
  Bubble* AdjacentBoss() const;

  bool hidden() const { return entry.ringIndex != 0; }

  // A board bubble of the colour-changing family takes a new colour (the launcher's weighted
  // draw for the current key), with a flash.
  void ChangeToRandom();
  // A launcher bubble takes a new launcher colour, unless it carries a shot kind.
  void RedrawLauncherColour();
  // A plain launcher colour (the launcher's draw; "A" without a launcher).
  std::string LauncherKey() const;
  // The marker on a bubble the magic elf picked.
  void ShowMagicElfMarker();
  // The scene's context (null outside a game scene; readable while the bubble is destroyed).
  BoardContext* context() const { return ctx_.Get(this); }

  BubbleEntry entry;
  // The shot layer's removal state of this bubble (a component of its object), once made:
  // every pop asks for it, and a component search per ask showed in the resolution's time.
  eng::Component* removal = nullptr;
  int kindNumber = 0;
  bool inPoppingGroup = false, isRemoving = false, isFalling = false, changedThisTurn = false;
  int popRing = 0;
  bool onBossLevel = false;
  // Overlay key of the "sub" entry ("" none): cloud, chain, lock, dots or door.
  std::string overlay;

  // What this bubble's shot does when it lands.
  ShotKinds carries;

  // The picture, a child of the bubble like everything it shows.
  eng::Ref<eng::GameObject> render;
  eng::Ref<eng::GameObject> magicElfMarker;

  // What the bubble's kind, overlay and state give it; null when it has none of that.
  std::unique_ptr<ShotGlows> shotGlows;
  std::unique_ptr<CreatureBehaviour> creature;
  std::unique_ptr<SpiderBehaviour> spider;
  std::unique_ptr<FillBehaviour> fill;
  std::unique_ptr<MirrorBehaviour> mirror;
  std::unique_ptr<DyeBehaviour> dye;
  std::unique_ptr<DoorOverlay> door;
  std::unique_ptr<SpiderWeb> web;
  std::unique_ptr<EnergyBehaviour> energy;
  std::unique_ptr<FlyingElf> flyingElf;

 private:
  void Init(const BubbleEntry& data, bool bossLevel);
  // The look of the current key: picture, creature, glow, spider or fill object.
  void ShowKind();
  void ShowPicture();
  void ClearKindLook();
  void ShowOverlay();
  void ShowFly();
  ShotGlows& Glows();
  // Key-change visuals around the state change of ChangeTo.
  void ChangeLookBefore(const std::string& key, bool bossTurn);
  void ChangeLookAfter(int attributes);
  SceneContext<BoardContext> ctx_;
};

}  // namespace hexpop
