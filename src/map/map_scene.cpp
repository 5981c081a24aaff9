#include "map/map_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "app/app_state.h"
#include "app/app_store.h"
#include "app/button_press.h"
#include "app/dialog_manager.h"
#include "app/edition.h"
#include "app/exit_confirm.h"
#include "app/host_bridge.h"
#include "app/notice_panel.h"
#include "app/panel_stack.h"
#include "app/scene_flow.h"
#include "app/ui_build.h"
#include "board/game_scene.h"
#include "board/level_manager.h"
#include "data/analytics.h"
#include "data/data_manager.h"
#include "data/game_clock.h"
#include "data/lives.h"
#include "data/store.h"
#include "data/user_manager.h"
#include "economy/booster_shop.h"
#include "economy/counter_flight.h"
#include "economy/lives_shop.h"
#include "economy/reward_dispatcher.h"
#include "economy/shop_panel.h"
#include "economy/shop_services.h"
#include "locale_audio/sound.h"
#include "map/map_context.h"
#include "map/map_panels.h"
#include "map/play_panel.h"
#include "map/settings_panels.h"
#include "map/side_buttons.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui/ui.h"
#include "rewards/reward_panels.h"
#include "rewards/sign_in.h"
#include "sales/sale_panels.h"

namespace hexpop {

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using eng::Vec3;

namespace {

constexpr Vec2 kScreen{720, 1280};
constexpr float kButtonSize = 84;

// Where a level's chest sits on its button (button px): on a shoulder, off the button's face and
// number, on the side farthest from the neighbouring buttons so it never covers one of them.
Vec2 ChestPlace(const MapFrame& frame, const std::vector<Vec2>& points, size_t k, float btnScale) {
  constexpr Vec2 kShoulders[] = {{54, 54}, {-54, 54}, {64, 0}, {-64, 0}};
  const Vec2 at = frame.Place(points[k]);
  Vec2 best = kShoulders[0];
  float bestRoom = -1;
  for (Vec2 offset : kShoulders) {
    const Vec2 chest = at + offset * btnScale;
    float room = std::numeric_limits<float>::max();
    for (size_t j = 0; j < points.size(); ++j) {
      if (j == k) continue;
      const Vec2 d = frame.Place(points[j]) - chest;
      room = std::min(room, std::sqrt(d.x * d.x + d.y * d.y));
    }
    if (room > bestRoom) bestRoom = room, best = offset;
  }
  return best;
}
// The path climbs from the bottom of the painting: the layer as high as it goes shows its start.
constexpr Vec2 kPathStart{0, 1e6f};

void Sound(std::string_view key) { PlaySoundEffect(key); }

// Map texts stay on one line and shrink to fit.
eng::Label* AddText(GameObject* parent, const std::string& name, const std::string& text, Vec2 size, float font,
                    Vec2 at = {}) {
  eng::Label* l = AddLabel(parent, name, text, size, font, at);
  l->wrap = false;
  return l;
}

// Returns the object it was given, so the caller can go straight on to place it relative to the
// new anchor.
GameObject* Anchored(GameObject* go, Vec2 anchor) {
  auto* rt = go->GetComponent<eng::RectTransform>();
  rt->SetAnchor(anchor);
  return go;
}

// Climbs the parent chain from obj. The root itself counts as being under the root, and a null obj
// gives false.
bool IsUnder(const GameObject* obj, const GameObject* root) {
  for (const GameObject* o = obj; o; o = o->parent())
    if (o == root) return true;
  return false;
}

// Round buttons and pills of the map share the press lock and its wobble.
void OnTap(GameObject* obj, std::function<void()> fn) {
  ButtonPress::MakePulsingButton(obj);
  eng::EventTriggerListener::Get(obj)->onClick = [fn = std::move(fn)](GameObject* b) {
    if (!ButtonPress::TryPress(b)) return;
    fn();
  };
}

}  // namespace

bool MapInputBlocked(const MapContext* map) {
  if (map && map->avatarWalking) return true;
  if (UI::Exists() && UI::Instance().GetPanelCount() > 0) return true;
  if (AnyOlderDialogOpen()) return true;
  if (map && map->ui && map->ui->inputTaken) return true;
  return false;
}

// ---------------------------------------------------------------- MapDrag

void MapDrag::LateUpdate() {
  MapContext* map = map_.Get(this);
  MapLayer* m = map ? map->layer : nullptr;
  if (!m) return;
  eng::Input& in = eng::Engine::Get().input();
  const float dt = std::max(eng::Time::unscaledDeltaTime(), 1e-4f);
  if (in.GetPointerDown()) {
    travel_ = 0;
    velocity = {};
    // Only a press on the map itself drags it; the bars and panels keep theirs.
    const Vec2 screen = eng::PointerToScreen(in.pointerPosition(), static_cast<float>(eng::Screen::height()));
    GameObject* hit = eng::EventSystem::Raycast(screen);
    held_ = !MapInputBlocked(map) && (!hit || IsUnder(hit, gameObject()));
    // A finger lands anywhere: the jump to the press is no drag.
  } else if (held_ && in.GetPointer() && in.touchCount() < 2) {
    const Vec2 d = in.pointerDelta();
    travel_ += std::sqrt(d.x * d.x + d.y * d.y);
    if (!MapInputBlocked(map)) {
      m->SetPosition(m->position() + d);
      // A short average, so one uneven frame doesn't fling the map.
      velocity = velocity * 0.5f + (d * (1.0f / dt)) * 0.5f;
    }
  } else if (held_) {
    held_ = false;
  } else if (velocity.x != 0 || velocity.y != 0) {
    if (MapInputBlocked(map)) {
      velocity = {};
    } else {
      m->SetPosition(m->position() + velocity * dt);
      velocity = velocity * std::pow(kDecelerationRate, dt);
      if (std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y) < kStopSpeed) velocity = {};
    }
  }
  // At a limit the glide along that axis ends there.
  const Vec2 p = m->position(), lim = m->limit();
  if (std::fabs(p.x) >= lim.x) velocity.x = 0;
  if (std::fabs(p.y) >= lim.y) velocity.y = 0;
}

void MapDrag::Clamp() {
  if (MapContext* map = map_.Get(this); map && map->layer) map->layer->SetPosition(map->layer->position());
}

// ---------------------------------------------------------------- MapZoom

void MapZoom::ZoomBy(float factor) {
  MapContext* map = map_.Get(this);
  MapLayer* m = map ? map->layer : nullptr;
  if (!m || factor <= 0) return;
  const float before = m->zoom();
  m->SetZoom(before * factor);
  // Zoom about the screen's centre: the point there stays there.
  const float k = m->zoom() / before;
  m->SetPosition(m->position() * k);
}

