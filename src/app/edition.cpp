/*
 * Holds a fixed table of features and a run-wide set of the ones marked left out. The two are
 * independent: a feature listed in the table still counts as present until MarkLeftOut adds it to
 * the set. NotInThisVersion doesn't consult the set; it logs the feature's name and passes the
 * text and the caller's continuation to ShowNotice.
 */
#include "app/edition.h"

#include <set>

#include "app/notice_panel.h"
#include "data/data_manager.h"
#include "locale_audio/texts.h"
#include "platform/log.h"

namespace hexpop {

const std::vector<FeatureInfo>& Features() {
  static const std::vector<FeatureInfo> features = {
      {Feature::RedemptionCodes, "redemption codes", "NotInThisVersion_Codes", false},
      {Feature::Leaderboards, "leaderboards", "NotInThisVersion_Leaderboards", true},
      {Feature::BoosterTip, "the booster tip of levels 13, 17 and 27", "NotInThisVersion_BoosterTip", true},
  };
  return features;
}

const FeatureInfo& InfoOf(Feature f) {
  for (const FeatureInfo& i : Features())
    if (i.feature == f) return i;
  // A value without a row gets the first one, redemption codes, so a new Feature needs its row
  // above or its notice and log line will name that feature instead.
  return Features().front();
}

std::string NotInThisVersionText(Feature f) {
  // A feature whose own notice is missing says the general one, never its text id.
  const char* id = InfoOf(f).textId;
  return LocalisedText(DataManager::Instance().textTable.TryGet(id, "English") ? id : "NotInThisVersion");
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
