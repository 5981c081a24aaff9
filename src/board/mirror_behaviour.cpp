#include "board/mirror_behaviour.h"

#include "board/bubble_kinds.h"
#include "board/bubble_look.h"
#include "platform/skeleton.h"

namespace hexpop {

MirrorBehaviour::MirrorBehaviour(eng::GameObject* bubble) : bubble_(bubble) {
  SetGlow(ring, bubble, GlowOfAttribute(attr::kMirror));
}

void MirrorBehaviour::Flash() {
  if (!flash) {
    auto* sk =
        MakeSkeleton("obj_fx_jingxiang_remove", "mirror", bubble_->parent(), {}, look::kEffectLayer, look::kFlashOrder);
    eng::GameObject* f = sk->gameObject();
    const eng::Vec3 p = bubble_->position();
    f->SetPosition({p.x, p.y, p.z - 10});
    sk->OnComplete.Add([f](const std::string&) { f->SetActive(false); });
    flash = f;
  }
  flash->SetActive(true);
  SkeletonOf(flash.get())->SetAnimation(0, "add", false);
}

}  // namespace hexpop
