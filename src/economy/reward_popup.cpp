/*
 * Builds a short-lived icon and count on the panel canvas and leaves the motion to tweens linked
 * to the object. Show returns the component, or null without a canvas; the pointer is good only
 * until the pop-up destroys itself.
 */
#include "economy/reward_popup.h"

#include "app/panel_stack.h"
#include "app/ui_build.h"
#include "platform/ease.h"
#include "platform/log.h"
#include "platform/tween.h"
#include "platform/ui/ui.h"

namespace hexpop {

RewardPopup* RewardPopup::Show(const std::string& icon, int count, eng::GameObject* target) {
  eng::GameObject* canvas = UI::Exists() ? UI::Instance().canvasObject() : nullptr;
  if (!canvas) {
    static bool told = false;
    if (!told) eng::Log::Warning("reward pop-up: this scene has no panel canvas; the reward is not shown");
    told = true;
    return nullptr;
  }
  eng::GameObject* root = eng::CreateUiObject(kRewardPopupName, canvas, {240, 200});
  // The last child of the canvas draws over the open panels.
  if (target) {
    const eng::Vec3 from = target->position();
    // Only x and y come from the target; the pop-up keeps its own depth on the canvas.
    root->SetPosition({from.x, from.y, root->position().z});
  }
  auto* popup = root->AddComponent<RewardPopup>();
  popup->icon = icon;
  popup->count = count;
  eng::Image* pic = AddImage(root, "Icon", icon, {140, 140}, {0, 30});
  pic->raycastTarget = false;
  eng::Label* amount = AddLabel(root, "Count", panel_parts::CountText(count), {200, 56}, 44, {0, -70});
  amount->color = eng::Color::White();
  amount->SetOutline(eng::Color::Hex(0x5A2A00), 3);

  root->SetLocalScale(0.2f);
  eng::Tween::Scale(root, 1.0f, 0.25f).SetEase(eng::Ease::OutBack).SetLink(root);
  eng::Tween::LocalMoveY(root, root->localPosition().y + 160, 0.9f)
      .SetDelay(0.35f)
      .SetEase(eng::Ease::InSine)
      .SetLink(root);
  eng::Tween::Fade(pic, 0, 0.5f).SetDelay(0.75f).SetLink(root);
  eng::Tween::Fade(amount, 0, 0.5f).SetDelay(0.75f).SetLink(root);
  // The rise runs from 0.35 to 1.25 s and both fades from 0.75 to 1.25 s. The object goes at 1.4
  // s, so a longer tween needs a later Destroy.
  eng::Destroy(root, 1.4f);
  return popup;
}

}  // namespace hexpop
