#include "data/data_manager.h"

#include "data/store.h"
#include "data/table_check.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace hexpop {

char DataManager::SeparatorOf(std::string_view name) {
  return name == "Language" || name == "LanguageLogin" ? '|' : ',';
}

std::string DataManager::MonthTableName() { return "Signin_" + std::to_string(eng::Today().month); }

std::vector<DataManager::Slot> DataManager::Catalogue() const {
  return {
      {"Language", &DataManager::textTable},
      {"LanguageStyle_Simplified_Chinese", &DataManager::textStyleTable},
      {"hua1", &DataManager::flowerTable1},
      {"hua2", &DataManager::flowerTable2},
      {"hua3", &DataManager::flowerTable3},
      {"hua4", &DataManager::gardenConstantsTable},
      {"hua5", &DataManager::flowerTable5},
      {"hua6", &DataManager::bossRewardTable},
      {"videoReward", &DataManager::videoRewardTable},
      {"PayGold", &DataManager::payGoldTable},
      {"Bubble", &DataManager::bubbleTable},
      {"levelTypeAndRemark", &DataManager::levelRemarkTable},
      {"UserLevelManager", &DataManager::playerLevelTable},
      {"MapBtnConfig", &DataManager::mapButtonTable},
      {"MapBtnConfig_min", &DataManager::mapButtonMinTable},
      {"playvideo", &DataManager::videoBoosterTable},
      {MonthTableName(), &DataManager::monthSigninTable},
      {"Signin", &DataManager::signinTable},
      {"shoplb", &DataManager::shopPackTable},
      {"BuyDaojuList", &DataManager::boosterOfferTable},
      {"signinGG", &DataManager::weekSigninTable},
      {"BuyDaojuRemark", &DataManager::boosterRemarkTable},
      {googlePlayTables ? "zhuanpanGG" : "zhuanpan", &DataManager::wheelPrizeTable},
      {googlePlayTables ? "zhuanpanMoneyGG" : "zhuanpanMoney", &DataManager::wheelPriceTable},
      {"LotteryNameTest", &DataManager::lotteryNameTable},
      {"MapReward", &DataManager::mapRewardTable},
      {"TaskList", &DataManager::taskTable},
      {"TaskList1", &DataManager::weekTaskTable},
      {"NewTaskList", &DataManager::newTaskTable},
      {"ChinaPay", &DataManager::productTable},
      {"SkillPriceChina", &DataManager::boosterPriceChinaTable},
      {"SkillPrice", &DataManager::boosterPriceTable},
      {"LevelReward", &DataManager::levelRewardTable},
      {"Mapicon", &DataManager::mapIconTable},
      {"ChinaBuyLive", &DataManager::livesOfferTable},
      {"SystemConfig", &DataManager::systemConfigTable},
      {"Signmap31Reward", &DataManager::calendarRewardTable},
      {"Signmap31", &DataManager::calendarPageTable},
      {"Signmap7", &DataManager::sevenDaySigninTable},
  };
}

std::vector<std::string> DataManager::CatalogueNames() const {
  std::vector<std::string> out;
  for (const auto& [name, field] : Catalogue()) out.push_back(name);
  return out;
}

eng::TextTable DataManager::LoadTable(std::string_view logLabel, std::string_view tableName, bool fromText,
                                      std::string_view suppliedText) {
  const std::string name(tableName);
  const std::string resource = "Data/" + name;
  std::string text;
  if (fromText) {
    text = std::string(suppliedText);
  } else {
    text = eng::Engine::Get().resources().LoadText(resource);
  }
  eng::TextTable t = eng::TextTable::Parse(resource, text, SeparatorOf(name));
  eng::Log::Debug("table " + resource + " read" +
                  (logLabel.empty() ? std::string() : " (" + std::string(logLabel) + ")") + ": " +
                  std::to_string(t.rows().size()) + " rows");
  return t;
}

