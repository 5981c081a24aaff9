#include "data/data_manager.h"

#include "data/store.h"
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
      {"Language", &DataManager::dDataLanguage},
      {"LanguageStyle_Simplified_Chinese", &DataManager::dDataLanguageStyle},
      {"hua1", &DataManager::dDataHua1},
      {"hua2", &DataManager::dDataHua2},
      {"hua3", &DataManager::dDataHua3},
      {"hua4", &DataManager::dDataHua4},
      {"hua5", &DataManager::dDataHua5},
      {"hua6", &DataManager::dDataHua6},
      {"videoReward", &DataManager::dDatavideoReward},
      {"PayGold", &DataManager::dDataPayGold},
      {"Bubble", &DataManager::dBubble},
      {"levelTypeAndRemark", &DataManager::dDataLevelTypeAndRemark},
      {"UserLevelManager", &DataManager::dDataUserLevel},
      {"MapBtnConfig", &DataManager::dDataMapBtnConfig},
      {"MapBtnConfig_min", &DataManager::dDataMapBtnConfig_min},
      {"playvideo", &DataManager::dDataplayvideo},
      {MonthTableName(), &DataManager::dDataSignin},
      {"Signin", &DataManager::dDataSigninCount},
      {"shoplb", &DataManager::dDatashoplb},
      {"BuyDaojuList", &DataManager::dDataBuyDaojuList},
      {"signinGG", &DataManager::dDataSigninGG},
      {"BuyDaojuRemark", &DataManager::dDataBuyDaojuRemark},
      {bGooglePay ? "zhuanpanGG" : "zhuanpan", &DataManager::dDatazhuanpan},
      {bGooglePay ? "zhuanpanMoneyGG" : "zhuanpanMoney", &DataManager::dDatazhuanpanMoney},
      {"LotteryNameTest", &DataManager::dDataLotteryNameTest},
      {"MapReward", &DataManager::dDataMapReward},
      {"TaskList", &DataManager::dDataTaskList},
      {"TaskList1", &DataManager::dDataTaskList1},
      {"NewTaskList", &DataManager::dDataNewTaskList},
      {"ChinaPay", &DataManager::dDataChinaPay},
      {"SkillPriceChina", &DataManager::dDataSkillPriceChina},
      {"SkillPrice", &DataManager::dDataSkillPrice},
      {"LevelReward", &DataManager::dDataLevelReward},
      {"Mapicon", &DataManager::dDataMapicon},
      {"ChinaBuyLive", &DataManager::dDataChinaBuyLive},
      {"SystemConfig", &DataManager::dDataSystemConfig},
      {"Signmap31Reward", &DataManager::dDataSignmap31Reward},
      {"Signmap31", &DataManager::dDataSignmap31},
      {"Signmap7", &DataManager::dDataSignmap7},
  };
}

std::vector<std::string> DataManager::CatalogueNames() const {
  std::vector<std::string> out;
  for (const auto& [name, field] : Catalogue()) out.push_back(name);
  return out;
}

eng::TextTable DataManager::LoadData(std::string_view sPath, std::string_view sName, bool bWWWload,
                                     std::string_view sWWWData) {
  const std::string name(sName);
  const std::string resource = "Data/" + name;
  std::string text;
  if (bWWWload) {
    text = std::string(sWWWData);
  } else {
    text = eng::Engine::Get().resources().LoadText(resource);
  }
  eng::TextTable t = eng::TextTable::Parse(resource, text, SeparatorOf(name));
  eng::Log::Debug("table " + resource + " read" + (sPath.empty() ? std::string() : " (" + std::string(sPath) + ")") +
                  ": " + std::to_string(t.rows().size()) + " rows");
  return t;
}

namespace {
bool LoadInto(DataManager& dm, const std::string& name, eng::TextTable& into, std::vector<std::string>& errors) {
  try {
    into = dm.LoadData("Data", name);
    return true;
  } catch (const std::exception& e) {
    errors.push_back(e.what());
    eng::Log::Error(std::string("table load failed: ") + e.what());
    into = eng::TextTable();
    return false;
  }
}
}  // namespace

bool DataManager::LocalStaticLoadDataForLogin() {
  std::vector<std::string> errors;
  return LoadInto(*this, "LanguageLogin", dLoginDataLanguage, errors);
}

bool DataManager::LocalStaticLoadDataAudio() {
  std::vector<std::string> errors;
  return LoadInto(*this, "Audio", dDataAudio, errors);
}

bool DataManager::LocalStaticLoadData() {
  InitMapAndBtnData();
  load_errors_.clear();
  // Every table is tried even after a failure: one broken file then names itself instead of
  // hiding all the tables after it.
  for (const auto& [name, field] : Catalogue()) LoadInto(*this, name, this->*field, load_errors_);
  InitKeyCache();
  loaded_ = load_errors_.empty();

  // The current map follows progress, so a map index the store lost or never wrote is rebuilt.
  const int passed = GetUserDataI("DB_iNowPassLevelID");
  if (passed > 0 && passed + 1 < kMaxLevelID) SaveUserDate("DB_iNowMapID", MapOfLevel(passed + 1) - 1);
  return loaded_;
}

MapLayout::MapLayout() {
  int first = 0;
  for (int m = 0; m < kMapCount; ++m) {
    LMapBtnCount[m] = m < 2 ? 10 : m < 4 ? 15 : 25;
    LMapStarBtnID[m] = first;
    LMapEndBtnID[m] = first;
    for (int l = first + 1; l <= first + LMapBtnCount[m]; ++l) dDataLevel_Map[l] = m + 1;
    first += LMapBtnCount[m];
  }
}

void DataManager::InitMapAndBtnData() {
  const MapLayout layout;
  LMapBtnCount = layout.LMapBtnCount;
  LMapStarBtnID = layout.LMapStarBtnID;
  LMapEndBtnID = layout.LMapEndBtnID;
  dDataLevel_Map = layout.dDataLevel_Map;
}

void DataManager::InitKeyCache() {
  htDataCache.clear();
  LevelRewardDataCache.clear();
  for (const auto& k : dBubble.rows())
    if (!k.empty()) htDataCache.insert(k);
  for (const auto& k : dDataMapicon.rows())
    if (!k.empty()) LevelRewardDataCache.insert(k);
}

int DataManager::MapButtonCount(int map) const {
  const std::string col = "map" + std::to_string(map + 1);
  int n = 0;
  for (int row = 1; row <= 5000; ++row) {
    const std::string* cell = dDataMapBtnConfig.TryGet(std::to_string(row), col);
    if (!cell || cell->empty() || *cell == "0") break;
    ++n;
  }
  return n;
}

int DataManager::MapOfLevel(int level) const {
  if (level < 1 || level > kMaxLevelID) return 0;
  return dDataLevel_Map[level];
}

int DataManager::GetUserDataI(std::string_view key) const { return GetKeyInt(key, 0); }
float DataManager::GetUserDataF(std::string_view key) const { return GetKeyFloat(key, 0); }
std::string DataManager::GetUserDataS(std::string_view key) const { return GetKeyString(key, ""); }
void DataManager::SaveUserDate(std::string_view key, int value) { SetKeyInt(key, value); }
void DataManager::SaveUserDate(std::string_view key, std::string_view value) { SetKeyString(key, value); }
void DataManager::SaveUserDate(std::string_view key, float value) { SetKeyFloat(key, value); }

}  // namespace hexpop
