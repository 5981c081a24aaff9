#include "board/fill_behaviour.h"

#include <string>

#include "board/bubble.h"
#include "board/bubble_look.h"
#include "board/level_manager.h"
#include "platform/random.h"
#include "platform/skeleton.h"

namespace hexpop {

FillBehaviour::FillBehaviour(Bubble& bubble) : bubble_(bubble) {
  frame = MakeEffect("fx_tianchong", bubble.gameObject(), {0, 0, 0}, look::kBubbleLayer, look::kKindObjectOrder);
  auto* sk = MakeSkeleton("fill", "fill", frame.get(), {0, 0, -1}, look::kBubbleLayer, look::kCreatureOrder);
  sk->gameObject()->SetLocalScale(0.62f);
  sk->gameObject()->SetActive(false);
}

void FillBehaviour::UseActiveBuckets() {
  const LevelManager& lm = LevelManager::Get();
  activeBuckets.clear();
  if (lm.bucket1Booster == 1) activeBuckets.push_back(1);
  if (lm.bucket2Booster == 1) activeBuckets.push_back(2);
  if (lm.bucket4Booster == 1) activeBuckets.push_back(3);
  if (lm.bucket5Booster == 1) activeBuckets.push_back(4);
  PickBucket();
}

void FillBehaviour::PickBucket() {
  if (activeBuckets.empty()) return;
  const int r = eng::Random::Global().Range(0, 100 * static_cast<int>(activeBuckets.size()));
  shownBucket = activeBuckets[static_cast<size_t>(r / 100)];
  ShowBucket();
}

void FillBehaviour::ShowBucket() {
  if (!frame) return;
  eng::GameObject* fill = frame->FindChild("fill");
  if (!fill) return;
  auto* sk = fill->GetComponent<eng::SkeletonAnimation>();
  fill->SetActive(true);
  sk->SetSkin(std::to_string(shownBucket));
  sk->SetAnimation(0, "static", true);
  bubble_.PlayEffect("fx_bianse", 1);
}

}  // namespace hexpop