void MapZoom::LateUpdate() {
  if (MapInputBlocked(map_.Get(this))) return;
  eng::Input& in = eng::Engine::Get().input();
  if (in.wheelDelta() != 0) ZoomBy(std::pow(kWheelStep, in.wheelDelta()));
  if (in.touchCount() >= 2) {
    const eng::Touch& a = in.GetTouch(0);
    const eng::Touch& b = in.GetTouch(1);
    const Vec2 now = a.position - b.position;
    const Vec2 before = (a.position - a.deltaPosition) - (b.position - b.deltaPosition);
    const float l0 = std::sqrt(before.x * before.x + before.y * before.y);
    const float l1 = std::sqrt(now.x * now.x + now.y * now.y);
    if (l0 > 1 && l1 > 1) ZoomBy(l1 / l0);
  }
}

// ---------------------------------------------------------------- MapLayer

void MapLayer::Awake() {
  if (MapContext* map = map_.Get(this)) map->layer = this;
  pages.clear();
  for (int m = 0; m < kMapCount; ++m) {
    Page p;
    p.points = ButtonPathPoints(DataManager::Instance(), m);
    p.frame = FitPath(p.points, kScreen);
    pages.push_back(std::move(p));
  }
}

const MapLayer::Page& MapLayer::PageOf(int map) {
  return pages[static_cast<size_t>(std::clamp(map, 0, kMapCount - 1))];
}
void MapLayer::OnDestroy() {
  if (MapContext* map = map_.Peek(); map && map->layer == this) map->layer = nullptr;
}

float MapLayer::zoom() const { return layer ? layer->localScale().x : 1.0f; }

void MapLayer::SetZoom(float z) {
  if (!layer) return;
  layer->SetLocalScale(std::clamp(z, kMinZoom, kMaxZoom));
  SetPosition(position());
}

Vec2 MapLayer::position() const {
  if (!layer) return {};
  const Vec3 p = layer->localPosition();
  return {p.x, p.y};
}

void MapLayer::SetPosition(Vec2 p) {
  if (!layer) return;
  const Vec2 lim = limit();
  layer->SetLocalPosition({std::clamp(p.x, -lim.x, lim.x), std::clamp(p.y, -lim.y, lim.y), 0});
}

Vec2 MapLayer::CentreOn(Vec2 layerPoint) const {
  const Vec2 lim = limit();
  Vec2 want = layerPoint * -zoom();
  // At the stock zoom the whole path is as wide as the screen: keep the painting centred.
  if (zoom() <= kMinZoom + 1e-3f) want.x = 0;
  return {std::clamp(want.x, -lim.x, lim.x), std::clamp(want.y, -lim.y, lim.y)};
}

namespace {
// The paintings are the biggest pictures of the game: only the one shown and the two the arrows
// lead to are held; the neighbours are read ahead so a move to them doesn't wait.
void KeepNeighbouringPaintings(int shown) {
  eng::RenderDevice* device = eng::UiCurrentDevice();
  if (!device) return;
  for (int i = 0; i < kMapCount; ++i) {
    const std::string path = "Img/map/map_" + std::to_string(i + 1);
    if (std::abs(i - shown) > 1)
      device->Unload(path);
    else if (i != shown)
      device->Prefetch(path);
  }
}
}  // namespace

void MapLayer::GoMap(int index) {
  mapIndex = std::clamp(index, 0, kMapCount - 1);
  frame = PageOf(mapIndex).frame;
  if (layer) {
    layer->GetComponent<eng::RectTransform>()->SetSize(frame.contentSize);
    layer->SetLocalScale(1.0f);
    layer->SetLocalPosition({0, 0, 0});
    if (auto* mv = layer->GetComponent<MapDrag>()) mv->Stop();
  }
  if (painting) painting->GetComponent<eng::Image>()->SetSprite("Img/map/map_" + std::to_string(mapIndex + 1));
  eng::Engine::Get().SetLetterboxFill("Img/map/map_" + std::to_string(mapIndex + 1));
  KeepNeighbouringPaintings(mapIndex);
  // Clouds hide the maps the player hasn't reached yet.
  if (clouds) {
    eng::Tween::KillTweensOf(clouds.get());
    const bool cover = mapIndex > UserManager::Instance().currentMap;
    clouds->SetActive(cover);
    if (cover) {
      for (int i = 0; i < clouds->childCount(); ++i) {
        GameObject* c = clouds->GetChild(i);
        c->GetComponent<eng::Image>()->color.a = 0.96f;
        c->SetLocalScale(1.0f);
        eng::Tween::Scale(c, Vec3{1.04f, 1.03f, 1}, 2.0f + 0.3f * static_cast<float>(i))
            .SetEase(eng::Ease::InOutSine)
            .SetLoops(-1, eng::LoopType::Yoyo);
      }
    }
  }
}

void MapLayer::PartClouds() {
  if (!clouds) return;
  clouds->SetActive(true);
  for (int i = 0; i < clouds->childCount(); ++i) {
    GameObject* c = clouds->GetChild(i);
    eng::Tween::KillTweensOf(c);
    const float dir = (i % 2 == 0) ? -1.0f : 1.0f;
    eng::Tween::LocalMoveBy(c, Vec3{dir * 700, 0, 0}, 1.4f).SetEase(eng::Ease::InSine);
    eng::Tween::Fade(c->GetComponent<eng::Image>(), 0, 1.4f);
  }
  Sound("ui_info_swoop");
}

void MapLayer::Update() {
  eng::Input& in = eng::Engine::Get().input();
  if (!in.GetPointerDown()) return;
  const double t = eng::Time::unscaledTime();
  const Vec2 p = in.pointerPosition();
  const bool second =
      std::fabs(p.x - lastPress_.x) < 50 && std::fabs(p.y - lastPress_.y) < 50 && t - lastPressTime_ < 0.25;
  if (second && !MapInputBlocked(map_.Get(this)) && zoom() > kMinZoom + 1e-3f) {
    SetZoom(kMinZoom);
    SetPosition({0, 0});
    lastPressTime_ = -10;
    return;
  }
  lastPress_ = p;
  lastPressTime_ = t;
}

// ---------------------------------------------------------------- LevelButton

