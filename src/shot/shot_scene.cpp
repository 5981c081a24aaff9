#include "shot/shot_scene.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/engine.h"

#include "board/board.h"
#include "board/board_scroll.h"
#include "board/game_scene.h"
#include "board/launcher.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/sprite.h"
#include "shot/aim_guide.h"
#include "shot/keyboard_aim.h"
#include "shot/shot.h"

namespace hexpop {

namespace {
constexpr eng::Vec3 kAreaHidden{0, -3.5f, 0};  // below the view until the opening slides it in

eng::GameObject* Child(eng::GameObject* parent, const char* name, eng::Vec3 local) {
  eng::GameObject* o = parent->FindChild(name);
  if (!o) {
    o = eng::GameObject::Create(name, parent);
    o->SetLocalPosition(local);
  }
  return o;
}
}  // namespace

AimGuide* AddShotAndLauncher(eng::GameObject* gameRoot, ShotContext& ctx) {
  BuildBoardContainers(gameRoot);

  eng::Camera* cam = eng::Camera::main();
  if (!cam) {
    eng::GameObject* camObj = eng::GameObject::Create("Main Camera", gameRoot);
    camObj->SetPosition({0, BoardScroll::kRestY, 0});
    cam = camObj->AddComponent<eng::Camera>();
    cam->orthographicSize = 6.4f;
  }
  eng::GameObject* camObj = cam->gameObject();

  eng::GameObject* area = eng::GameObject::Find("moveObj");
  if (!area) area = Child(camObj, "moveObj", kAreaHidden);
  eng::GameObject* ready = eng::GameObject::Find("-ReadyBubble");
  if (!ready) ready = eng::GameObject::Create("-ReadyBubble", area);
  if (ready->parent() != area) {
    ready->SetParent(area, false);
    ready->SetLocalPosition({0, 0, 0});
  }
  const eng::Vec3 slots[3] = {kReadySlot1, kReadySlot2, kReadySlot3};
  const char* names[3] = {"ready1", "ready2", "ready3"};
  eng::GameObject* markers[3];
  for (int i = 0; i < 3; ++i) markers[i] = Child(ready, names[i], slots[i]);

  if (!ready->FindChild("LauncherStand")) {
    eng::GameObject* stand = Child(ready, "LauncherStand", {kReadySlot1.x, kReadySlot1.y - 0.3f, 0});
    auto* s = stand->AddComponent<eng::SpriteRenderer>("Img/game/launcher", eng::Vec2{150, 150});
    s->SetSortingLayer("Board");
    // A tap on the launcher itself swaps too.
    auto* hit = stand->AddComponent<eng::CircleCollider2D>();
    hit->SetRadius(0.45f);
    hit->SetOffset({0, 0.3f});
    stand->AddComponent<SwapButton>();
  }
  if (!ready->FindChild("ChangeBtn")) {
    eng::GameObject* swap = Child(ready, "ChangeBtn", kSwapButton);
    auto* s = swap->AddComponent<eng::SpriteRenderer>("Img/game/swap", eng::Vec2{48, 48});
    s->SetSortingLayer("Front");
    swap->AddComponent<eng::CircleCollider2D>()->SetRadius(0.35f);
    swap->AddComponent<SwapButton>();
  }
  if (!eng::GameObject::Find("movepos")) eng::GameObject::Create("movepos", gameRoot);

  gameRoot->GetOrAddComponent<BoardScroll>();
  Launcher* launcher = gameRoot->GetOrAddComponent<Launcher>();
  for (int i = 0; i < 3; ++i) launcher->markers[i] = markers[i];
  launcher->launcherArea = area;

  eng::GameObject* lineParent = eng::GameObject::Find("LineParent");
  eng::GameObject* lineObj = Child(lineParent ? lineParent : gameRoot, "DrawLine", {});
  AimGuide* line = lineObj->GetComponent<AimGuide>();
  if (!line) {
    eng::GameObject* tip = Child(lineObj, "tipPoint", {});
    auto* ts = tip->AddComponent<eng::SpriteRenderer>("Img/pointer/pointer0", eng::Vec2{40, 40});
    ts->SetSortingLayer("Effect");
    line = lineObj->AddComponent<AimGuide>();
    line->landingMarker = tip;
    line->startMarker = markers[0];
    line->HideDots();
  }
  ctx.guide = line;
  if (!gameRoot->GetComponent<KeyboardAim>()) gameRoot->AddComponent<KeyboardAim>();
  return line;
}

namespace {
std::optional<eng::Vec2> AimPoint(float degrees, float reach) {
  eng::Camera* cam = eng::Camera::main();
  BoardContext* ctx = GameSceneContext();
  Launcher* launcher = ctx ? ctx->launcher : nullptr;
  if (!cam || !launcher || !launcher->frontSlot) return std::nullopt;
  const eng::Vec3 p = launcher->frontSlot->position();
  const eng::Vec2 from = cam->WorldToScreenPoint({p.x, p.y});
  const float rad = degrees * 3.14159265f / 180.0f;
  const eng::Vec2 d{std::cos(rad), std::sin(rad)};
  const float w = static_cast<float>(eng::Screen::width()), h = 0.94f * static_cast<float>(eng::Screen::height());
  float len = reach;
  // Shorten the reach so the point stays on the screen (and out of its top strip).
  if (d.x > 1e-6f) len = std::min(len, (w - 1 - from.x) / d.x);
  if (d.x < -1e-6f) len = std::min(len, (1 - from.x) / d.x);
  if (d.y > 1e-6f) len = std::min(len, (h - from.y) / d.y);
  if (d.y < -1e-6f) len = std::min(len, (1 - from.y) / d.y);
  return from + d * std::max(len, 1.0f);
}
}  // namespace

bool HoldAim(float degrees, float reach) {
  const auto at = AimPoint(degrees, reach);
  if (!at) return false;
  eng::Input& in = eng::Engine::Get().input();
  if (in.GetPointer())
    in.QueuePointerMove(*at);
  else
    in.QueuePointerDown(*at);
  return true;
}

bool ReleaseAim(float degrees, float reach) {
  const auto at = AimPoint(degrees, reach);
  if (!at) return false;
  eng::Engine::Get().input().QueuePointerUp(*at);
  return true;
}

}  // namespace hexpop
