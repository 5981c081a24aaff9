// The game scene builds the chosen level's board under a camera that shows the board's width,
// runs the parts other subsystems add, and shows the error of a level that won't load.
#include <gtest/gtest.h>

#include "board/board.h"
#include "board/bubble.h"
#include "board/bubble_kinds.h"
#include "board/bubble_look.h"
#include "board/game_scene.h"
#include "board/level_manager.h"
#include "board_test_util.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/resources.h"
#include "platform/skeleton.h"
#include "platform/sprite.h"
#include "platform/ui/ui.h"

using namespace hexpop;

namespace {

// The context of a layer above the board's, which the plain scene does not make.
class OtherContext : public BoardContext {};

class GameScene : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.resources().SetRoots({dir.path(), HEXPOP_SOURCE_ASSETS, HEXPOP_BUILD_ASSETS});
    eng::ParticleEffects::Forget();
    eng::SkeletonAnimation::ClearCache();
    BubbleKinds::SetShared(nullptr);
    lm.Reset();
    RegisterGameScene(engine);
  }
  void TearDown() override {
    SetGameSceneLevel(0);
    lm.Reset();
  }
  void Load(int level) {
    SetGameSceneLevel(level);
    engine.LoadSceneNow(kGameScene);
    for (int i = 0; i < 3; ++i) engine.Tick(1.0 / 60);
  }
  eng::GameObject* Balls() const { return eng::GameObject::Find("-Ball"); }

  eng::Engine engine;
  test::ScratchDir dir;
  LevelManager& lm = LevelManager::Get();
};

TEST_F(GameScene, LevelOneShowsItsBoardAcrossTheView) {
  std::vector<std::string> ran;
  GameSceneRecipe recipe;
  recipe.parts.push_back({"first", [&](eng::GameObject* root, BoardContext& ctx) {
                            EXPECT_EQ(root->name, "GameScene");
                            EXPECT_EQ(&ctx, GameSceneContext());
                            EXPECT_TRUE(ctx.board) << "parts run after the board";
                            ran.push_back("first");
                          }});
  recipe.parts.push_back({"broken", [](eng::GameObject*, BoardContext&) { throw std::runtime_error("no art"); }});
  // A part for a layer whose context this scene lacks is refused by name.
  recipe.Add<OtherContext>("other", [&](eng::GameObject*, OtherContext&) { ran.push_back("other"); });
  recipe.parts.push_back({"second", [&](eng::GameObject*, BoardContext&) { ran.push_back("second"); }});
  RegisterGameScene(engine, std::move(recipe));
  eng::Log::ResetCounts();
  Load(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"})) << "a failing part is skipped";
  EXPECT_EQ(eng::Log::Count(eng::LogLevel::Error), 2) << "only the two failing parts' lines";

  eng::Camera* cam = engine.mainCamera();
  ASSERT_TRUE(cam);
  EXPECT_NEAR(cam->halfWidth() * 2, kGameViewWidth, 1e-4);
  EXPECT_NEAR(cam->gameObject()->position().y, kCameraRestY, 1e-6);
  EXPECT_TRUE(cam->gameObject()->FindChild(game_scene::kBackground));

  ASSERT_TRUE(Balls());
  ASSERT_EQ(Balls()->childCount(), static_cast<int>(lm.bubbles.size()));
  for (eng::GameObject* ball : Balls()->children()) {
    auto* b = ball->GetComponent<Bubble>();
    ASSERT_TRUE(b && b->render);
    EXPECT_EQ(b->render->GetComponent<eng::SpriteRenderer>()->picture(),
              BubblePicture(BubbleKinds::Shared().Img(b->entry.key)));
    EXPECT_EQ(b->creature && b->creature->kind() == Creature::SmallElf,
              BubbleKinds::Shared().CreatureOf(b->entry.key) == Creature::SmallElf);
  }
  EXPECT_FALSE(eng::GameObject::Find(game_scene::kErrorLabel));
}

TEST_F(GameScene, BossLevelShowsTheBossVariant) {
  Load(80000);
  EXPECT_EQ(lm.loadedLevelId, 80001) << "the first visit plays the first variant";
  ASSERT_TRUE(GameSceneContext() && GameSceneContext()->board);
  const Board* board = GameSceneContext()->board;
  ASSERT_TRUE(board->bossCreature);
  int bosses = 0;
  for (eng::GameObject* ball : Balls()->children()) {
    auto* b = ball->GetComponent<Bubble>();
    if (b->entry.key != keys::kBoss || b->hidden()) continue;
    ++bosses;
    ASSERT_TRUE(b->creature && b->creature->kind() == Creature::Boss);
    EXPECT_EQ(b->creature->skeleton(), board->bossCreature.get());
    auto* sk = b->creature->skeleton()->GetComponent<eng::SkeletonAnimation>();
    EXPECT_EQ(sk->CurrentName(), "idle");
    EXPECT_TRUE(sk->IsLooping()) << "the boss idles for ever on its level";
  }
  EXPECT_EQ(bosses, 1);
}

TEST_F(GameScene, BrokenDocumentShowsItsErrorInsteadOfABoard) {
  nlohmann::json d = test::ValidLevel();
  d["bubble"][1]["y"] = "11";  // column 11 of an even row
  dir.Write("Data/level/Level_5.json", d.dump());
  bool partRan = false;
  GameSceneRecipe recipe;
  recipe.parts.push_back({"launcher", [&](eng::GameObject*, BoardContext&) { partRan = true; }});
  RegisterGameScene(engine, std::move(recipe));
  Load(5);
  eng::GameObject* label = eng::GameObject::Find(game_scene::kErrorLabel);
  ASSERT_TRUE(label);
  const std::string text = label->GetComponent<eng::Label>()->text;
  EXPECT_NE(text.find("Data/level/Level_5"), std::string::npos) << text;
  EXPECT_NE(text.find("\"bubble\"[1]"), std::string::npos) << text;
  EXPECT_EQ(Balls()->childCount(), 0);
  EXPECT_FALSE(partRan);
  EXPECT_TRUE(engine.mainCamera()) << "the error still has a camera and a background";
}

TEST_F(GameScene, GalleryIsFramedWhole) {
  Load(kGalleryLevel);
  eng::Camera* cam = engine.mainCamera();
  const float top = cam->gameObject()->position().y + cam->orthographicSize;
  const float bottom = cam->gameObject()->position().y - cam->orthographicSize;
  for (const char* container : {"-Ball", "-BallFly"})
    for (eng::GameObject* b : eng::GameObject::Find(container)->children()) {
      EXPECT_LE(b->position().y + 0.32f, top) << b->GetComponent<Bubble>()->entry.key;
      EXPECT_GE(b->position().y - 0.32f, bottom) << b->GetComponent<Bubble>()->entry.key;
    }
  EXPECT_TRUE(engine.HasScene(kGameSceneAlias));
}

}  // namespace