void LevelButton::Show(const LevelButtonState& s) {
  state = s;
  levelNumber = s.level;
  if (face) {
    face->SetSprite(s.look == LevelLook::Locked    ? "Img/levelmap/level_btn_locked"
                    : s.look == LevelLook::Current ? "Img/levelmap/level_btn_current"
                                                   : "Img/levelmap/level_btn_open");
  }
  if (number) {
    number->text = std::to_string(s.level);
    number->fontSize = s.level > 99 ? 27 : 34;
    number->gameObject()->SetActive(s.look != LevelLook::Locked);
  }
  if (stars) {
    stars->SetActive(s.look == LevelLook::Open);
    for (int k = 0; k < stars->childCount() && k < 3; ++k)
      stars->GetChild(k)->GetComponent<eng::Image>()->SetSprite(k < s.stars ? "Img/levelmap/star_small"
                                                                            : "Img/levelmap/star_small_empty");
  }
  if (chest) {
    chest->GetComponent<eng::Image>()->SetSprite(
        ChestPicture(DataManager::Instance(), s.level, s.level <= UserManager::Instance().highestLevelPassed + 1));
    chest->SetActive(GetKeyInt("DB_LevelReward_" + std::to_string(s.level), 0) != 1);
  }
}

void LevelButton::OpenPlayPanel() {
  Sound("ButtonClick");
  MapContext* map = map_.Get(this);
  if (map && map->avatarWalking) return;
  if (auto* mv = map && map->layer ? map->layer->layer->GetComponent<MapDrag>() : nullptr)
    if (mv->travel() > MapDrag::kTapSlop) return;  // that was a drag of the map
  const int passed = UserManager::Instance().highestLevelPassed;
  if (levelNumber > passed + 1 || levelNumber < 1) {
    // Locked: a small shake says no.
    if (!eng::Tween::IsTweening(gameObject())) eng::Tween::PunchPosition(gameObject(), Vec3{6, 0, 0}, 0.3f, 8);
    return;
  }
  if (levelNumber > kMaxLevelID) return;
  if (UI::Instance().GetPanelCount() > 0) return;
  if (!ButtonPress::TryPress(gameObject())) return;
  LevelManager::Get().selectedLevel = levelNumber;
  if (Lives::OfferLivesSale(eng::Engine::Get().random())) {
    OpenLivesShop();
    return;
  }
  UI::Instance().OpenPanel(UIPanelType::PrePlay);
}

void LevelButton::ClickLevelReward() {
  const int n = levelNumber;
  MapContext* map = map_.Get(this);
  if (UI::Instance().GetPanelCount() > 0 || (map && map->avatarWalking)) return;
  if (!ButtonPress::TryPress(chest.get())) return;
  if (GetKeyInt("DB_LevelScore_" + std::to_string(n - 1), 0) <= 0 && n > 1) {
    ShowNotice(ReplaceAll(MapText("MapUnBtnText"), "LEVELID", std::to_string(n - 1)));
    return;
  }
  OpenLevelReward(n, map, chest.get());
}

// ---------------------------------------------------------------- LevelButtons

void LevelButtons::Awake() {
  if (MapContext* map = map_.Get(this)) map->buttons = this;
}

void LevelButtons::OnDestroy() {
  MapContext* map = map_.Peek();
  if (!map) return;
  if (map->buttons == this) map->buttons = nullptr;
  map->avatarWalking = false;
}

void LevelButtons::SetAvatarWalking(bool on) {
  if (MapContext* map = map_.Get(this)) map->avatarWalking = on;
}

LevelButton* LevelButtons::Button(int level) const {
  for (const auto& b : buttons_)
    if (b && b->levelNumber == level) return b.get();
  return nullptr;
}

Vec2 LevelButtons::ButtonPoint(int level) const {
  if (LevelButton* b = Button(level)) {
    const Vec3 p = b->gameObject()->localPosition();
    return {p.x, p.y};
  }
  return {};
}

void LevelButtons::GoMap(int index) {
  mapIndex = std::clamp(index, 0, kMapCount - 1);
  BuildButtons();
}

void LevelButtons::BuildButtons() {
  for (auto& b : buttons_)
    if (b) eng::Destroy(b->gameObject());
  for (auto& [lvl, d] : dots_)
    if (d) eng::Destroy(d->gameObject());
  if (avatar) eng::Destroy(avatar.get());
  buttons_.clear();
  dots_.clear();
  avatar.reset();
  if (!btnLayer) return;

  DataManager& dm = DataManager::Instance();
  UserManager& um = UserManager::Instance();
  MapContext* map = map_.Get(this);
  MapLayer* layer = map ? map->layer : nullptr;
  const std::vector<Vec2> points = layer ? layer->PageOf(mapIndex).points : ButtonPathPoints(dm, mapIndex);
  const MapFrame frame = layer ? layer->frame : FitPath(points, kScreen);
  const int first = FirstLevelOfMap(dm, mapIndex);
  const int passed = um.highestLevelPassed;

  // Buttons shrink a little on maps whose path packs them closer than a button's width.
  float closest = 1e9f;
  for (size_t i = 0; i < points.size(); ++i)
    for (size_t j = i + 1; j < points.size(); ++j) {
      const Vec2 d = frame.Place(points[i]) - frame.Place(points[j]);
      closest = std::min(closest, std::sqrt(d.x * d.x + d.y * d.y));
    }
  const float btnScale = std::clamp(closest / (kButtonSize * 1.05f), 0.6f, 1.0f);

  // Dots first, so the buttons draw over the path.
  for (size_t k = 0; k < points.size(); ++k) {
    const int n = first + static_cast<int>(k);
    for (Vec2 d : DotPathPoints(dm, mapIndex, n)) {
      const bool done = um.GetLevelStar(n) > 0;
      eng::Image* dot =
          AddImage(btnLayer.get(), "Dot_" + std::to_string(n),
                   done ? "Img/levelmap/path_dot_passed" : "Img/levelmap/path_dot", {20, 20}, frame.Place(d));
      dot->raycastTarget = false;
      dots_.emplace_back(n, eng::Ref<eng::Image>(dot));
    }
  }
  for (size_t k = 0; k < points.size(); ++k) {
    const int n = first + static_cast<int>(k);
    GameObject* go = eng::CreateUiObject("LevelBtn_" + std::to_string(n), btnLayer.get(), {kButtonSize, kButtonSize});
    go->GetComponent<eng::RectTransform>()->SetAnchoredPosition(frame.Place(points[k]));
    auto* btn = go->AddComponent<LevelButton>();
    btn->face = eng::Ref<eng::Image>(go->AddComponent<eng::Image>());
    eng::Label* num = AddText(go, "Number", "", {70, 46}, 34, {0, 4});
    num->SetOutline(Color::Hex(0x5A2A00), 3);
    btn->number = eng::Ref<eng::Label>(num);
    GameObject* stars = eng::CreateUiObject("Stars", go, {96, 34});
    stars->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, -42});
    for (int s = 0; s < 3; ++s) {
      eng::Image* st = AddImage(stars, "star" + std::to_string(s + 1), "Img/levelmap/star_small_empty", {30, 30},
                                {static_cast<float>(s - 1) * 28, s == 1 ? -4.0f : 2.0f});
      st->raycastTarget = false;
    }
    btn->stars = eng::Ref<GameObject>(stars);
    if (dm.chestLevels.count(std::to_string(n))) {
      const Vec2 size = n == 251 ? Vec2{100, 110} : Vec2{56, 61};
      eng::Image* c = AddImage(go, "RewardObj_" + std::to_string(n), "", size, ChestPlace(frame, points, k, btnScale));
      btn->chest = eng::Ref<GameObject>(c->gameObject());
      eng::EventTriggerListener::Get(c->gameObject())->onClick = [btn](GameObject*) { btn->ClickLevelReward(); };
    }
    btn->Show(ButtonState(um, n));
    go->SetLocalScale(btnScale);
    if (n == passed + 1)
      eng::Tween::Scale(go, btnScale * 1.08f, 0.7f).SetEase(eng::Ease::InOutSine).SetLoops(-1, eng::LoopType::Yoyo);
    eng::EventTriggerListener::Get(go)->onClick = [btn](GameObject*) { btn->OpenPlayPanel(); };
    buttons_.emplace_back(btn);
  }

  // A win that opened a new level shows the old look until the walk has arrived.
  if (um.newLevelOpened && Button(passed + 1)) {
    LevelButton* fresh = Button(passed + 1);
    LevelButtonState locked = fresh->state;
    locked.look = LevelLook::Locked;
    fresh->Show(locked);
    for (auto& [lvl, d] : dots_)
      if (lvl == passed && d) d->SetSprite("Img/levelmap/path_dot");
  }
  if (passed < kMaxLevelID && Button(passed + 1)) {
    const int at = um.newLevelOpened && Button(passed) ? passed : passed + 1;
    PlaceAvatar(ButtonPoint(at));
  }
}

