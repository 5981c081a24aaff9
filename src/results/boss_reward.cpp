/*
 * Draws a beaten boss's prizes from the reward table, grants them once per level attempt and shows
 * them. OpenBossResult runs the chain: DrawBossPrizes rolls the rows, GrantBossReward books the
 * result or swaps in what was granted before, and the dialog receives the final list. The granted
 * prizes are also kept in the store as text, which is how a repeated call can show the earlier
 * ones. Leaving the dialog changes to the map scene.
 */
#include "results/boss_reward.h"

#include <string>

#include "app/button_press.h"
#include "app/scene_flow.h"
#include "app/ui_build.h"
#include "board/level_manager.h"
#include "data/data_manager.h"
#include "data/store.h"
#include "economy/reward_dispatcher.h"
#include "locale_audio/texts.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/table.h"
#include "platform/tween.h"
#include "play/objective_tracker.h"
#include "results/result_ui.h"

namespace hexpop {

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using namespace results;

namespace {

constexpr int kOptionsPerRow = 4;
constexpr int kGardenHealthPerBoss = 50;

// Keeps empty pieces and returns at least one: "a||b" split at '|' gives "a", "" and "b", and an
// empty string gives one empty piece.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t at = s.find(sep, start);
    out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return out;
    start = at + 1;
  }
}

