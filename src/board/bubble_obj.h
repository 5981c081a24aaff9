#pragma once
// The component of every bubble object: its record, its kind and the state its overlays and
// energy give it. This is the state half; the picture, creatures, glows and their animations
// are added by the drawing layer on top of the same fields.
#include <functional>
#include <string>
#include <vector>

#include "board/level_data.h"
#include "platform/object.h"

namespace hexpop {

class BubbleObj : public eng::Component {
 public:
  // A board or launcher bubble. Hidden ring cells (data.i != 0) show nothing.
  void InitData(const BUBBLEDATA& data, bool isReadyBubble, bool bBossHuang);
  // The flying object of a fly level.
  void InitDataFly(const BUBBLEDATA& data);
  // An overlay from a "sub" entry; keys outside the overlay names place nothing.
  void InitTop(const BUBBLEDATA& data);
  // An energy bubble from a "down" entry ("MF1".."MF4" -> 1..4; any other key sets nothing).
  void InitDown(const BUBBLEDATA& data);

  // Takes another key in place. The same key changes nothing. bBossChange first clears the
  // element flags. Element flags add up over changes, so boosters applied one after another
  // arm the same shot.
  void ChangeTo(const std::string& key, bool bBossChange);
  // The boss's turn: colours take any plain colour, the boss families another of theirs.
  void Boss3Change();
  // Dye: this bubble and the plain colour bubbles around it take changeKey (a random launcher
  // colour when it isn't a plain colour): the ring around after 0.7 s, the six cells straight
  // out beyond it after 0.72 s.
  void Ranse(std::string changeKey);
  // Door overlay: set-up (binit) or a later open / toggle.
  void SubDoor(bool bopen, bool binit);
  // Picks the bucket a fill bubble shows among the active bucket boosters.
  void tianchongRandom();
  // Enters the bubble into the board at a cell.
  void SetBubble(int row, int col);
  // Back onto the world position of its cell marker.
  void ResetPos();
  // The boss bubble next to this one (in neighbour order), or null.
  BubbleObj* bGetBoss() const;

  bool hidden() const { return mBubbleData.i != 0; }
  // Fire, wood, lightning and ice flags that are set.
  int ElementCount() const { return skillhuo + skillmu + skilldian + skillbing; }

  // A plain launcher colour for dyes given no plain colour; the launcher supplies it.
  static std::function<std::string()> randomLauncherKey;

  BUBBLEDATA mBubbleData;
  int mType = 0;
  bool isReadyRemove = false, isRemove = false, isFall = false, isCheck = false;
  int iRemoveIndex = 0;
  bool BbossInit = false;
  bool bflyobjstate = false;        // on the board (not a launcher bubble)
  bool bflyobjstatePeople = false;  // this is the flying object
  // Overlay key of the "sub" entry ("" none): cloud, chain, lock, dots or door.
  std::string overlay;
  bool bMenOpen = false;  // the bubble behind the door can be matched
  int iDownType = 0;      // booster number of an energy bubble, 0 none
  bool hasWeb = false;    // a spider's web covers it
  std::string doorPose;   // the door's last pose or animation ("open_static", "close", ...)

  // Shot kinds the bubble carries.
  bool skillhuo = false, skillmu = false, skilldian = false, skillbing = false;
  bool skillbbb = false, skillzhadan = false, skilljingling = false, skilljiang = false;
  // Which combined element glow shows: 0 the single glows, 3 the triple, 4 the quadruple.
  int elementGlow = 0;

  // Fill bubble: the active buckets (1: G1, 2: G2, 3: G4, 4: G5) and the one it shows.
  bool isTianChong = false;
  std::vector<int> ganList;
  int iTianChongIndex = 0;
};

}  // namespace hexpop
