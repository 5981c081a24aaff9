#pragma once
// The configuration tables, read once at start-up and then only read, the fixed map layout,
// and the store accessors with the game-key prefix.
#include <array>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/singleton.h"
#include "platform/table.h"

namespace hexpop {

inline constexpr int kMapCount = 26;
inline constexpr int kMaxLevelID = 600;

// The fixed layout: levels per map 10, 10, 15, 15, then 25 (600 in all); for map i the number
// of levels before it (so entry i of the end list is the last level of map i-1); level -> map.
struct MapLayout {
  MapLayout();
  std::array<int, kMapCount> LMapBtnCount{};
  std::array<int, kMapCount> LMapStarBtnID{};
  std::array<int, kMapCount> LMapEndBtnID{};
  std::array<int, kMaxLevelID + 1> dDataLevel_Map{};  // index = level, 0 unused
};

class DataManager : public eng::Singleton<DataManager> {
  friend class eng::Singleton<DataManager>;

 public:
  static constexpr const char* kSingletonName = "DataManager";

  // The separator of a table by name: "|" for the text tables, "," for the rest.
  static char SeparatorOf(std::string_view name);
  // "Signin_" + month (1..12, no leading zero) for the device's current month.
  static std::string MonthTableName();
  // Every table name the full load reads, in order (wheel and month variants as chosen now).
  std::vector<std::string> CatalogueNames() const;

  // The parser: the resource "Data/" + sName, or sWWWData when bWWWload. sPath only labels the
  // log line. Throws eng::TableError or eng::ResourceError naming the table.
  eng::TextTable LoadData(std::string_view sPath, std::string_view sName, bool bWWWload = false,
                          std::string_view sWWWData = {});

  // The first scene's texts, before anything else.
  bool LocalStaticLoadDataForLogin();
  // The sound list.
  bool LocalStaticLoadDataAudio();
  // The map layout, every table of the catalogue in order, then the lookup caches and the
  // current map from progress. A table that is missing or broken is logged with its name and
  // kept empty; the others still load. Returns true when every table loaded.
  bool LocalStaticLoadData();
  bool loaded() const { return loaded_; }
  // One line per table that failed in the last load (names the table and the fault).
  const std::vector<std::string>& loadErrors() const { return load_errors_; }

  // Number of level buttons of map m (0-based): consecutive rows "1", "2"... of MapBtnConfig
  // whose "map"+(m+1) cell is neither "0" nor empty.
  int MapButtonCount(int map) const;
  // Map number 1..26 of a level; 0 for a level outside 1..600.
  int MapOfLevel(int level) const;

  // ---- store accessors (prefixed) ----
  int GetUserDataI(std::string_view key) const;
  float GetUserDataF(std::string_view key) const;
  std::string GetUserDataS(std::string_view key) const;
  void SaveUserDate(std::string_view key, int value);
  void SaveUserDate(std::string_view key, std::string_view value);
  void SaveUserDate(std::string_view key, const char* value) { SaveUserDate(key, std::string_view(value)); }
  void SaveUserDate(std::string_view key, float value);

  // ---- fixed map layout ----
  std::array<int, kMapCount> LMapBtnCount{};
  std::array<int, kMapCount> LMapStarBtnID{};
  std::array<int, kMapCount> LMapEndBtnID{};
  std::array<int, kMaxLevelID + 1> dDataLevel_Map{};

  // ---- tables ----
  eng::TextTable dLoginDataLanguage, dDataAudio;
  eng::TextTable dDataLanguage, dDataLanguageStyle, dDataHua1, dDataHua2, dDataHua3, dDataHua4, dDataHua5, dDataHua6,
      dDatavideoReward, dDataPayGold, dBubble, dDataLevelTypeAndRemark, dDataUserLevel, dDataMapBtnConfig,
      dDataMapBtnConfig_min, dDataplayvideo, dDataSignin, dDataSigninCount, dDatashoplb, dDataBuyDaojuList,
      dDataSigninGG, dDataBuyDaojuRemark, dDatazhuanpan, dDatazhuanpanMoney, dDataLotteryNameTest, dDataMapReward,
      dDataTaskList, dDataTaskList1, dDataNewTaskList, dDataChinaPay, dDataSkillPriceChina, dDataSkillPrice,
      dDataLevelReward, dDataMapicon, dDataChinaBuyLive, dDataSystemConfig, dDataSignmap31Reward, dDataSignmap31,
      dDataSignmap7;

  // ---- lookup caches ----
  std::set<std::string, std::less<>> htDataCache;           // row keys of "Bubble"
  std::set<std::string, std::less<>> LevelRewardDataCache;  // levels with a chest ("Mapicon")

  // ---- run-time flags other screens read ----
  int noticePanelType = 0;
  bool bChinaIos = true;
  bool bGooglePay = true;

  void InitMapAndBtnData();

 protected:
  DataManager() = default;
  void Init() override { InitMapAndBtnData(); }

 private:
  // The load list: each table's name ("Data/" + name) and the field it is kept in.
  using Slot = std::pair<std::string, eng::TextTable DataManager::*>;
  std::vector<Slot> Catalogue() const;
  void InitKeyCache();

  bool loaded_ = false;
  std::vector<std::string> load_errors_;
};

}  // namespace hexpop
