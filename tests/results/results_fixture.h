#pragma once
// The game scene with the play screen and the result screens on a real store in a temporary
// folder, stepped headless; buttons are pressed through the engine's pointer, so the panel
// stack, the press lock and the event system all take part.
#include <gtest/gtest.h>

#include <string>

#include "app/app_state.h"
#include "app/button_press.h"
#include "app/dialog_manager.h"
#include "app/notice_panel.h"
#include "app/panel_stack.h"
#include "app/scene_flow.h"
#include "data/data_manager.h"
#include "data/lives.h"
#include "main/game_wiring.h"
#include "play/play_fixture.h"
#include "results/challenge_dialogs.h"
#include "results/game_context.h"
#include "results/result_flow.h"

namespace hexpop::test {

// The game scene's context connected as the shipped game connects it.
class ResultScene : public PlayScene {
 protected:
  ShotContext& MakeContext(eng::GameObject* sceneRoot) override {
    auto* c = sceneRoot->AddComponent<GameContext>();
    ConnectGameScene(*c);
    game = c;
    play = c;
    return *c;
  }
  void SetUp() override {
    ResetAppState();
    PlayScene::SetUp();
    RegisterAppScenes(engine);
    SceneManager::Instance().RegisterKnownScenes();
    RegisterPanelTemplates();
    RegisterResultPanels();
    RegisterChallengeDialogs();
    // The fixture's level is 20: a three-star win would ask for a rating first. The tests of the
    // rating prompt ask for it again.
    DialogManager::Instance().ratingPromptShown = true;
    UI::Instance().LoadPanelTable();
    DataManager::Instance().LoadAllTables();
  }
  void TearDown() override {
    PlayScene::TearDown();
    ResetAppState();
  }

  // The level with the play screen and the result screens, after its ready banner.
  void StartResults(int shots, int elves = 2) {
    PlayLevel(shots, elves);
    Start();
    BuildResultFlows(root, *game);
    Frames(2);
  }
  // The panel of that type while it is open, or null.
  template <class T>
  static T* Live(UIPanelType type) {
    return dynamic_cast<T*>(UI::Instance().LivePanel(type));
  }
  void Seconds(double s) { Frames(static_cast<int>(s / 0.02 + 0.5)); }
  UIPanelType Top() const { return UI::Instance().GetTopPanelType(); }
  bool WaitTop(UIPanelType t, int frames = 400) {
    for (int i = 0; i < frames && Top() != t; ++i) Frames(1);
    return Top() == t;
  }
  // Fires every shot and waits for the offer.
  void RunOutOfShots() {
    while (lm.shotsLeft > 0) Shoot();
    SettleBoard();
    ASSERT_TRUE(WaitTop(UIPanelType::MoreShots));
    Seconds(0.4);  // slid in
  }
  eng::GameObject* Panel(const char* name) { return eng::GameObject::Find(name); }
  eng::GameObject* Child(const char* panel, const std::string& path) {
    eng::GameObject* p = Panel(panel);
    return p ? p->FindChild(path) : nullptr;
  }
  static eng::Vec2 Centre(eng::GameObject* o) {
    return o->GetComponent<eng::RectTransform>()->LocalToCanvasPoint({0, 0});
  }
  // A press on a button and the time its action waits for.
  void Click(eng::GameObject* o) {
    ASSERT_NE(o, nullptr);
    Tap(Centre(o));
    Seconds(0.25);
  }
  void PassLock() { Seconds(0.6); }
  std::string FindLabelText(const char* panel, const std::string& path) {
    eng::GameObject* o = Child(panel, path);
    auto* l = o ? o->GetComponent<eng::Label>() : nullptr;
    return l ? l->text : std::string("<no label>");
  }
  // A level document under another id (the booster tip's levels).
  void PlayLevelAs(int id, int shots = 20, int elves = 2) {
    nlohmann::json bubbles = Rows(0, 2);
    for (int i = 0; i < elves; ++i) bubbles.push_back(Entry("AJ", 3, i * 2));
    nlohmann::json d = ValidLevel();
    d["BallNumber"] = shots;
    d["bubble"] = bubbles;
    d["LevelType"] = {{"Type", 1}, {"Number", elves}};
    dir.Write("Data/level/Level_" + std::to_string(id) + ".json", d.dump());
    engine.resources().ClearCache();
    lm.selectedLevel = id;
  }

  GameContext* game = nullptr;
};

}  // namespace hexpop::test
