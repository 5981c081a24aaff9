#include "map/map_panels.h"

#include "locale_audio/texts.h"

#include <algorithm>

#include "app/app_state.h"
#include "app/app_store.h"
#include "app/button_press.h"
#include "app/notice_panel.h"
#include "app/ui_build.h"
#include "data/analytics.h"
#include "data/data_manager.h"
#include "data/store.h"
#include "data/user_manager.h"
#include "economy/reward_dispatcher.h"
#include "map/map_layout.h"
#include "map/map_scene.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/ui/ui.h"

namespace hexpop {

using namespace panel_parts;

using eng::Color;
using eng::GameObject;
using eng::Vec2;

namespace {

std::string Flag(int map, int index) { return "DB_MapReward" + std::to_string(map) + "_" + std::to_string(index); }

}  // namespace

// The frame every map panel shares: the cream plate, the ribbon title and a close button.
GameObject* MapPanelFrame(GameObject* root, BasePanel* panel, Vec2 size, std::string_view titleKey) {
  eng::Image* bg = Sliced(root, "bg", "Img/ui/panel_main", size, {0, 0}, 72);
  eng::Image* ribbon = Sliced(bg->gameObject(), "Title", "Img/ui/panel_title", {420, 96}, {0, size.y / 2 - 8}, 40);
  ribbon->raycastTarget = false;
  eng::Label* t = Text(ribbon->gameObject(), "TitleText", "", {340, 56}, 40, {0, 6}, Color::White());
  t->SetOutline(Color::Hex(0x7A1040), 3);
  // A panel that sets its own title passes no key.
  if (!titleKey.empty()) SetLanguageFont(*t, titleKey, {}, true);
  eng::Image* close =
      AddImage(bg->gameObject(), "CloseButton", "Img/icon/btn_close", {84, 84}, {size.x / 2 - 30, size.y / 2 - 30});
  panel->BindButton(close->gameObject(), [panel] { panel->OnCloseButton(); });
  return bg->gameObject();
}

namespace {

std::string LevelRangeText(const DataManager& dm, int mapIndex) {
  const int first = dm.levelsBeforeMap[static_cast<size_t>(mapIndex)] + 1;
  const int last = first + dm.levelsPerMap[static_cast<size_t>(mapIndex)] - 1;
  return ReplaceAll(ReplaceAll(MapText("MapIcounUI1"), "A1", std::to_string(first)), "A2", std::to_string(last));
}

}  // namespace

MapProgress MapProgressLine(int s, int t1, int t2, int t3) {
  MapProgress p;
  auto frac = [](int a, int b) { return b > 0 ? static_cast<float>(a) / static_cast<float>(b) : 0.0f; };
  if (s >= t3) {
    p.fill = 1;
    p.stage = 3;
  } else if (s >= t2) {
    p.fill = 0.7f + 0.3f * frac(s - t2, t3 - t2);
    p.stage = 2;
  } else if (s >= t1) {
    p.fill = 0.4f + 0.3f * frac(s - t1, t2 - t1);
    p.stage = 1;
  } else {
    p.fill = 0.4f * frac(s, t1);
  }
  return p;
}

bool ClaimMapReward(int mapNumber, int index, eng::GameObject* from) {
  DataManager& dm = DataManager::Instance();
  if (!MapRewardClaimable(dm, UserManager::Instance(), mapNumber, index)) return false;
  for (const MapRewardRow& r : MapRewards(dm, mapNumber)) {
    if (r.index != index) continue;
    {
      // The reward and its claimed mark reach the disk together or not at all.
      StoreTransaction claim;
      SetKeyInt(Flag(mapNumber, index), 1);
      GrantReward(r.rewardId, r.count, from, true, "MapStarReward", "Reward_" + std::to_string(mapNumber));
      if (GetKeyInt("DB_First_Reward", 0) == 0) SetKeyInt("DB_First_Reward", 1);
    }
    analytics::Event("MapStarReward:Reward_" + std::to_string(mapNumber) + "_" + std::to_string(index));
    return true;
  }
  return false;
}

bool OpenLevelReward(int level, MapContext* map, eng::GameObject* from) {
  const std::string mark = "DB_LevelReward_" + std::to_string(level);
  if (GetKeyInt(mark, 0) == 1) return false;
  const eng::TextTable& t = DataManager::Instance().levelRewardTable;
  const std::string key = std::to_string(level);
  auto id = t.TryGetInt(key, "RewardID");
  auto count = t.TryGetInt(key, "RewardCount");
  if (!id || !count) {
    eng::Log::Error("LevelReward: no RewardID/RewardCount for level " + key);
    return false;
  }
  {
    StoreTransaction claim;
    SetKeyInt(mark, 1);
    GrantReward(*id, *count, from, true, "LevelReward", key);
  }
  if (MapUI* ui = map ? map->ui : nullptr) {
    ui->FlyRewardToCounter(*id, from);
    ui->ShowCurrencies();
    ui->ShowLives();
  }
  if (LevelButtons* b = map ? map->buttons : nullptr)
    if (LevelButton* btn = b->Button(level)) btn->Show(btn->state);
  return true;
}

void OpenMapRewards(int mapNumber, bool thenPlay) {
  CurrentRun().rewardMapShown = std::clamp(mapNumber, 1, kMapCount);
  if (auto* p = dynamic_cast<StarRewardPanel*>(UI::Instance().OpenPanel(UIPanelType::StarRewards)))
    p->openPlayOnExit = thenPlay;
}

void StarRewardPanel::OnExit() {
  if (!openPlayOnExit) return;
  openPlayOnExit = false;
  UI::Instance().OpenPanel(UIPanelType::PrePlay);
}

// ---------------------------------------------------------------- star rewards

void StarRewardPanel::InitUI() {
  languageRefresh_.Set([this] { Refresh(); });
  Refresh();
}

void StarRewardPanel::Refresh() {
  if (!list) return;
  for (int i = list->childCount() - 1; i >= 0; --i) eng::Destroy(list->GetChild(i));
  const int map = CurrentRun().rewardMapShown;
  DataManager& dm = DataManager::Instance();
  UserManager& um = UserManager::Instance();
  const int stars = um.GetMapStar(map - 1);
  if (GameObject* head = gameObject()->FindChild("bg/Stars"))
    head->GetComponent<eng::Label>()->text =
        ReplaceAll(ReplaceAll(MapText("StarRewardsCount"), "A1", MapText("MapNameRemark" + std::to_string(map))), "A2",
                   std::to_string(stars));
  float y = 150;
  for (const MapRewardRow& r : MapRewards(dm, map)) {
    eng::Image* row =
        Sliced(list.get(), "Reward" + std::to_string(r.index), "Img/ui/panel_inner", {500, 130}, {0, y}, 40);
    y -= 150;
    AddImage(row->gameObject(), "Icon", RewardIcon(r.rewardId), {96, 96}, {-185, 0})->raycastTarget = false;
    Text(row->gameObject(), "Count", 'x' + std::to_string(r.count), {110, 44}, 32, {-92, 0});
    AddImage(row->gameObject(), "Star", "Img/icon/star", {48, 48}, {-14, 0})->raycastTarget = false;
    Text(row->gameObject(), "Need", std::to_string(r.stars), {64, 44}, 32, {36, 0});
    const bool taken = GetKeyInt(Flag(map, r.index), 0) == 1;
    const bool claimable = MapRewardClaimable(dm, um, map, r.index);
    eng::Image* btn = Sliced(row->gameObject(), "ClaimBtn", claimable ? "Img/ui/btn_green" : "Img/ui/btn_grey",
                             {140, 72}, {166, 0}, 46);
    eng::Label* bt = Text(btn->gameObject(), "Text", MapText(taken ? "ClaimedBtn" : "ClaimBtn"), {120, 44}, 30, {0, 2},
                          Color::White());
    bt->SetOutline(Color::Hex(0x203010), 2);
    if (claimable) {
      const int index = r.index;
      const int rewardId = r.rewardId;
      GameObject* at = btn->gameObject();
      BindButton(at, [this, map, index, at, rewardId] {
        if (ClaimMapReward(map, index, at)) {
          if (MapContext* scene = map_.Get(this); scene && scene->ui) {
            scene->ui->FlyRewardToCounter(rewardId, at);
            scene->ui->RefreshStarSummary();
            scene->ui->ShowCurrencies();
          }
        }
        Refresh();
      });
    }
  }
}

// ---------------------------------------------------------------- overview

std::string LockedMapText(int mapIndex) {
  return ReplaceAll(MapText("MapListLocked"), "A1", MapText("MapNameRemark" + std::to_string(std::max(mapIndex, 1))));
}

void MapOverviewPanel::Awake() {
  if (MapContext* map = map_.Get(this)) map->overview = this;
  languageRefresh_.Set([this] {
    const DataManager& dm = DataManager::Instance();
    for (size_t i = 0; i < mapEntries.size(); ++i)
      if (mapEntries[i])
        if (GameObject* range = mapEntries[i]->FindChild("Range"))
          range->GetComponent<eng::Label>()->text = LevelRangeText(dm, static_cast<int>(i));
  });
}

void MapOverviewPanel::OnDestroy() {
  if (MapContext* map = map_.Peek(); map && map->overview == this) map->overview = nullptr;
}

void MapOverviewPanel::InitUI() {
  if (!entryList) return;
  DataManager& dm = DataManager::Instance();
  UserManager& um = UserManager::Instance();
  constexpr float kCell = 162;
  entryList->GetComponent<eng::RectTransform>()->SetSize({516, kCell * kMapCount});
  mapEntries.clear();
  for (int i = 0; i < kMapCount; ++i) {
    const int n = i + 1;
    eng::Image* e = Sliced(entryList.get(), "MapObj" + std::to_string(n), "Img/ui/panel_item", {506, 150},
                           {0, kCell * kMapCount / 2 - kCell * (static_cast<float>(i) + 0.5f)}, 40);
    eng::Image* pic = AddImage(e->gameObject(), "Pic", "Img/mapChina/" + std::to_string(n), {137, 115}, {-168, 0});
    SetLanguageFont(*Text(e->gameObject(), "Name", "", {250, 40}, 30, {40, 44}),
                    "MapIconUIMapName" + std::to_string(n));
    Text(e->gameObject(), "Range", LevelRangeText(dm, i), {280, 32}, 24, {50, 8}, Color::Hex(0x8A5A30));
    const int s = um.GetMapStar(i);
    auto rewards = MapRewards(dm, n);
    int t[3] = {1, 2, 3};
    for (const MapRewardRow& r : rewards)
      if (r.index >= 1 && r.index <= 3) t[r.index - 1] = r.stars;
    const MapProgress p = MapProgressLine(s, t[0], t[1], t[2]);
    eng::Image* frame = Sliced(e->gameObject(), "Line", "Img/ui/progress_frame", {220, 30}, {20, -36}, 14);
    frame->raycastTarget = false;
    eng::Image* fill = Sliced(frame->gameObject(), "Fill", "Img/ui/progress_fill", {212, 22}, {0, 0}, 10);
    fill->type = eng::Image::Type::Filled;
    fill->fillAmount = p.fill;
    fill->raycastTarget = false;
    AddImage(e->gameObject(), "Star", "Img/icon/star", {40, 40}, {150, -36})->raycastTarget = false;
    Text(e->gameObject(), "StarCount", std::to_string(s), {60, 36}, 28, {196, -36});
    eng::Image* gift = AddImage(e->gameObject(), "Reward",
                                "Img/mapicon/box_" + std::to_string(std::min(p.stage, 2) + 1), {67, 73}, {200, 26});
    eng::Image* dot = AddImage(gift->gameObject(), "RedDot", "Img/icon/red_dot", {28, 28}, {26, 28});
    dot->raycastTarget = false;
    dot->gameObject()->SetActive(false);
    // A map past the one the player has reached is shown greyed under a lock; its tap says what
    // opens it rather than leading to a clouded map.
    const bool locked = i > um.currentMap;
    if (locked) {
      pic->color = Color(0.45f, 0.45f, 0.5f, 1);
      AddImage(pic->gameObject(), "Lock", "Img/icon/lock", {72, 72}, {0, 0})->raycastTarget = false;
    }
    BindButton(pic->gameObject(), [this, i, locked] {
      analytics::Event("ClickGoMap");
      if (locked) {
        ShowNotice(LockedMapText(i));
        return;
      }
      MapContext* map = map_.Get(this);
      MapUI* ui = map ? map->ui : nullptr;
      if (!ui || ui->mapIndex == i) return;
      UI::Instance().ClosePanel();
      ui->GoMap(i);
    });
    BindButton(gift->gameObject(), [n] {
      analytics::Event("clickbtn:ClickMapRewardUIPanel:0");
      OpenMapRewards(n);
    });
    mapEntries.emplace_back(e->gameObject());
  }
  RefreshRewardDots();
  // Start the list at the map being shown.
  if (MapContext* map = map_.Get(this); map && map->ui) {
    const float y = std::max(0.0f, kCell * static_cast<float>(map->ui->mapIndex) - kCell);
    entryList->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, -y});
  }
}

