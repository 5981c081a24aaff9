#include "board/bubble_obj.h"

#include "board/bubble_kinds.h"

namespace hexpop {

void BubbleObj::InitData(const BUBBLEDATA& data, bool isReadyBubble, bool bBossHuang) {
  BbossInit = bBossHuang;
  bflyobjstate = !isReadyBubble;
  iRemoveIndex = 0;
  isReadyRemove = isRemove = isFall = isCheck = false;
  mBubbleData = data;
  mType = BubbleKinds::Shared().Type(data.key);
}

void BubbleObj::InitDataFly(const BUBBLEDATA& data) {
  mBubbleData = data;
  mType = BubbleKinds::Shared().Type(data.key);
  bflyobjstatePeople = true;
}

void BubbleObj::InitTop(const BUBBLEDATA& data) {
  if (!keys::IsOverlay(data.key)) return;
  overlay = data.key;
  // A "Men" door starts closed, a "Men1" door open.
  if (data.key == "Men") bMenOpen = false;
  else if (data.key == "Men1") bMenOpen = true;
}

void BubbleObj::InitDown(const BUBBLEDATA& data) {
  for (int k = 0; k < 4; ++k)
    if (data.key == keys::kEnergy[static_cast<size_t>(k)]) iDownType = k + 1;
}

}  // namespace hexpop