void LevelButtons::PlaceAvatar(Vec2 at) {
  if (!btnLayer) return;
  GameObject* a = eng::CreateUiObject("Avatar", btnLayer.get(), {1, 1});
  a->GetComponent<eng::RectTransform>()->SetAnchoredPosition(at);
  eng::Image* girl = AddImage(a, "Girl", "Img/anim/girl/idle", {92, 92}, {0, 80});
  girl->preserveAspect = true;
  girl->raycastTarget = false;
  eng::Tween::LocalMoveY(girl->gameObject(), 92, 0.6f).SetEase(eng::Ease::InOutSine).SetLoops(-1, eng::LoopType::Yoyo);
  avatar = eng::Ref<GameObject>(a);
}

void LevelButtons::StartNewLevelSequence() {
  UserManager& um = UserManager::Instance();
  const int to = um.highestLevelPassed + 1;
  if (!um.newLevelOpened || to > kMaxLevelID || !Button(to)) {
    um.newLevelOpened = false;
    return;
  }
  unlocking = to;
  eng::StartRoutine(this, WalkToNewLevel(to - 1, to, um.movedToNextMap), "NewLevel");
}

eng::Routine LevelButtons::WalkToNewLevel(int from, int to, bool mapChanged) {
  UserManager& um = UserManager::Instance();
  MapContext* map = map_.Get(this);
  MapLayer* layer = map ? map->layer : nullptr;
  SetAvatarWalking(true);
  const Vec2 start = Button(from) ? ButtonPoint(from) : ButtonPoint(to) + Vec2{0, 200};
  if (avatar) avatar->GetComponent<eng::RectTransform>()->SetAnchoredPosition(start);
  if (layer) layer->SetPosition(layer->CentreOn(start));
  um.SetCurrentMap(mapIndex);
  co_await eng::Wait(0.2f);
  if (mapChanged && layer) {
    layer->PartClouds();
    if (avatar) avatar->GetComponent<eng::RectTransform>()->SetAnchoredPosition(ButtonPoint(to));
    co_await eng::Wait(1.4f);
  } else {
    // Along the dots after the old button, then onto the new one.
    std::vector<Vec3> path;
    const Vec3 a = avatar ? avatar->localPosition() : Vec3{start.x, start.y, 0};
    path.push_back(a);
    std::vector<eng::Ref<eng::Image>> passedDots;
    for (auto& [lvl, d] : dots_)
      if (lvl == from && d) {
        path.push_back(d->gameObject()->localPosition());
        passedDots.push_back(d);
      }
    const Vec2 end = ButtonPoint(to);
    path.push_back({end.x, end.y, 0});
    if (avatar) eng::Tween::LocalPath(avatar.get(), path, 1.8f).SetEase(eng::Ease::InOutSine);
    for (size_t i = 0; i < passedDots.size(); ++i) {
      auto dot = passedDots[i];
      eng::Tween::DelayedCall(0.6f * static_cast<float>(i + 1) * 0.9f, [dot] {
        if (dot) dot->SetSprite("Img/levelmap/path_dot_passed");
      });
    }
    if (layer) {
      const Vec2 from_pos = layer->position(), to_pos = layer->CentreOn(end);
      eng::Tween::To(0, 1, 2.5f,
                     [alive = eng::Ref<MapLayer>(layer), from_pos, to_pos](float t) {
                       if (alive) alive->SetPosition(from_pos + (to_pos - from_pos) * t);
                     })
          .SetEase(eng::Ease::InOutSine)
          .SetLink(layer);
    }
    co_await eng::Wait(1.8f);
  }
  // Unlocked.
  SetAvatarWalking(false);
  if (LevelButton* b = Button(to)) {
    b->Show(ButtonState(um, to));
    eng::Tween::PunchScale(b->gameObject(), Vec3{0.3f, 0.3f, 0}, 0.5f);
  }
  Sound("ui_level_unlocked");
  LevelManager::Get().selectedLevel = to;
  um.newLevelOpened = false;
  um.movedToNextMap = false;
  unlocking = 0;
  if (mapChanged) co_return;
  co_await eng::Wait(0.3f);
  if (to > kMaxLevelID) co_return;
  if (Lives::OfferLivesSale(eng::Engine::Get().random())) {
    OpenLivesShop();
    co_return;
  }
  if (UI::Instance().GetPanelCount() > 0) co_return;
  // After the first levels the star rewards are shown once, on the way to level 5; the pre-play
  // panel of level 5 follows when they close.
  if (to == 5) {
    OpenMapRewards(mapIndex + 1, /*thenPlay=*/true);
    co_return;
  }
  // Level 2's first seven-day sign-in belongs to editions without the English iOS switch, and
  // level 6's free login gift to editions without Google Pay; this build has both, so those
  // levels go on like any other.
  OpenSignOrPlay();
}

