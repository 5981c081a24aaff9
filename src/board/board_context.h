#pragma once
// What the pieces of one game scene share. The scene owns one context: a component on its root
// object, made before anything else of the scene, gone with the scene. Each layer extends it
// with its own pieces and seams (ShotContext, PlayContext, GameContext); a component finds the
// context of its scene with BoardContext::Of(its object), and a piece of the board layer never
// sees more than this part of it.
//
// The context holds three things:
// - the scene's pieces, each set by the piece itself while it lives (null before it is built
//   or after it is gone);
// - the seams, the calls a layer makes into the layers above it (board_seams.h);
// - the few flags every layer reads and one layer writes (below, with their writer).
#include <vector>

#include "board/board_seams.h"
#include "platform/object.h"

namespace hexpop {

class Board;
class BoardScroll;
class Launcher;

class BoardContext : public eng::Component {
 public:
  // The context of the game scene `obj` belongs to (the component on its root object, found
  // once per caller and kept), or null when `obj` is not in one.
  static BoardContext* Of(const eng::GameObject* obj);

  Board* board = nullptr;
  Launcher* launcher = nullptr;
  BoardScroll* scroll = nullptr;

  BoardSeams boardSeams;

  // The ready banner has closed and the level has started (the objective tracker clears it
  // when it is built and sets it when the banner closes; without a tracker play starts at once).
  bool gameStarted = true;
  // The level is won: no shot is counted or fired any more (the objective tracker).
  bool levelWon = false;
  // A fly level's elf may plan its way (the resolution, once the launcher is ready).
  bool elfLineActive = false;
  // A shot was resolved since the spiders' last turn (the resolution sets it, the scroll's
  // spider turn uses it up).
  bool spiderTurnDue = false;
  // The screen has a notch: the board hangs lower and the play screen's top bar moves down.
  bool notchedScreen = false;

  // Every seam set of the scene, for the wiring test; each layer adds its own.
  virtual std::vector<eng::SeamSet*> SeamSets() { return {&boardSeams}; }
};

// The context of the scene a component belongs to, looked up on first use and kept; it reads null
// once the scene is gone. A destructor asks Peek(): while an object is being taken apart its
// components are not there to be searched.
template <class Ctx>
class SceneContext {
 public:
  Ctx* Get(const eng::Component* owner) const {
    if (!found_) {
      ref_ = eng::Ref<BoardContext>(BoardContext::Of(owner->gameObject()));
      cast_ = dynamic_cast<Ctx*>(ref_.get());
      found_ = cast_ != nullptr;
    }
    return Peek();
  }
  Ctx* Peek() const { return ref_ ? cast_ : nullptr; }

 private:
  mutable eng::Ref<BoardContext> ref_;
  mutable Ctx* cast_ = nullptr;
  mutable bool found_ = false;
};

}  // namespace hexpop
