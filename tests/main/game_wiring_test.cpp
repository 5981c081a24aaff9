// The shipped wiring: a game scene built through the same registration the executable uses has
// every seam connected, and the only stand-ins are the listed ones, each under the feature it
// stands in for.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "app/edition.h"
#include "app/host_bridge.h"
#include "app/panel_stack.h"
#include "board/game_scene.h"
#include "board/level_goal.h"
#include "board/level_manager.h"
#include "data/data_manager.h"
#include "data/user_manager.h"
#include "locale_audio/texts.h"
#include "main/game_wiring.h"
#include "platform/engine.h"
#include "platform/host.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "platform/seam.h"
#include "platform/ui/ui.h"
#include "play/objective_tracker.h"
#include "play/top_bar.h"
#include "results/game_context.h"

using namespace hexpop;

namespace {

// Full names of the seams of these sets: unconnected ones, and the stand-ins with their reason.
struct SeamReport {
  std::vector<std::string> unconnected;
  std::map<std::string, std::string> off;
};
SeamReport Report(const std::vector<eng::SeamSet*>& sets) {
  SeamReport r;
  for (const eng::SeamSet* set : sets)
    for (const eng::SeamBase* seam : set->seams()) {
      if (!seam->connected()) r.unconnected.push_back(seam->FullName());
      if (seam->off()) r.off[seam->FullName()] = seam->offReason();
    }
  return r;
}

struct LevelCase {
  int level;
  const char* what;
};

TEST(GameWiring, EverySeamOfAGameSceneIsConnectedAndOnlyTheListedOnesStandIn) {
  std::map<std::string, std::string> listed;
  for (const OffSeam& o : OffSeams()) {
    EXPECT_TRUE(listed.emplace(o.seam, InfoOf(o.feature).name).second) << o.seam << " is listed twice";
  }
  const LevelCase levels[] = {{1, "the first level"},
                              {36, "a fly level"},
                              {80000, "a boss level"},
                              {10001, "a challenge stage"},
                              {9999, "the gallery sheet"}};
  for (const LevelCase& c : levels) {
    SCOPED_TRACE(c.what);
    eng::Engine engine;
    engine.SetPrefs(std::make_unique<eng::MemoryPrefs>());
    RegisterScenes(engine);
    SetGameSceneLevel(c.level);
    engine.LoadSceneNow(kGameScene);
    for (int i = 0; i < 3; ++i) engine.Tick(1.0 / 60);
    auto* ctx = dynamic_cast<GameContext*>(GameSceneContext());
    ASSERT_NE(ctx, nullptr) << "the shipped game scene has the whole game's context";
    ASSERT_NE(ctx->board, nullptr);

    std::vector<eng::SeamSet*> sets = ctx->SeamSets();
    sets.push_back(&UserManager::Instance().seams);
    sets.push_back(&HostBridge::Instance().seams);
    const SeamReport r = Report(sets);
    EXPECT_EQ(r.unconnected, std::vector<std::string>{}) << "every seam is connected";
    for (const auto& [seam, reason] : r.off) {
      const auto it = listed.find(seam);
      if (it == listed.end()) {
        ADD_FAILURE() << seam << " stands in for \"" << reason << "\" but is not on the list";
        continue;
      }
      EXPECT_EQ(reason, it->second) << seam;
    }
    for (const auto& [seam, feature] : listed)
      EXPECT_TRUE(r.off.count(seam)) << seam << " is listed as standing in for " << feature << ", but is wired";
    SetGameSceneLevel(0);
  }
}

// Every left-out feature, whether a later version brings it or the edition leaves it out on
// purpose, has a notice of its own in the text table.
TEST(GameWiring, EveryLeftOutFeatureHasItsOwnNotice) {
  eng::Engine engine;
  engine.SetPrefs(std::make_unique<eng::MemoryPrefs>());
  engine.resources().SetRoots({HEXPOP_SOURCE_ASSETS});
  DataManager::ResetForTests();
  ASSERT_TRUE(DataManager::Instance().LoadAllTables());
  std::set<std::string> names, texts;
  for (const FeatureInfo& f : Features()) {
    EXPECT_TRUE(names.insert(f.name).second) << f.name;
    const std::string* own = DataManager::Instance().textTable.TryGet(f.textId, "English");
    ASSERT_TRUE(own) << f.textId << " is not in the text table";
    EXPECT_EQ(NotInThisVersionText(f.feature), *own) << f.name;
    EXPECT_TRUE(texts.insert(*own).second) << f.name << " shares its text";
  }
  DataManager::ResetForTests();
}

// The shipped game scene tells the phone's host of the level it starts and of the loss the lose
// dialog shows, each with the level as its one parameter.
TEST(GameWiring, TheHostHearsOfTheLevelStartAndOfTheLoss) {
  eng::Engine engine;
  engine.SetPrefs(std::make_unique<eng::MemoryPrefs>());
  auto owned = std::make_unique<eng::ScriptedHost>();
  eng::ScriptedHost* host = owned.get();
  engine.SetHost(std::move(owned));
  RegisterScenes(engine);
  SetGameSceneLevel(7);
  engine.LoadSceneNow(kGameScene);
  for (int i = 0; i < 3; ++i) engine.Tick(1.0 / 60);
  auto events = [&] {
    std::vector<eng::HostArgs> out;
    for (const auto& c : host->calls())
      if (c.name == "logEvent") out.push_back(c.args);
    return out;
  };
  EXPECT_EQ(events(), (std::vector<eng::HostArgs>{{"startLevel", R"({"level":"7"})"}}));

  host->ClearCalls();
  UI::Instance().OpenPanel(UIPanelType::Lose);
  for (int i = 0; i < 3; ++i) engine.Tick(1.0 / 60);
  EXPECT_EQ(events(), (std::vector<eng::HostArgs>{{"failLevel", R"({"level":"7"})"}}));
  SetGameSceneLevel(0);
}

}  // namespace