// ---------------------------------------------------------------- MapUI

void MapUI::Awake() {
  if (MapContext* map = map_.Get(this)) map->ui = this;
  languageRefresh_.Set([this] {
    ShowMapTexts();
    ShowLives();
  });
}

void MapUI::OnDestroy() {
  if (MapContext* map = map_.Peek(); map && map->ui == this) map->ui = nullptr;
}

bool MapUI::avatarWalking() const {
  MapContext* map = map_.Get(this);
  return map && map->avatarWalking;
}

namespace {

// The map the scene opens on.
int OpeningMap() {
  LevelManager& lm = LevelManager::Get();
  UserManager& um = UserManager::Instance();
  // Until a level has been played in this run the map opens on the profile's map.
  const bool firstVisit = !CurrentRun().mapVisited || lm.loadedLevelId == 0;
  int show = MapToShow(firstVisit, um.currentMap, lm.selectedLevel, lm.quitToMap, lm.levelLost,
                       lm.restartRequested && !lm.levelLost);
  // Back from a boss level, or a selection outside the campaign: the profile's map.
  if (lm.selectedLevel > kMaxLevelID) show = um.currentMap;
  if (um.newLevelOpened)
    show = std::clamp(DataManager::Instance().MapOfLevel(um.highestLevelPassed + 1) - 1, 0, kMapCount - 1);
  return std::clamp(show, 0, kMapCount - 1);
}

// What the map shows in its first frame, for the loading scene to read ahead.
std::vector<std::string> OpeningPictures() {
  const int map = OpeningMap();
  std::vector<std::string> p{"Img/map/map_" + std::to_string(map + 1)};
  if (map > UserManager::Instance().currentMap)
    for (int i = 1; i <= 3; ++i) p.push_back("Img/anim/mapcloud/cloud_" + std::to_string(i));
  for (const char* s :
       {"Img/levelmap/level_btn_locked", "Img/levelmap/level_btn_current", "Img/levelmap/level_btn_open",
        "Img/levelmap/star_small", "Img/levelmap/star_small_empty", "Img/levelmap/path_dot",
        "Img/levelmap/path_dot_passed", "Img/anim/girl/idle", "Img/ui/panel_dark", "Img/icon/heart", "Img/icon/coin",
        "Img/icon/gem", "Img/icon/btn_plus", "Img/levelmap/map_name_banner", "Img/icon/btn_left", "Img/icon/btn_right",
        "Img/icon/map", "Img/icon/red_dot", "Img/ui/btn_red"})
    p.emplace_back(s);
  return p;
}

}  // namespace

void MapUI::Start() {
  UserManager& um = UserManager::Instance();
  // A purchase the host answered while the game was away is asked for again here.
  HostBridge::Instance().purchases.RestoreOnMapStart();
  HostBridge::Instance().adverts.HideBanner();
  SoundPlayer::Get().MenuMusic();
  const int show = OpeningMap();
  CurrentRun().mapVisited = true;
  GoMap(show);
  ShowLives();
  ShowCurrencies();
  ThankForRating();
  MapContext* map = map_.Get(this);
  LevelButtons* b = map ? map->buttons : nullptr;
  MapLayer* m = map ? map->layer : nullptr;
  if (um.newLevelOpened) {
    if (b) b->StartNewLevelSequence();
  } else if (m && b) {
    // Open on the next level to play when it is on this map, else on the level just played,
    // else at the path's start.
    const int next = std::min(um.highestLevelPassed + 1, kMaxLevelID);
    const int played = LevelManager::Get().selectedLevel;
    if (b->Button(next))
      m->SetPosition(m->CentreOn(b->ButtonPoint(next)));
    else if (b->Button(played))
      m->SetPosition(m->CentreOn(b->ButtonPoint(played)));
    else
      m->SetPosition(kPathStart);
  }
  // "Play again" and "Restart" come back here to offer the same level again; the life is taken
  // when the level's scene starts, once, as for any start.
  LevelManager& lm = LevelManager::Get();
  if (lm.restartRequested && !um.newLevelOpened) {
    lm.restartRequested = false;
    // The boss has no pre-play panel: playing it again goes straight back in, as its button does.
    if (LevelManager::IsBossLevel(lm.selectedLevel))
      OpenBoss();
    else if (lm.selectedLevel >= 1 && lm.selectedLevel <= kMaxLevelID && UI::Instance().GetPanelCount() == 0)
      UI::Instance().OpenPanel(UIPanelType::PrePlay);
  }
}

void MapUI::GoMap(int index) {
  if (avatarWalking()) return;
  mapIndex = std::clamp(index, 0, kMapCount - 1);
  MapContext* map = map_.Get(this);
  if (map && map->layer) map->layer->GoMap(mapIndex);
  if (map && map->buttons) map->buttons->GoMap(mapIndex);
  if (map && map->layer) map->layer->SetPosition(kPathStart);
  ShowMapTexts();
  if (leftBtn) leftBtn->SetActive(mapIndex > 0);
  if (rightBtn) rightBtn->SetActive(mapIndex < kMapCount - 1);
  RefreshStarSummary();
}

void MapUI::ShowMapTexts() {
  if (mapName) mapName->text = MapText("MapNameRemark" + std::to_string(mapIndex + 1));
  if (lockedNote) {
    const bool clouded = mapIndex > UserManager::Instance().currentMap;
    lockedNote->SetActive(clouded);
    if (clouded)
      if (GameObject* t = lockedNote->FindChild("Text"))
        t->GetComponent<eng::Label>()->text =
            ReplaceAll(MapText("MapCloudNote"), "A1", MapText("MapNameRemark" + std::to_string(mapIndex)));
  }
}

void MapUI::GoLeftMap() {
  if (avatarWalking() || mapIndex <= 0) return;
  Sound("ButtonClick");
  GoMap(mapIndex - 1);
}

void MapUI::GoRightMap() {
  if (avatarWalking() || mapIndex >= kMapCount - 1) return;
  Sound("ButtonClick");
  GoMap(mapIndex + 1);
}