namespace {
bool LoadInto(DataManager& dm, const std::string& name, eng::TextTable& into, std::vector<std::string>& errors) {
  try {
    into = dm.LoadTable("Data", name);
    return true;
  } catch (const std::exception& e) {
    errors.push_back(e.what());
    eng::Log::Error(std::string("table load failed: ") + e.what());
    into = eng::TextTable();
    return false;
  }
}
}  // namespace

bool DataManager::LoadLoginTexts() {
  std::vector<std::string> errors;
  return LoadInto(*this, "LanguageLogin", loginTextTable, errors);
}

bool DataManager::LoadSoundTable() {
  std::vector<std::string> errors;
  return LoadInto(*this, "Audio", soundTable, errors);
}

bool DataManager::LoadAllTables() {
  InitMapLayout();
  load_errors_.clear();
  // Every table is tried even after a failure: one broken file then names itself instead of
  // hiding all the tables after it.
  for (const auto& [name, field] : Catalogue()) LoadInto(*this, name, this->*field, load_errors_);
  InitKeyCache();
  loaded_ = load_errors_.empty();
  // A table that reads but holds what the game can't use (a negative price, an empty text) is
  // named in the log at every start, as the data check names it.
  if (loaded_ && eng::Engine::Exists()) {
    const std::vector<TableProblem> problems = CheckTables(eng::Engine::Get().resources());
    for (size_t k = 0; k < problems.size() && k < 20; ++k) eng::Log::Error("table check: " + problems[k].ToString());
    if (problems.size() > 20) eng::Log::Error("table check: and " + std::to_string(problems.size() - 20) + " more");
  }

  // The current map follows progress, so a map index the store lost or never wrote is rebuilt.
  const int passed = GetStoredInt("DB_iNowPassLevelID");
  if (passed > 0 && passed + 1 < kMaxLevelID) SetStored("DB_iNowMapID", MapOfLevel(passed + 1) - 1);
  return loaded_;
}

MapLayout::MapLayout() {
  int first = 0;
  for (int m = 0; m < kMapCount; ++m) {
    levelsPerMap[m] = m < 2 ? 10 : m < 4 ? 15 : 25;
    levelsBeforeMap[m] = first;
    lastLevelsOfMaps[m] = first;
    for (int l = first + 1; l <= first + levelsPerMap[m]; ++l) mapOfLevelTable[l] = m + 1;
    first += levelsPerMap[m];
  }
}

void DataManager::InitMapLayout() {
  const MapLayout layout;
  levelsPerMap = layout.levelsPerMap;
  levelsBeforeMap = layout.levelsBeforeMap;
  lastLevelsOfMaps = layout.lastLevelsOfMaps;
  mapOfLevelTable = layout.mapOfLevelTable;
}

void DataManager::InitKeyCache() {
  bubbleKeys.clear();
  chestLevels.clear();
  for (const auto& k : bubbleTable.rows())
    if (!k.empty()) bubbleKeys.insert(k);
  for (const auto& k : mapIconTable.rows())
    if (!k.empty()) chestLevels.insert(k);
}

int DataManager::MapButtonCount(int map) const {
  const std::string col = "map" + std::to_string(map + 1);
  int n = 0;
  for (int row = 1; row <= 5000; ++row) {
    const std::string* cell = mapButtonTable.TryGet(std::to_string(row), col);
    if (!cell || cell->empty() || *cell == "0") break;
    ++n;
  }
  return n;
}

int DataManager::MapOfLevel(int level) const {
  if (level < 1 || level > kMaxLevelID) return 0;
  return mapOfLevelTable[level];
}

int DataManager::GetStoredInt(std::string_view key) const { return GetKeyInt(key, 0); }
float DataManager::GetStoredFloat(std::string_view key) const { return GetKeyFloat(key, 0); }
std::string DataManager::GetStoredString(std::string_view key) const { return GetKeyString(key, ""); }
void DataManager::SetStored(std::string_view key, int value) { SetKeyInt(key, value); }
void DataManager::SetStored(std::string_view key, std::string_view value) { SetKeyString(key, value); }
void DataManager::SetStored(std::string_view key, float value) { SetKeyFloat(key, value); }

}  // namespace hexpop
