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
  std::array<int, kMapCount> levelsPerMap{};
  std::array<int, kMapCount> levelsBeforeMap{};
  std::array<int, kMapCount> lastLevelsOfMaps{};
  std::array<int, kMaxLevelID + 1> mapOfLevelTable{};  // index = level, 0 unused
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

  // The parser: the resource "Data/" + tableName, or suppliedText when fromText. logLabel only labels the
  // log line. Throws eng::TableError or eng::ResourceError naming the table.
  eng::TextTable LoadTable(std::string_view logLabel, std::string_view tableName, bool fromText = false,
                           std::string_view suppliedText = {});

  // The first scene's texts, before anything else.
  bool LoadLoginTexts();
  // The sound list.
  bool LoadSoundTable();
  // The map layout, every table of the catalogue in order, then the lookup caches and the
  // current map from progress. A table that is missing or broken is logged with its name and
  // kept empty; the others still load. Returns true when every table loaded.
  bool LoadAllTables();
  bool loaded() const { return loaded_; }
  // One line per table that failed in the last load (names the table and the fault).
  const std::vector<std::string>& loadErrors() const { return load_errors_; }

  // Number of level buttons of map m (0-based): consecutive rows "1", "2"... of MapBtnConfig
  // whose "map"+(m+1) cell is neither "0" nor empty.
  int MapButtonCount(int map) const;
  // Map number 1..26 of a level; 0 for a level outside 1..600.
  int MapOfLevel(int level) const;

  // ---- store accessors (prefixed) ----
  int GetStoredInt(std::string_view key) const;
  float GetStoredFloat(std::string_view key) const;
  std::string GetStoredString(std::string_view key) const;
  void SetStored(std::string_view key, int value);
  void SetStored(std::string_view key, std::string_view value);
  void SetStored(std::string_view key, const char* value) { SetStored(key, std::string_view(value)); }
  void SetStored(std::string_view key, float value);

  // ---- fixed map layout ----
  std::array<int, kMapCount> levelsPerMap{};
  std::array<int, kMapCount> levelsBeforeMap{};
  std::array<int, kMapCount> lastLevelsOfMaps{};
  std::array<int, kMaxLevelID + 1> mapOfLevelTable{};

  // ---- tables ----
  eng::TextTable loginTextTable, soundTable;
  eng::TextTable textTable, textStyleTable, flowerTable1, flowerTable2, flowerTable3, gardenConstantsTable,
      flowerTable5, bossRewardTable, videoRewardTable, payGoldTable, bubbleTable, levelRemarkTable, playerLevelTable,
      mapButtonTable, mapButtonMinTable, videoBoosterTable, monthSigninTable, signinTable, shopPackTable,
      boosterOfferTable, weekSigninTable, boosterRemarkTable, wheelPrizeTable, wheelPriceTable, lotteryNameTable,
      mapRewardTable, taskTable, weekTaskTable, newTaskTable, productTable, boosterPriceChinaTable, boosterPriceTable,
      levelRewardTable, mapIconTable, livesOfferTable, systemConfigTable, calendarRewardTable, calendarPageTable,
      sevenDaySigninTable;

  // ---- lookup caches ----
  std::set<std::string, std::less<>> bubbleKeys;   // row keys of "Bubble"
  std::set<std::string, std::less<>> chestLevels;  // levels with a chest ("Mapicon")

  // ---- run-time flags other screens read ----
  int noticePanelType = 0;
  bool chinaIos = true;
  bool googlePlayTables = true;
  // The product the gift-pack and special-pack panels sell; the opener sets it first.
  std::string saleAdKey;
  // What a sale panel interrupted, resumed when it closes: the pre-play panel's level start, or a
  // result dialog's return to the map.
  bool playGameOpenSale = false;
  bool saleChangeMapWin = false;
  bool saleChangeMapLose = false;
  // Which map offer opened the sale: the gift-pack offer 1 or 2.
  bool boughtFromOffer1 = false, boughtFromOffer2 = false;

  void InitMapLayout();

 protected:
  DataManager() = default;
  void Init() override { InitMapLayout(); }

 private:
  // The load list: each table's name ("Data/" + name) and the field it is kept in.
  using Slot = std::pair<std::string, eng::TextTable DataManager::*>;
  std::vector<Slot> Catalogue() const;
  void InitKeyCache();

  bool loaded_ = false;
  std::vector<std::string> load_errors_;
};

}  // namespace hexpop
