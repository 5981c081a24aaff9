#pragma once
// The tutorial in a game scene: the lesson script (tutorial.h) with the scene's pointers (the
// hand over the swap button, the arrow, the buckets' fingers) and the two guide panels, and the
// play events that move it on. One per game scene; the scene's seams reach it through
// TutorialScene::Current().
#include <memory>

#include "platform/object.h"
#include "tutorial/tutorial.h"

namespace hexpop {

class PlayContext;

class TutorialScene : public eng::Component, public TutorialStage {
 public:
  // The tutorial of the game scene now running, or null.
  static TutorialScene* Current();

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  Tutorial& tutorial() { return *tutorial_; }
  int level() const { return tutorial_->level(); }
  // Whether the taught action is still awaited: no shot leaves until then.
  bool shootingAllowed() const { return tutorial_->shootingAllowed(); }

  // TutorialStage
  void OpenSmallPanel() override;
  void CloseSmallPanel() override;
  bool SmallPanelUp() const override;
  void OpenBigPanel() override;
  void ShowArrow(eng::Vec2 at, bool bouncing) override;
  void ShowArrowAtBooster(int kind) override;
  void HideArrow() override;
  void ShowHand(bool shown) override;
  void ShowBucketFinger(int bucket, bool shown) override;
  void FillBucket(int bucket) override;

  // The pointers, built with the scene (null before).
  eng::Ref<eng::GameObject> arrow, hand, boosterArrow;

 private:
  PlayContext* context() const;
  std::unique_ptr<Tutorial> tutorial_;
};

// Adds the tutorial of the selected level to the game scene rooted at `root`: the pointers under
// the view and the launcher, and the TutorialScene itself.
TutorialScene* BuildTutorial(eng::GameObject* root, PlayContext& ctx);

// Connects the play events of a game scene to its tutorial: the shot gate, the level's begin,
// shots, swaps, buckets and booster buttons. Without a tutorial in the scene every shot may go.
void ConnectTutorial(PlayContext& ctx);

// Registers the templates of the two guide panels.
void RegisterGuidePanels();

}  // namespace hexpop