void MapUI::ShowLives() {
  const int infinite = Lives::UnlimitedSecondsLeft();
  if (infinite > 0) {
    if (livesLabel) livesLabel->text = "\xE2\x88\x9E";
    if (livesTimerLabel) livesTimerLabel->text = Lives::UnlimitedText(infinite);
    return;
  }
  const LivesClock c = Lives::Refresh();
  if (livesLabel && !CounterFlight::InFlightTo(livesLabel.get())) livesLabel->text = std::to_string(c.lives);
  if (livesTimerLabel)
    livesTimerLabel->text = c.secondsToNext > 0 ? Lives::ClockText(c.secondsToNext) : MapText("LoveFull");
}

void MapUI::ShowCurrencies() {
  if (coins && !CounterFlight::InFlightTo(coins.get())) coins->text = std::to_string(GetKeyInt("DB_GB", 0));
  if (gems && !CounterFlight::InFlightTo(gems.get())) gems->text = std::to_string(GetKeyInt("DB_GOLD", 0));
}

void MapUI::FlyRewardToCounter(int rewardId, GameObject* from) {
  // Unlimited lives show a sign, not a count, on the lives counter.
  const bool livesCounted = Lives::UnlimitedSecondsLeft() <= 0;
  eng::Label* counter = rewardId == 1 && livesCounted ? livesLabel.get()
                        : rewardId == 2               ? coins.get()
                        : rewardId == 3               ? gems.get()
                                                      : nullptr;
  if (!counter || CounterFlight::InFlightTo(counter)) return;
  const std::string now = rewardId == 1   ? std::to_string(Lives::Refresh().lives)
                          : rewardId == 2 ? std::to_string(GetKeyInt("DB_GB", 0))
                                          : std::to_string(GetKeyInt("DB_GOLD", 0));
  if (!from) from = UI::Exists() ? UI::Instance().canvasObject() : nullptr;
  CounterFlight::Launch(RewardIcon(rewardId), from, counter, now);
}

void MapUI::RefreshStarSummary() {
  DataManager& dm = DataManager::Instance();
  const int s = UserManager::Instance().GetMapStar(mapIndex);
  const int maximum = 3 * dm.levelsPerMap[static_cast<size_t>(mapIndex)];
  if (starText) starText->text = std::to_string(s) + "/" + std::to_string(maximum);
  if (starJar) starJar->SetSprite(StarJarPicture(s, maximum));
  bool claimable = false;
  for (int k = 1; k <= 3; ++k)
    claimable = claimable || MapRewardClaimable(dm, UserManager::Instance(), mapIndex + 1, k);
  if (rewardDot) rewardDot->gameObject()->SetActive(claimable);
  bool anyMap = false;
  for (int m = 1; m <= kMapCount && !anyMap; ++m)
    for (int k = 1; k <= 3 && !anyMap; ++k) anyMap = MapRewardClaimable(dm, UserManager::Instance(), m, k);
  if (listDot) listDot->SetActive(anyMap);
  if (bossBtn) bossBtn->SetActive(bossShown());
  if (challengeBtn) challengeBtn->SetActive(challengeShown());
}

bool MapUI::challengeShown() const {
  if (UserManager::Instance().highestLevelPassed < kChallengeOpensAfter) return false;
  return GetKeyInt("DB_DareCount" + GameClock::Today(), 0) < kChallengesPerDay;
}

void MapUI::OpenChallenge() {
  if (!challengeShown()) {
    if (challengeBtn) challengeBtn->SetActive(false);
    return;
  }
  if (avatarWalking() || UI::Instance().GetPanelCount() > 0) return;
  DialogManager::Instance().Open(DialogType::DareUI);
}

bool MapUI::bossShown() const { return UserManager::Instance().highestLevelPassed >= kBossOpensAfter; }

void MapUI::OpenBoss() {
  if (!bossShown() || avatarWalking() || UI::Instance().GetPanelCount() > 0) return;
  // A fight costs a life like any level; without one the lives shop comes first.
  if (!Lives::CanStartLevel()) {
    OpenLivesShop();
    return;
  }
  LevelManager::Get().selectedLevel = SceneManager::kBossLevelBase;
  SetGameSceneLevel(SceneManager::kBossLevelBase);
  SceneManager::Instance().ChangeScene(SceneKind::GameScene);
}

void MapUI::EnterLevelLater() {
  eng::StartRoutine(static_cast<eng::GameObject*>(nullptr), [](int level) -> eng::Routine {
    co_await eng::Wait(2.0f);
    SetGameSceneLevel(level);
    SceneManager::Instance().ChangeScene(SceneKind::GameScene);
  }(LevelManager::Get().selectedLevel));
}

void MapUI::OnBack() {
  if (BackKeyOnPanels()) return;
  // A stray key press must not end the game: the player confirms first.
  AskBeforeQuitting();
}

void MapUI::ThankForRating() {
  // The player went to rate the game: thank them once.
  if (GetKeyInt("DB_bHaoping", 0) != 1) return;
  {
    // The thanks and the mark that they were given reach the disk together.
    StoreTransaction thanks;
    SetKeyInt("DB_bHaoping", 2);
    GrantReward(8, 2, nullptr, false, "free", "haoping");
    GrantReward(1, 30, nullptr, false, "free", "haoping");
    GrantReward(2, 2500, nullptr, false, "free", "haoping");
  }
  FlyRewardToCounter(1, nullptr);
  FlyRewardToCounter(2, nullptr);
  ShowLives();
  ShowCurrencies();
  ShowNotice(MapText("RatingThanks"));
}

void MapUI::Update() {
  interactive = true;
  eng::Input& in = eng::Engine::Get().input();
  if (in.GetKeyDown(eng::Key::Back)) OnBack();
  // The desktop's arrow keys page like the buttons.
  if (UI::Instance().GetPanelCount() == 0) {
    if (in.GetKeyDown(eng::Key::Left)) GoLeftMap();
    if (in.GetKeyDown(eng::Key::Right)) GoRightMap();
  }
  // A while without a tap: a finger points at the next level.
  if (in.GetPointerDown()) idle_ = 0;
  idle_ += eng::Time::unscaledDeltaTime();
  MapContext* map = map_.Get(this);
  const bool showFinger = idle_ >= kIdleFingerSeconds && !MapInputBlocked(map);
  if (idleFinger && (showFinger || idleFinger->activeSelf())) {
    // Placed every frame it shows: a zoom or a drag of the map moves the button under it.
    LevelButtons* b = map ? map->buttons : nullptr;
    const int next = UserManager::Instance().highestLevelPassed + 1;
    LevelButton* button = showFinger && b ? b->Button(next) : nullptr;
    idleFinger->SetActive(button != nullptr);
    if (button) {
      const Vec2 c = button->gameObject()->GetComponent<eng::RectTransform>()->LocalToCanvasPoint({0, 0});
      const Vec2 local = eng::UiLocalToCanvas(idleFinger->parent()).Inverse().Apply(c);
      idleFinger->GetComponent<eng::RectTransform>()->SetAnchoredPosition(local + Vec2{30, -50});
    }
  }
  secondTimer_ += eng::Time::unscaledDeltaTime();
  if (secondTimer_ >= 1) {
    secondTimer_ = 0;
    ShowLives();
    ShowCurrencies();
  }
}

