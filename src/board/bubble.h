#pragma once
// The component of every bubble object: its record, its kind and the state its overlays and
// energy give it, and what it shows for them: its picture, creature, glows and overlays with
// their animations (bubble_view.cpp, built from the lookups of bubble_look.h).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "board/board_context.h"
#include "board/level_data.h"
#include "board/shot_kinds.h"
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

  // A board or launcher bubble. Hidden ring cells (data.i != 0) show nothing.
  void InitData(const BubbleEntry& data, bool inLauncher, bool bossLevel);
  // The flying object of a fly level.
  void InitFlyingElf(const BubbleEntry& data);
  // An overlay from a "sub" entry; keys outside the overlay names place nothing.
  void InitOverlay(const BubbleEntry& data);
  // An energy bubble from a "down" entry ("MF1".."MF4" -> 1..4; any other key sets nothing).
  void InitEnergy(const BubbleEntry& data);

  // Takes another key in place. The same key changes nothing. bossTurn first clears the
  // element flags. Element flags add up over changes, so boosters applied one after another
  // arm the same shot.
  void ChangeTo(const std::string& key, bool bossTurn);
  // The boss's turn: colours take any plain colour, the boss families another of theirs.
  void RerollOnBossTurn();
  // Dye: this bubble and the plain colour bubbles around it take changeKey (a random launcher
  // colour when it isn't a plain colour): the ring around after 0.7 s, the six cells straight
  // out beyond it after 0.72 s.
  void DyeAround(std::string changeKey);
  // Door overlay: set-up (binit) or a later open / toggle.
  void SetDoor(bool open, bool binit);
  // Picks the bucket a fill bubble shows among the active bucket boosters.
  void PickFillBucket();

  // ---- what the bubble shows ----
  // The creature of the key's "belf": small elf, big elf or boss.
  void ShowCreature(const std::string& key);
  // Puts a spider web on the bubble (once).
  void AddWeb();
  // Spider idle: plays animation once, then picks "static", "pose1" or "pose2" at every end.
  void PlaySpiderPose(eng::GameObject* obj, const std::string& animation);
  // A spider thread from this bubble to target; the target gets its web when it arrives, unless
  // it is gone or going by then.
  void SendSpiderThread(Bubble* target);
  // Creature animations: on a boss level "idle" loops and the rest play once before it; on
  // other levels every animation plays once and "elf_shake" follows, again and again.
  void PlayCreatureAnimation(eng::GameObject* obj, const std::string& animation, bool forBoss);
  void PlayBossSkill();
  // The flying object's skeleton: at rest, flying, getting ready, stopping.
  void PlayFlyingElfRest();
  void PlayFlyingElfFlying();
  void PlayFlyingElfTakeOff();
  void PlayFlyingElfLanding();
  // An energy bubble that leaves the board sends its energy to bucket k: a burst where it was,
  // then after a second a glow flies a curve into the bucket, which gains the charge on arrival.
  // Runs on the application's routine runner, so it outlives the bubble.
  void SendEnergyToBucket(int k);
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
  // The marker on a bubble the magic elf picked.
  void ShowMagicElfMarker();
  // Drops the magic light under a booster shot.
  void DropMagicLight();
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
  bool doorOpen = false;  // the bubble behind the door can be matched
  int energyBooster = 0;  // booster number of an energy bubble, 0 none
  bool hasWeb = false;    // a spider's web covers it
  std::string doorPose;   // the door's last pose or animation ("open_static", "close", ...)

  // What this bubble's shot does when it lands.
  ShotKinds carries;

  // What shows on the bubble, all children of it (null when absent).
  eng::Ref<eng::GameObject> render;
  eng::Ref<eng::GameObject> fireGlow, woodGlow, lightningGlow, iceGlow, laserGlow, mirrorGlow, bombGlow, arrowGlow,
      magicElfGlow, tripleGlow, quadrupleGlow, magicLightEffect, dyeGlow;
  // The mirror's flash when it takes a colour: beside the bubble, hidden; made on first use
  // rather than for every bubble of a board.
  eng::Ref<eng::GameObject> mirrorFlash;
  eng::Ref<eng::GameObject> doorOverlay;
  eng::Ref<eng::GameObject> webEffect;
  eng::Ref<eng::GameObject> smallElfSkeleton, bigElfSkeleton, bossSkeleton;
  eng::Ref<eng::GameObject> spiderSkeleton, fillEffect;
  eng::Ref<eng::GameObject> energyGlow;
  eng::Ref<eng::GameObject> flyingElfSkeleton;
  eng::Ref<eng::GameObject> magicElfMarker;

  // Fill bubble: the active buckets (1: bucket1Booster, 2: bucket2Booster, 3: G4, 4: G5) and the one it shows.
  bool isFillBubble = false;
  std::vector<int> activeFillBuckets;
  int shownFillBucket = 0;

 private:
  // A plain launcher colour (the launcher's draw; "A" without a launcher).
  std::string LauncherKey() const;
  // The look of the current key: picture, creature, glow, spider or fill object.
  void ShowKind();
  void ShowPicture();
  void ClearKindLook();
  void ShowOverlay();
  void ShowEnergy();
  void ShowDoor();
  void ShowFillChoice();
  void ShowFly();
  // Key-change visuals around the state change of ChangeTo.
  void ChangeLookBefore(const std::string& key, bool bossTurn);
  void ChangeLookAfter(int attributes);
  eng::GameObject* SetGlow(eng::Ref<eng::GameObject>& field, std::string_view effect, float z);
  static void Drop(eng::Ref<eng::GameObject>& field);
  SceneContext<BoardContext> ctx_;
};

}  // namespace hexpop
