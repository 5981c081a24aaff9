#pragma once
// Everything the board layer (the board, its bubbles, the launcher, the scroll and the level
// record) needs from the layers above it. The shot layer and the play screen answer these;
// src/main/game_wiring.cpp is where the shipped game connects each one.
#include <string>

#include "platform/math.h"
#include "platform/seam.h"

namespace eng {
class GameObject;
}

namespace hexpop {

struct BoardSeams : eng::SeamSet {
  BoardSeams() : SeamSet("board") {}

  // ---- the level record ----
  // A level has loaded into the level record (its objective, stars and boss flag are set).
  eng::Seam<void()> levelLoaded{*this, "levelLoaded"};
  // The level can't be played (its document is broken): tell the player, with a way back.
  eng::Seam<void(eng::GameObject* root, int level, const std::string& error)> levelLoadFailed{*this, "levelLoadFailed"};
  // The shots left changed: a shot was fired, or shots were added or trimmed.
  eng::Seam<void()> shotsLeftChanged{*this, "shotsLeftChanged"};
  // Ten shots are left, once a level: the tip and the button that buys more.
  eng::Seam<void()> lowShots{*this, "lowShots"};
  // Five shots are left: the launcher girl sweats.
  eng::Seam<void()> fiveShotsLeft{*this, "fiveShotsLeft"};

  // ---- the board ----
  // Shot-change animations still running; the board is quiet only when there are none.
  eng::Seam<int()> shotChangeAnimations{*this, "shotChangeAnimations"};
  // The board is quiet and no shot is left: the offer of more shots.
  eng::Seam<void()> outOfShots{*this, "outOfShots"};
  // An energy bubble's charge flies to bucket k (1..4): the bucket's object, and its arrival.
  eng::Seam<eng::GameObject*(int bucket)> bucketObject{*this, "bucketObject"};
  eng::Seam<void(int bucket)> bucketCharged{*this, "bucketCharged"};

  // ---- the launcher ----
  // A new launcher bubble gets the component that aims and fires it.
  eng::Seam<void(eng::GameObject* bubble)> attachShot{*this, "attachShot"};
  // The player swapped the launcher bubbles (the launcher girl, the tutorial).
  eng::Seam<void()> swapped{*this, "swapped"};
  // The board's opening scroll is over and the launcher is filled: the ready banner.
  eng::Seam<void()> openingScrolled{*this, "openingScrolled"};
  // The ice booster put a copy of its shot in the front slot: dress it with its element glows.
  eng::Seam<void(eng::GameObject* bubble)> boosterCopyLoaded{*this, "boosterCopyLoaded"};

  // ---- the board scroll ----
  // A pan to an effect far above came back: the resolution may go on to its fall check.
  eng::Seam<void()> panReturned{*this, "panReturned"};
  // Shots resolved so far this level (the spiders spin on every third).
  eng::Seam<int()> shotsResolved{*this, "shotsResolved"};
};

}  // namespace hexpop
