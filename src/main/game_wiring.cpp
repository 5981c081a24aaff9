#include "main/game_wiring.h"

#include <functional>
#include <string>

#include "app/button_press.h"
#include "app/edition.h"
#include "app/gallery_scene.h"
#include "app/host_bridge.h"
#include "app/level_load_error.h"
#include "app/panel_stack.h"
#include "app/scene_flow.h"
#include "data/data_manager.h"
#include "data/user_manager.h"
#include "economy/booster_inventory.h"
#include "economy/booster_shop.h"
#include "economy/purchase_grant.h"
#include "economy/reward_dispatcher.h"
#include "locale_audio/texts.h"
#include "map/map_scene.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "play/booster_column.h"
#include "play/play_screen.h"
#include "play/play_wiring.h"
#include "results/game_context.h"
#include "results/result_flow.h"
#include "shot/buckets.h"
#include "shot/fly_line.h"
#include "shot/resolution.h"
#include "shot/shot_scene.h"
#include "shot/shot_wiring.h"
#include "tutorial/tutorial_scene.h"

namespace hexpop {

namespace {

// This edition has no booster tip after the first wins of levels 13, 17 and 27.
constexpr bool kBoosterTipEdition = false;

// One entry of the list: the seam, the feature it stands in for, and how it stands in when
// doing nothing and answering the result type's default (false, 0, "") is not how play goes on
// without the feature.
struct LeftOut {
  OffSeam off;
  std::function<void(GameContext& ctx, const std::string& why)> standIn;
};

// The seams of a game scene that stand in for a left-out feature.
const std::vector<LeftOut>& LeftOutSeams() {
  using F = Feature;
  static const std::vector<LeftOut> list = {
      // Without the tip the win goes on at once.
      {{"play.boosterTip", F::BoosterTip},
       [](GameContext& c, const std::string& why) {
         c.playSeams.boosterTip.Off(why, [](int, const std::function<void()>& then) {
           if (then) then();
         });
       }},
  };
  return list;
}

// The seam of a context by its full name ("set.name"), or null.
eng::SeamBase* FindSeam(GameContext& ctx, std::string_view fullName) {
  const size_t dot = fullName.find('.');
  if (dot == std::string_view::npos) return nullptr;
  for (eng::SeamSet* set : ctx.SeamSets())
    if (fullName.substr(0, dot) == set->name()) return set->Find(fullName.substr(dot + 1));
  return nullptr;
}

GameContext* MakeGameContext(eng::GameObject* root) {
  // Opened straight from the command line the start-up hasn't read the texts yet.
  if (!DataManager::Instance().loaded()) DataManager::Instance().LoadAllTables();
  auto* ctx = root->AddComponent<GameContext>();
  ConnectGameScene(*ctx);
  return ctx;
}

}  // namespace

const std::vector<OffSeam>& OffSeams() {
  static const std::vector<OffSeam> list = [] {
    std::vector<OffSeam> v;
    for (const LeftOut& l : LeftOutSeams()) v.push_back(l.off);
    v.push_back({"profile.resultImproved", Feature::Leaderboards});
    return v;
  }();
  return list;
}

void ConnectGameScene(GameContext& ctx) {
  ConnectToShotLayer(ctx);
  ConnectToPlayScreen(ctx);
  ConnectToResults(ctx, kBoosterTipEdition);
  ctx.boardSeams.levelLoadFailed = [](eng::GameObject* root, int level, const std::string& error) {
    ShowLevelLoadError(root, level, error);
  };
  ctx.playSeams.text = [](std::string_view key) { return LocalisedText(key); };
  ctx.playSeams.followLanguage = [](eng::Label& label, std::string_view key, bool styled) {
    SetLanguageFont(label, key, {}, styled);
  };
  for (const LeftOut& l : LeftOutSeams()) {
    if (kBoosterTipEdition && l.off.feature == Feature::BoosterTip) continue;
    const std::string why = InfoOf(l.off.feature).name;
    if (l.standIn)
      l.standIn(ctx, why);
    else if (eng::SeamBase* seam = FindSeam(ctx, l.off.seam))
      seam->OffToNothing(why);
    else
      eng::Log::Error(std::string("wiring: the list names a seam the game scene lacks: ") + l.off.seam);
  }

  // Answered by the application frame: the panel stack and the shared press lock.
  ctx.shotSeams.panelOpen = [] {
    // The small tutorial hint is the one panel under which play goes on.
    return UI::Exists() && UI::Instance().TopPanel() && UI::Instance().GetTopPanelType() != UIPanelType::GuideMinPanel;
  };
  ctx.shotSeams.paused = [] { return UI::Exists() && UI::Instance().LivePanel(UIPanelType::PauseDialog); };
  ctx.playSeams.acceptPress = [] { return ButtonPress::TryPress(nullptr); };
  // The +5 button and the continue offer share the seam; the offer being up tells them apart.
  ctx.playSeams.rewardedVideo = [&ctx](std::function<void(bool)> done) {
    const VideoUse use = ctx.playSeams.offerOpen() ? VideoUse::ContinueOffer : VideoUse::InGameButton;
    HostBridge::Instance().adverts.ShowRewardedVideo(use, std::move(done));
  };
  // Answered by the economy: the player's booster stock.
  ctx.playSeams.useBooster = [](int kind) { return BoosterInventory::Use(kind); };
  // The offer of a charge for a bucket that carries a booster and is not charged yet.
  auto buyBucket = [&ctx](int bucket) {
    eng::Ref<Bucket> b(BucketAt(ctx, bucket));
    OpenBucketPurchase(bucket, {[b] { return b && b->hasBooster && !b->charged(); },
                                [b] {
                                  if (b) b->FillCharge();
                                }});
  };
  ctx.shotSeams.openBucketPurchase = buyBucket;
  ctx.playSeams.buyBucket = buyBucket;
  ctx.playSeams.boosterCount = [](int kind) {
    return BoosterInventory::Count(kind) + BoosterInventory::TimedCount(kind);
  };
  // A booster button with none left opens the purchase on the spot; the button shows the new
  // count once it is bought.
  ctx.playSeams.openBoosterPurchase = [&ctx](int kind) {
    eng::Ref<GameContext> scene(&ctx);
    OpenBoosterPurchase(kind, [scene] {
      if (scene && scene->boosterColumn) scene->boosterColumn->RefreshCounts();
    });
  };
  // Last: the lessons listen after the play screen to the shots, swaps and bucket taps.
  ConnectTutorial(ctx);
}

void ConnectRunSeams() {
  UserManager::Instance().seams.resultImproved.Off(InfoOf(Feature::Leaderboards).name, nullptr);
  PurchaseSeams& purchase = HostBridge::Instance().seams;
  // A paid product's goods are written inside the ledger's transaction; the pop-ups follow once
  // that has reached the disk.
  purchase.grant = [](const std::string& product) { return GrantPurchase(product); };
  purchase.showGoods = [](const std::string& product) { ShowPurchaseGoods(product); };
  // Video rewards go through the one dispatcher, with its sound, pop-up and record.
  purchase.grantReward = [](int id, int count, const std::string& source1, const std::string& source2) {
    GrantReward(id, count, nullptr, true, source1, source2);
  };
  for (const OffSeam& o : OffSeams())
    if (!(kBoosterTipEdition && o.feature == Feature::BoosterTip)) MarkLeftOut(o.feature);
}

GameSceneRecipe ShippedGameScene() {
  GameSceneRecipe recipe;
  recipe.makeContext = [](eng::GameObject* root) -> BoardContext* { return MakeGameContext(root); };
  recipe.Add<ShotContext>("launcher", [](eng::GameObject* root, ShotContext& ctx) { AddShotAndLauncher(root, ctx); });
  recipe.Add<ShotContext>("resolution", [](eng::GameObject*, ShotContext& ctx) {
    InstallResolution(ctx);
    BuildBuckets(ctx);
    BuildFlyBottomLine(ctx);
  });
  recipe.Add<PlayContext>("hud", [](eng::GameObject* root, PlayContext& ctx) { BuildPlayScreen(root, ctx); });
  recipe.Add<GameContext>("results", [](eng::GameObject* root, GameContext& ctx) { BuildResultFlows(root, ctx); });
  recipe.Add<PlayContext>("tutorial", [](eng::GameObject* root, PlayContext& ctx) { BuildTutorial(root, ctx); });
  return recipe;
}

void RegisterScenes(eng::Engine& engine) {
  RegisterGalleryScene(engine);
  RegisterGameScene(engine, ShippedGameScene());
  RegisterResultFlows(engine);
  RegisterGuidePanels();
  RegisterAppScenes(engine);
  RegisterMapScene(engine);
  ConnectRunSeams();
  HostBridge::Instance().Attach(engine);
}

}  // namespace hexpop
