#pragma once
// The component of every bubble object: its record, its kind and the state its overlays and
// energy give it. This is the state half; the picture, creatures, glows and their animations
// are added by the drawing layer on top of the same fields.
#include <string>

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

  bool hidden() const { return mBubbleData.i != 0; }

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
};

}  // namespace hexpop
