// Scenes that open a level and go straight to one of its result screens, for looking at them
// ("hexpop --screenshot F --frames N --scene results-win", results-lose, results-boss); the flows themselves are the
// game's.
#include "board/game_scene.h"
#include "board/level_manager.h"
#include "data/data_manager.h"
#include "platform/engine.h"
#include "play/boss_health_bar.h"
#include "play/objective_tracker.h"
#include "play/shots_counter.h"
#include "play/top_bar.h"
#include "results/game_context.h"
#include "results/result_flow.h"

namespace hexpop {
namespace {

enum class Preview { Win, Lose, Boss };

class ResultPreview : public eng::Component {
 public:
  explicit ResultPreview(Preview kind) : kind_(kind) {}
  void Update() override {
    GameContext* ctx = GameContext::Now();
    if (!ctx || !ctx->tracker || !ctx->gameStarted || !ctx->topBar || !ctx->shotsCounter) return;
    LevelManager& lm = LevelManager::Get();
    if (kind_ == Preview::Boss) {
      // The boss beaten at once: the win runs on to the reward as after a real last hit.
      if (!ctx->bossHealthBar) return;
      ctx->bossHealthBar->Hurt(ctx->bossHealthBar->health);
    } else if (kind_ == Preview::Win) {
      lm.starsEarned = 3;
      ctx->topBar->AddScore(lm.threeStarScore + 120);
      ctx->levelWon = true;
      if (ctx->presentation) ctx->presentation->BeginPresentation();
    } else {
      lm.starsEarned = 1;
      ctx->topBar->AddScore(lm.oneStarScore + 40);
      lm.shotsLeft = 0;
      ctx->shotsCounter->Refresh();
      UI::Instance().OpenPanel(UIPanelType::Lose);
    }
    eng::Destroy(gameObject());
  }

 private:
  Preview kind_;
};

void BuildPreview(Preview kind) {
  // The title screen loads the texts in the game; straight into a scene they load here.
  if (DataManager::Instance().textTable.rows().empty()) DataManager::Instance().LoadAllTables();
  eng::GameObject* o = eng::GameObject::Create("ResultPreview");
  eng::DontDestroyOnLoad(o);
  o->AddComponent<ResultPreview>(kind);
  if (GameSceneLevel() == 0) SetGameSceneLevel(kind == Preview::Boss ? LevelManager::kBossBase + 1 : 1);
  eng::Engine::Get().LoadScene(kGameScene);
}

}  // namespace

void RegisterResultPreviews(eng::Engine& engine) {
  engine.RegisterScene("results-win", [](eng::Scene&) { BuildPreview(Preview::Win); });
  engine.RegisterScene("results-lose", [](eng::Scene&) { BuildPreview(Preview::Lose); });
  engine.RegisterScene("results-boss", [](eng::Scene&) { BuildPreview(Preview::Boss); });
}

}  // namespace hexpop