// The whole text has to be a number: "12x" stops after 2 of 3 characters and is refused. Text
// without digits or beyond int makes stoi throw, which also ends as nullopt.
std::optional<int> Whole(const std::string& s) {
  if (s.empty()) return std::nullopt;
  size_t used = 0;
  try {
    const int v = std::stoi(s, &used);
    if (used != s.size()) return std::nullopt;
    return v;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

// The rows are independent, so a draw can win from none to five prizes; a bad row is skipped and
// the others still count.
std::vector<BossPrize> DrawBossPrizes(const eng::TextTable& table, eng::Random& random) {
  std::vector<BossPrize> won;
  for (int row = 1; row <= 5; ++row) {
    const std::string key = std::to_string(row);
    const std::string where = "hua6: row \"" + key + "\": ";
    const std::optional<int> chance = table.TryGetInt(key, "inumber");
    const std::string* options = table.TryGet(key, "sReward");
    if (!chance || !options) {
      eng::Log::Error(where + (chance ? "no \"sReward\"" : "no whole number in \"inumber\"") +
                      "; the row wins nothing");
      continue;
    }
    // The upper bound of Range is exclusive, so the roll is 1..100. With "inumber" 30 the rolls
    // 31..100 win, a 70 in 100 chance; 100 never wins and 0 always does.
    if (random.Range(1, 101) <= *chance) continue;
    const std::vector<std::string> all = Split(*options, 'F');
    // Checked before the pick below, which indexes up to 3. Options after the fourth are never
    // drawn.
    if (all.size() < kOptionsPerRow) {
      eng::Log::Error(where + "\"sReward\" has " + std::to_string(all.size()) + " options, needs " +
                      std::to_string(kOptionsPerRow) + "; the row wins nothing");
      continue;
    }
    const std::string& option = all[static_cast<size_t>(random.Range(0, kOptionsPerRow))];
    const std::vector<std::string> parts = Split(option, '|');
    // Anything but two parts leaves both values empty, so the test below refuses it. Just the
    // drawn option is checked; a bad one beside it goes unnoticed until it is picked.
    const std::optional<int> id = parts.size() == 2 ? Whole(parts[0]) : std::nullopt;
    const std::optional<int> count = parts.size() == 2 ? Whole(parts[1]) : std::nullopt;
    if (!id || !count || *id < kFirstRewardId || *id > kLastRewardId || *count <= 0) {
      eng::Log::Error(where + "\"sReward\" option \"" + option + "\" is not a reward id|count; the row wins nothing");
      continue;
    }
    won.push_back({*id, *count});
  }
  return won;
}

namespace {

// Prizes {3, 15} and {11, 1} become "3|15F11|1"; no prizes become an empty string.
std::string PrizesText(const std::vector<BossPrize>& prizes) {
  std::string s;
  for (const BossPrize& p : prizes)
    s += (s.empty() ? "" : "F") + std::to_string(p.rewardId) + "|" + std::to_string(p.count);
  return s;
}

std::vector<BossPrize> PrizesFromText(const std::string& text) {
  std::vector<BossPrize> out;
  // Split would return one empty piece here, which would be logged as a bad option although a draw
  // that won nothing is normal.
  if (text.empty()) return out;
  for (const std::string& option : Split(text, 'F')) {
    const std::vector<std::string> parts = Split(option, '|');
    const std::optional<int> id = parts.size() == 2 ? Whole(parts[0]) : std::nullopt;
    const std::optional<int> count = parts.size() == 2 ? Whole(parts[1]) : std::nullopt;
    // Checks the form only, not the id's range or the count's sign as the draw does.
    if (!id || !count) {
      eng::Log::Error(std::string(kBossRewardPrizesKey) + ": \"" + option + "\" is not a reward id|count; not shown");
      continue;
    }
    out.push_back({*id, *count});
  }
  return out;
}

}  // namespace

bool GrantBossReward(std::vector<BossPrize>& prizes) {
  // The attempt number is what GrantOnce compares, so a new attempt at the same boss can be
  // rewarded again.
  const int attempt = GetKeyInt(kLevelAttemptKey, 0);
  const bool granted = GrantOnce(
      kBossRewardGrantedKey,
      [&] {
        RawStore& raw = RawStore::Instance();
        const int health = raw.GetInt("iinitjiankang", 0) + kGardenHealthPerBoss;
        // Health 40 becomes 90, and 70 would be 120 and becomes 100.
        raw.SetInt("iinitjiankang", health > 99 ? 100 : health);
        SetKeyInt("DB_NowHuangChong", 0);
        for (const BossPrize& p : prizes) GrantReward(p.rewardId, p.count, nullptr, false, "free", "bosswin");
        if (raw.GetInt("HuangchongbossFirst", 0) == 0) raw.SetInt("HuangchongbossFirst", 1);
        // Written inside the grant, so the stored text and the prizes given belong to the same
        // attempt.
        SetKeyString(kBossRewardPrizesKey, PrizesText(prizes));
      },
      attempt);
  if (!granted) {
    eng::Log::Warning("boss level attempt " + std::to_string(attempt) +
                      ": its reward was granted before; nothing granted again");
    // The new draw is dropped here; showing it would promise prizes the player didn't get.
    prizes = GrantedBossPrizes();
  }
  return granted;
}

std::vector<BossPrize> GrantedBossPrizes() { return PrizesFromText(GetKeyString(kBossRewardPrizesKey)); }

void BossResultDialog::Start() {
  GameObject* root = gameObject();
  auto* canvas = root->AddComponent<eng::Canvas>();
  canvas->sortingOrder = 12;
  GameObject* dim = eng::CreateUiObject("dim", root);
  dim->GetComponent<eng::RectTransform>()->Stretch();
  dim->AddComponent<eng::Image>()->color = Color(0, 0, 0, 0.6f);
  GameObject* bg = Card(root, {600, 620}, "TipWinUITitle");
  SetTextId(bg, "Title/TipWinUITitle", "TipWinUITitle");
  SetLanguageFont(*Caption(bg, "BossRewardText", {520, 90}, 32, {0, 170}), "BossRewardText");
  // The prizes in a row, icon over count; a draw that won nothing says so.
  const float step = 110;
  // Centres the row: three prizes stand at -110, 0 and 110. The size is cast before the 1 is taken
  // off, since an unsigned 0 - 1 would wrap for an empty list.
  const float left = -step * (static_cast<float>(prizes.size()) - 1) / 2;
  for (size_t i = 0; i < prizes.size(); ++i) {
    const float x = left + step * static_cast<float>(i);
    AddImage(bg, "Prize" + std::to_string(i + 1), RewardIcon(prizes[i].rewardId), {90, 90}, {x, 40})->raycastTarget =
        false;
    Caption(bg, "PrizeCount" + std::to_string(i + 1), {100, 44}, 30, {x, -20})
        ->SetText("x" + std::to_string(prizes[i].count));
  }
  if (prizes.empty()) SetLanguageFont(*Caption(bg, "BossRewardNone", {520, 60}, 30, {0, 20}), "BossRewardNone");
  eng::Image* next = AddImage(bg, "ButtonNext", "Img/ui/btn_green", {320, 110}, {0, -200});
  next->type = eng::Image::Type::Sliced;
  next->border = {40, 40, 40, 40};
  eng::Label* nextText = AddLabel(next->gameObject(), "ButtonNextText", "", {260, 70}, 36, {0, 4});
  nextText->color = Color::White();
  nextText->SetOutline(Color::Hex(0x203010), 3);
  SetLanguageFont(*nextText, "WinUINext");
  auto* b = next->gameObject()->AddComponent<PanelButton>();
  b->SetKind(PanelButtonKind::Pulsing);
  eng::Ref<BossResultDialog> self(this);
  b->action = [self] {
    if (self) self->OnNextButton();
  };
  PlaySound("ui_win");
}

void BossResultDialog::OnNextButton() {
  // A second press while the scene is changing does nothing.
  if (leaving_) return;
  leaving_ = true;
  // From a boss level the scene flow goes on to the garden, or to the map until there is one.
  SceneManager::Instance().ChangeScene(SceneKind::MapScene);
}

BossResultDialog* OpenBossResult() {
  // Drawn on every opening, even if the attempt was already rewarded; GrantBossReward then
  // replaces the list, so the dialog takes its copy after that call.
  std::vector<BossPrize> prizes = DrawBossPrizes(DataManager::Instance().bossRewardTable, eng::Engine::Get().random());
  GrantBossReward(prizes);
  auto* dialog = GameObject::Create("BossResultUI")->AddComponent<BossResultDialog>();
  // Start builds the icons from this list, so it has to be filled before Start runs.
  dialog->prizes = prizes;
  return dialog;
}

}  // namespace hexpop