// What the play screen and the pre-play panel say a level asks for, per kind of level, as the
// shipped scene builds it: caption, number, objective icon and count, and the goal's words.
TEST(GameWiring, TheLabelsAndTheGoalFollowTheKindOfLevel) {
  struct Case {
    const char* what;
    int level;
    const char *caption, *number, *icon, *count, *goal;
  };
  const Case cases[] = {
      {"a map level", 1, "Level", "1", "Img/gameui/game_icon_elf_1", "0/2",
       "Free 2 trapped elves before the shots run out"},
      {"a big-elf level", 150, "Level", "150", "Img/gameui/game_icon_elf_2", "0/4",
       "Free 4 big elves before the shots run out"},
      {"the first fly level", 36, "Level", "36", "Img/gameui/game_icon_elf_3", "0/1",
       "Help the flying elf reach the exit before the shots run out"},
      {"the first boss", 80001, "BOSS", "", "Img/gameui/game_icon_elf_4", "10/10",
       "Beat the pest boss before the shots run out"},
      {"a challenge's first stage", 10001, "Stage", "1/4", "Img/gameui/game_icon_elf_1", "0/3",
       "Free 3 trapped elves before the shots run out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::Engine engine;
    engine.SetPrefs(std::make_unique<eng::MemoryPrefs>());
    RegisterScenes(engine);
    LevelManager::Get().Reset();
    SetGameSceneLevel(c.level);
    engine.LoadSceneNow(kGameScene);
    for (int i = 0; i < 3; ++i) engine.Tick(1.0 / 60);
    auto* ctx = dynamic_cast<GameContext*>(GameSceneContext());
    ASSERT_NE(ctx, nullptr);
    ASSERT_TRUE(ctx->topBar && ctx->tracker);
    EXPECT_EQ(ctx->topBar->levelCaptionLabel->text, c.caption);
    EXPECT_EQ(ctx->topBar->levelNumberLabel->text, c.number);
    const bool fly = LevelManager::Get().flyLevel;
    const eng::GameObject* shown = fly ? ctx->topBar->flyObjectiveIcon.get() : ctx->tracker->objectiveIcon.get();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_EQ(shown->GetComponent<eng::Image>()->sprite, c.icon);
    EXPECT_EQ(ctx->tracker->objectiveCountLabel->text, c.count);
    const std::optional<LevelGoal> goal = ReadLevelGoal(c.level);
    ASSERT_TRUE(goal);
    EXPECT_EQ(LocalisedText(GoalTextId(*goal), std::to_string(goal->count)), c.goal);
    SetGameSceneLevel(0);
  }
}
