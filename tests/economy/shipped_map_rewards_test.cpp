// The map's star rewards and chests in the shipped game: a press grants through the dispatcher,
// which records the grant and pops it up over the map.
#include "app/app_state.h"
#include "app/panel_stack.h"
#include "app/scene_flow.h"
#include "economy/reward_popup.h"
#include "economy_fixture.h"
#include "main/game_wiring.h"
#include "map/map_context.h"
#include "map/map_panels.h"
#include "map/map_scene.h"
#include "platform/ui/ui.h"

using namespace hexpop;
using economy_test::EconomyFixture;

namespace {

class ShippedMapRewards : public EconomyFixture {
 protected:
  ShippedMapRewards() {
    ResetAppState();
    RegisterScenes(*engine);
  }
  ~ShippedMapRewards() override { ResetAppState(); }

  void OpenMap(int passed, int stars) {
    SetKeyInt("DB_iNowPassLevelID", passed);
    for (int level = 1; level <= passed; ++level) {
      SetKeyInt("DB_LevelStar_" + std::to_string(level), stars);
      SetKeyInt("DB_LevelScore_" + std::to_string(level), 1000);
    }
    UserManager::Instance().LoadProgress();
    engine->LoadSceneNow(kMapSceneName);
    Frames(3);
  }
  void Frames(int n) {
    // A button acts after a settle in real time, which is the test's clock.
    for (int i = 0; i < n; ++i) {
      clock.AdvanceSeconds(1.0 / 60);
      engine->Tick(1.0 / 60);
    }
  }
  void Tap(eng::GameObject* obj) {
    const eng::Vec2 at = obj->GetComponent<eng::RectTransform>()->LocalToCanvasPoint({0, 0});
    engine->input().QueuePointerDown(at);
    Frames(1);
    engine->input().QueuePointerUp(at);
    Frames(2);
  }
  static int Popups() {
    eng::GameObject* canvas = UI::Instance().canvasObject();
    int n = 0;
    for (int i = 0; canvas && i < canvas->childCount(); ++i) n += canvas->GetChild(i)->name == kRewardPopupName;
    return n;
  }
};

TEST_F(ShippedMapRewards, AClaimedStarRewardGoesThroughTheDispatcher) {
  OpenMap(4, 3);  // 12 stars on map 1: its first reward (10 stars) is claimable
  OpenMapRewards(1);
  Frames(90);  // the panel has slid in and the press lock is open
  auto* panel = dynamic_cast<StarRewardPanel*>(UI::Instance().LivePanel(UIPanelType::StarRewards));
  ASSERT_TRUE(panel && panel->list);
  eng::GameObject* claim = panel->list->FindChild("Reward1/ClaimBtn");
  ASSERT_TRUE(claim);
  const int coins = GetKeyInt("DB_GB", 0);
  Tap(claim);
  Frames(20);
  EXPECT_EQ(GetKeyInt("DB_MapReward1_1"), 1);
  EXPECT_EQ(GetKeyInt("DB_GB"), coins + 100);
  EXPECT_TRUE(Logged("analytics: RewardAll:2100:MapStarReward:Reward_1"));
  EXPECT_EQ(Popups(), 1);
  Frames(120);
  EXPECT_EQ(Popups(), 0) << "the pop-up removes itself";
}

TEST_F(ShippedMapRewards, AnOpenedChestGoesThroughTheDispatcher) {
  OpenMap(7, 1);
  const int coins = GetKeyInt("DB_GB", 0);
  ASSERT_TRUE(OpenLevelReward(7, MapContext::Now()));
  EXPECT_EQ(GetKeyInt("DB_GB"), coins + 300);
  EXPECT_TRUE(Logged("analytics: RewardAll:2300:LevelReward:7"));
  EXPECT_EQ(Popups(), 1);
}

}  // namespace