void MapOverviewPanel::RefreshRewardDots() {
  DataManager& dm = DataManager::Instance();
  UserManager& um = UserManager::Instance();
  for (size_t i = 0; i < mapEntries.size(); ++i) {
    if (!mapEntries[i]) continue;
    bool any = false;
    for (int k = 1; k <= 3; ++k) any = any || MapRewardClaimable(dm, um, static_cast<int>(i) + 1, k);
    if (GameObject* d = mapEntries[i]->FindChild("Reward/RedDot")) d->SetActive(any);
  }
}

// ---------------------------------------------------------------- templates

namespace {

void BuildMapList(GameObject* root, MapOverviewPanel* panel) {
  GameObject* bg = MapPanelFrame(root, panel, {600, 1000}, "MapTitle1");
  SetLanguageFont(*Text(bg, "Subtitle", "", {460, 40}, 28, {0, 400}), "SetMapUITitle");
  GameObject* viewport = eng::CreateUiObject("Viewport", bg, {540, 820});
  viewport->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, -60});
  eng::Image* well = viewport->AddComponent<eng::Image>();
  well->SetSprite("Img/ui/panel_inner");
  well->type = eng::Image::Type::Sliced;
  well->border = {40, 40, 40, 40};
  GameObject* content = eng::CreateUiObject("MapObjList", viewport, {516, 162});
  auto* crt = content->GetComponent<eng::RectTransform>();
  crt->SetAnchor({0.5f, 1});
  crt->pivot = {0.5f, 1};
  auto* sv = viewport->AddComponent<eng::ScrollView>();
  sv->content = eng::Ref<eng::RectTransform>(crt);
  sv->horizontal = false;
  sv->vertical = true;
  panel->entryList = eng::Ref<GameObject>(content);
}

void BuildMapReward(GameObject* root, StarRewardPanel* panel) {
  GameObject* bg = MapPanelFrame(root, panel, {600, 640}, "StarRewardsTitle");
  Text(bg, "Stars", "", {500, 44}, 32, {0, 230});
  GameObject* list = eng::CreateUiObject("List", bg, {520, 460});
  list->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, -60});
  panel->list = eng::Ref<GameObject>(list);
}

}  // namespace

void RegisterMapPanels() {
  RegisterPanelTemplate<MapOverviewPanel>(MapOverviewPanel::kTemplatePath, BuildMapList);
  RegisterPanelTemplate<StarRewardPanel>(StarRewardPanel::kTemplatePath, BuildMapReward);
}

}  // namespace hexpop