// ---------------------------------------------------------------- the scene

namespace {

GameObject* RoundButton(GameObject* parent, const std::string& name, const std::string& sprite, Vec2 size, Vec2 at) {
  eng::Image* img = AddImage(parent, name, sprite, size, at);
  return img->gameObject();
}

// A plate with an icon and a number, the shape of the top bar's counters.
eng::Label* Counter(GameObject* bar, const std::string& name, const std::string& icon, float x, GameObject** area) {
  // Returns the number label, which MapUI updates, and hands the plate back through area so the
  // caller can make it tappable.
  eng::Image* plate = AddImage(bar, name, "Img/ui/panel_dark", {200, 64}, {x, 0});
  plate->type = eng::Image::Type::Sliced;
  plate->border = {40, 40, 40, 40};
  *area = plate->gameObject();
  eng::Image* ic = AddImage(plate->gameObject(), "Icon", icon, {70, 70}, {-82, 2});
  ic->raycastTarget = false;
  eng::Label* l = AddText(plate->gameObject(), "Text", "0", {120, 44}, 32, {14, 2});
  l->SetOutline(Color::Hex(0x1A2A48), 2);
  return l;
}

void BuildMapScene(eng::Scene&) {
  // Opened straight from the command line the start-up hasn't read the tables yet.
  if (!DataManager::Instance().loaded()) DataManager::Instance().LoadAllTables();
  SceneManager::Instance().RegisterKnownScenes();
  // The context first: every piece finds it as it wakes.
  const eng::Ref<MapContext> map(GameObject::Create(kMapContextObject)->AddComponent<MapContext>());
  auto* cam = GameObject::Create("Main Camera");
  cam->SetPosition({0, 0, -10});
  cam->AddComponent<eng::Camera>()->backgroundColor = Color::Hex(0x2a4a3a);

  GameObject* canvas = MakePanelCanvas();
  GameObject* view = eng::CreateUiObject("MapView", canvas);
  view->GetComponent<eng::RectTransform>()->Stretch();
  GameObject* layerObj = eng::CreateUiObject("MapLayer", view, kScreen);
  eng::Image* painting = AddImage(layerObj, "Painting", "Img/map/map_1", kScreen);
  painting->gameObject()->GetComponent<eng::RectTransform>()->Stretch();
  GameObject* btnLayer = eng::CreateUiObject("Btns", layerObj, {1, 1});
  GameObject* clouds = eng::CreateUiObject("Clouds", layerObj);
  clouds->GetComponent<eng::RectTransform>()->Stretch();
  for (int i = 0; i < 3; ++i) {
    eng::Image* c =
        AddImage(clouds, "cloud" + std::to_string(i + 1), "Img/anim/mapcloud/cloud_" + std::to_string(i + 1),
                 {1100, 980}, {i == 1 ? 120.0f : -100.0f, 520.0f - 520.0f * static_cast<float>(i)});
    c->raycastTarget = false;
  }
  auto* layer = layerObj->AddComponent<MapLayer>();
  layer->layer = eng::Ref<GameObject>(layerObj);
  layer->painting = eng::Ref<GameObject>(painting->gameObject());
  layer->clouds = eng::Ref<GameObject>(clouds);
  layerObj->AddComponent<MapDrag>();
  layerObj->AddComponent<MapZoom>();
  auto* btns = btnLayer->AddComponent<LevelButtons>();
  btns->btnLayer = eng::Ref<GameObject>(btnLayer);

  auto* ui = GameObject::Create("MapUI")->AddComponent<MapUI>();

  // Top bar: lives, coins, diamonds.
  GameObject* top = Anchored(eng::CreateUiObject("TopBar", canvas, {720, 110}), {0.5f, 1});
  top->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, -62});
  eng::Image* shade = AddImage(top, "Shade", "", {720, 130}, {0, 10});
  shade->color = Color(0.05f, 0.1f, 0.2f, 0.35f);
  shade->raycastTarget = false;
  GameObject *topLeft = nullptr, *topCenter = nullptr, *topRight = nullptr;
  ui->livesLabel = eng::Ref<eng::Label>(Counter(top, "TopLeft", "Img/icon/heart", -232, &topLeft));
  ui->livesLabel->gameObject()->GetComponent<eng::RectTransform>()->SetAnchoredPosition({-34, 2});
  ui->livesLabel->gameObject()->GetComponent<eng::RectTransform>()->SetSize({40, 44});
  eng::Label* lt = AddText(topLeft, "LoveTime", "", {96, 36}, 24, {36, 2});
  lt->SetOutline(Color::Hex(0x1A2A48), 2);
  ui->livesTimerLabel = eng::Ref<eng::Label>(lt);
  ui->coins = eng::Ref<eng::Label>(Counter(top, "TopCenter", "Img/icon/coin", 0, &topCenter));
  ui->gems = eng::Ref<eng::Label>(Counter(top, "TopRight", "Img/icon/gem", 232, &topRight));
  for (GameObject* plate : {topCenter, topRight}) {
    eng::Image* plus = AddImage(plate, "Plus", "Img/icon/btn_plus", {46, 46}, {92, 0});
    plus->raycastTarget = false;
  }
  ui->livesCounter = eng::Ref<GameObject>(topLeft);
  OnTap(topLeft, [map] {
    if (!MapInputBlocked(map)) OpenLivesShop();
  });
  // Coins are bought with diamonds, so both plates lead to the diamond packs.
  OnTap(topCenter, [map] {
    if (!MapInputBlocked(map)) OpenShop(ShopTab::Diamonds);
  });
  OnTap(topRight, [map] {
    if (!MapInputBlocked(map)) OpenShop(ShopTab::Diamonds);
  });

  // Map name ribbon under the bar.
  eng::Image* banner = AddImage(canvas, "MapName", "Img/levelmap/map_name_banner", {400, 90});
  Anchored(banner->gameObject(), {0.5f, 1})->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, -170});
  banner->raycastTarget = false;
  eng::Label* name = AddText(banner->gameObject(), "Text", "", {320, 50}, 34, {0, 8});
  name->SetOutline(Color::Hex(0x6A1030), 3);
  ui->mapName = eng::Ref<eng::Label>(name);
  AddDayGiftCountdown(canvas, [map] { return MapInputBlocked(map) || UI::Instance().GetPanelCount() > 0; });

  // Bottom row: previous map, star rewards, overview, next map; the boss entry above it.
  eng::Image* low = AddImage(canvas, "BottomShade", "", {720, 150});
  Anchored(low->gameObject(), {0.5f, 0})->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, 75});
  low->color = Color(0.05f, 0.1f, 0.2f, 0.3f);
  low->raycastTarget = false;
  GameObject* bottom = Anchored(eng::CreateUiObject("Bottom", canvas, {720, 140}), {0.5f, 0});
  bottom->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, 90});
  GameObject* left = RoundButton(bottom, "LeftBtn", "Img/icon/btn_left", {104, 104}, {-290, 0});
  GameObject* right = RoundButton(bottom, "RightBtn", "Img/icon/btn_right", {104, 104}, {290, 0});
  OnTap(left, [map] {
    if (map && map->ui && UI::Instance().GetPanelCount() == 0) map->ui->GoLeftMap();
  });
  OnTap(right, [map] {
    if (map && map->ui && UI::Instance().GetPanelCount() == 0) map->ui->GoRightMap();
  });
  ui->leftBtn = eng::Ref<GameObject>(left);
  ui->rightBtn = eng::Ref<GameObject>(right);

  eng::Image* starPlate = AddImage(bottom, "RewardBtn", "Img/ui/panel_dark", {210, 84}, {-96, 0});
  starPlate->type = eng::Image::Type::Sliced;
  starPlate->border = {40, 40, 40, 40};
  eng::Image* jar = AddImage(starPlate->gameObject(), "Jar", "Img/levelmap/level_starcatcher_0", {86, 86}, {-62, 6});
  jar->raycastTarget = false;
  eng::Label* st = AddText(starPlate->gameObject(), "Text", "0/30", {110, 44}, 30, {34, 0});
  st->SetOutline(Color::Hex(0x1A2A48), 2);
  eng::Image* dot = AddImage(starPlate->gameObject(), "RedDot", "Img/icon/red_dot", {32, 32}, {96, 34});
  dot->raycastTarget = false;
  ui->starJar = eng::Ref<eng::Image>(jar);
  ui->starText = eng::Ref<eng::Label>(st);
  ui->rewardDot = eng::Ref<eng::Image>(dot);
  OnTap(starPlate->gameObject(), [map] {
    if (!map || !map->ui || MapInputBlocked(map)) return;
    OpenMapRewards(map->ui->mapIndex + 1);
  });

  eng::Image* overview = AddImage(bottom, "MapListBtn", "Img/icon/map", {100, 100}, {96, 0});
  OnTap(overview->gameObject(), [map] {
    if (!MapInputBlocked(map)) UI::Instance().OpenPanel(UIPanelType::MapOverview);
  });
  eng::Label* ovText = AddText(overview->gameObject(), "Text", "", {100, 30}, 22, {0, -46});
  SetLanguageFont(*ovText, "MapTitle1");
  ovText->SetOutline(Color::Hex(0x1A2A48), 2);
  eng::Image* listDot = AddImage(overview->gameObject(), "RedDot", "Img/icon/red_dot", {32, 32}, {38, 38});
  listDot->raycastTarget = false;
  ui->listDot = eng::Ref<GameObject>(listDot->gameObject());

  eng::Image* note = AddImage(canvas, "LockedNote", "Img/ui/panel_tip", {520, 120}, {0, 0});
  note->type = eng::Image::Type::Sliced;
  note->border = {40, 40, 40, 40};
  note->raycastTarget = false;
  eng::Label* noteText = AddText(note->gameObject(), "Text", "", {460, 80}, 30, {0, 0});
  noteText->wrap = true;
  noteText->color = Color::Hex(0x1A3C78);
  note->gameObject()->SetActive(false);
  ui->lockedNote = eng::Ref<GameObject>(note->gameObject());

  eng::Image* finger = AddImage(canvas, "IdleFinger", "Img/icon/finger", {90, 90});
  finger->raycastTarget = false;
  eng::Tween::Scale(finger->gameObject(), 0.85f, 0.5f).SetEase(eng::Ease::InOutSine).SetLoops(-1, eng::LoopType::Yoyo);
  finger->gameObject()->SetActive(false);
  ui->idleFinger = eng::Ref<GameObject>(finger->gameObject());

  eng::Image* boss = AddImage(bottom, "BossBtn", "Img/ui/btn_red", {180, 76}, {250, 116});
  boss->type = eng::Image::Type::Sliced;
  boss->border = {46, 46, 46, 46};
  eng::Label* bossText = AddText(boss->gameObject(), "Text", "", {150, 50}, 32, {0, 2});
  SetLanguageFont(*bossText, "Boss");
  bossText->SetOutline(Color::Hex(0x4A0A10), 3);
  OnTap(boss->gameObject(), [map] {
    if (map && map->ui) map->ui->OpenBoss();
  });
  ui->bossBtn = eng::Ref<GameObject>(boss->gameObject());

  // The daily challenge's button is in the side buttons' drawer (map/side_buttons.cpp).

  // The bottom-left corner opens the settings.
  AddSettingsCornerButton(bottom, {-290, 120});

  AddSideButtons(canvas, map.get());

  // The mask and the panels draw above the map.
  canvas->FindChild("Mask")->SetAsLastSibling();
}

}  // namespace

void RegisterMapScene(eng::Engine& engine) {
  DialogManager::Instance().avatarWalking = [] {
    const MapContext* m = MapContext::Now();
    return m && m->avatarWalking;
  };
  engine.RegisterScene(kMapSceneName, BuildMapScene);
  SetScenePictures(kMapSceneName, OpeningPictures);
  RegisterPlayPanel();
  RegisterMapPanels();
  RegisterSettingsPanels();
  RegisterSidePanels();
  RegisterShopPanels();
  RegisterRewardPanels();
  RegisterSalePanels();
  RegisterBoosterShopPanels();
  RegisterLivesShop();
}

}  // namespace hexpop
