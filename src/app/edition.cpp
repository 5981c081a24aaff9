#include "app/edition.h"

#include <set>

#include "app/notice_panel.h"
#include "data/data_manager.h"
#include "data/store.h"
#include "platform/log.h"

namespace hexpop {

const std::vector<FeatureInfo>& Features() {
  static const std::vector<FeatureInfo> features = {
      {Feature::BossReward, "the boss reward", "NotInThisVersion_BossReward", false},
      {Feature::Texts, "texts in the player's language", "NotInThisVersion_Texts", false},
      {Feature::Tutorial, "the tutorial", "NotInThisVersion_Tutorial", false},
      {Feature::RedemptionCodes, "redemption codes", "NotInThisVersion_Codes", false},
      {Feature::Leaderboards, "leaderboards", "NotInThisVersion_Leaderboards", true},
      {Feature::BoosterTip, "the booster tip of levels 13, 17 and 27", "NotInThisVersion_BoosterTip", true},
  };
  return features;
}

const FeatureInfo& InfoOf(Feature f) {
  for (const FeatureInfo& i : Features())
    if (i.feature == f) return i;
  return Features().front();
}

std::string NotInThisVersionText(Feature f) {
  const eng::TextTable& texts = DataManager::Instance().textTable;
  // The player's stored language when one was chosen, else English.
  std::string language = GetKeyString("DB_Language");
  if (language.empty() || !texts.TryGet(InfoOf(f).textId, language)) language = "English";
  for (const char* id : {InfoOf(f).textId, "NotInThisVersion"})
    if (const std::string* t = texts.TryGet(id, language); t && !t->empty()) return *t;
  return "This is not in this version of the game yet.";
}

namespace {
std::set<Feature>& LeftOutFeatures() {
  static std::set<Feature> features;
  return features;
}
}  // namespace

bool IsLeftOut(Feature f) { return LeftOutFeatures().count(f) != 0; }
void MarkLeftOut(Feature f) { LeftOutFeatures().insert(f); }
void ResetLeftOutForTests() { LeftOutFeatures().clear(); }

void NotInThisVersion(Feature f, std::function<void()> then) {
  eng::Log::Info(std::string("not in this version: ") + InfoOf(f).name);
  ShowNotice(NotInThisVersionText(f), std::move(then));
}

}  // namespace hexpop
