#include "board/spider_behaviour.h"

#include <cmath>

#include "board/board.h"
#include "board/bubble.h"
#include "board/bubble_look.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/skeleton.h"
#include "platform/sound_route.h"
#include "platform/tween.h"

namespace hexpop {

SpiderBehaviour::SpiderBehaviour(eng::GameObject* bubble) {
  auto* sk = MakeSkeleton("fx_zhizhu", "spider", bubble, {0, 0, 0}, look::kBubbleLayer, look::kKindObjectOrder);
  sk->gameObject()->SetLocalScale(0.78f);
  skeleton_ = sk->gameObject();
  sk->OnComplete.Add([sk](const std::string&) {
    const int r = eng::Random::Global().Range(0, 100);
    sk->SetAnimation(0, r < 30 ? "static" : r < 60 ? "pose1" : "pose2", false);
  });
  PlayPose("static");
}

void SpiderBehaviour::PlayPose(const std::string& animation) {
  if (eng::SkeletonAnimation* sk = SkeletonOf(skeleton_.get())) sk->SetAnimation(0, animation, false);
}

void SendSpiderThread(Bubble& spider, Bubble* target) {
  if (!target) return;
  BoardContext* c = spider.context();
  Board* board = c ? c->board : nullptr;
  eng::GameObject* from = spider.gameObject();
  eng::GameObject* parent = board && board->bubbleContainer ? board->bubbleContainer.get() : from->parent();
  eng::GameObject* thread = MakeEffect("fx_zhizhu_play", parent, {}, look::kEffectLayer, look::kFlashOrder);
  const eng::Vec3 a = from->position(), b = target->gameObject()->position();
  thread->SetPosition(a);
  const float d = std::hypot(b.x - a.x, b.y - a.y);
  eng::Ref<Bubble> t = target;
  // The thread finishes its way even if its target goes meanwhile; only the web needs it.
  eng::Tween::Move(thread, b, d / 5).OnComplete([thread, t] {
    eng::PlaySoundEffect("b_spider_web_attach");
    if (t && !t->isRemoving && !t->isFalling && !t->HasWeb()) t->CoverWithWeb();
    eng::Destroy(thread);
  });
}

}  // namespace hexpop
