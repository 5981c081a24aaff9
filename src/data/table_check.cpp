#include "data/table_check.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "data/data_manager.h"
#include "data/store.h"
#include "data/text_columns.h"

namespace hexpop {
namespace {

std::string Q(std::string_view s) { return "\"" + std::string(s) + "\""; }

constexpr int kFirstRewardId = 1;
constexpr int kLastRewardId = 17;
constexpr int kBigCalendarDays[] = {6, 14, 27, 37, 45, 58, 68, 76, 89};

// The checks of one table, with the problems they find.
class Checker {
 public:
  Checker(const TableSet& tables, std::vector<TableProblem>& out) : tables_(tables), out_(out) {}

  const eng::TextTable* Table(const std::string& name) {
    auto it = tables_.find(name);
    if (it == tables_.end()) {
      Add(name, "", "", "missing (every table the game loads must ship, even empty)");
      return nullptr;
    }
    return &it->second;
  }

  void Add(const std::string& table, std::string row, std::string col, std::string msg) {
    out_.push_back({"Data/" + table, std::move(row), std::move(col), std::move(msg)});
  }

  // Columns that must exist; false when one is missing (cell checks of it are then skipped).
  bool Columns(const eng::TextTable& t, const std::vector<std::string>& cols) {
    bool ok = true;
    for (const auto& c : cols)
      if (!t.HasColumn(c)) {
        Add(Name(t), "", c, "column missing");
        ok = false;
      }
    return ok;
  }

  // Every row's cell in these columns parses as a whole number.
  void Ints(const eng::TextTable& t, const std::vector<std::string>& cols) {
    for (const auto& c : cols) {
      if (!t.HasColumn(c)) continue;
      for (const auto& r : t.rows()) Int(t, r, c);
    }
  }

  std::optional<int> Int(const eng::TextTable& t, const std::string& row, const std::string& col) {
    const std::string* v = t.TryGet(row, col);
    if (!v) return std::nullopt;
    auto n = eng::TextTable::ParseInt(*v);
    if (!n) Add(Name(t), row, col, Q(*v) + " is not a whole number");
    return n;
  }

  void Numbers(const eng::TextTable& t, const std::vector<std::string>& cols) {
    for (const auto& c : cols) {
      if (!t.HasColumn(c)) continue;
      for (const auto& r : t.rows()) {
        const std::string& v = *t.TryGet(r, c);
        try {
          size_t used = 0;
          (void)std::stod(v, &used);
          if (used != v.size()) throw std::invalid_argument(v);
        } catch (const std::exception&) {
          Add(Name(t), r, c, Q(v) + " is not a number");
        }
      }
    }
  }

  // Every row's whole number in these columns is at least `least` (a price of 0 gives the goods
  // away, a negative one pays the player for taking them).
  void AtLeast(const eng::TextTable& t, const std::vector<std::string>& cols, int least, const std::string& why) {
    for (const auto& c : cols) {
      if (!t.HasColumn(c)) continue;
      for (const auto& r : t.rows())
        if (auto n = eng::TextTable::ParseInt(*t.TryGet(r, c)); n && *n < least)
          Add(Name(t), r, c, std::to_string(*n) + " is below " + std::to_string(least) + " (" + why + ")");
    }
  }

  // Rows the game asks for by key.
  void Rows(const eng::TextTable& t, const std::vector<std::string>& keys, const std::string& why) {
    for (const auto& k : keys)
      if (!t.Has(k)) Add(Name(t), k, "", "row missing (" + why + ")");
  }
  void RowRange(const eng::TextTable& t, int lo, int hi, const std::string& why) {
    std::vector<std::string> keys;
    for (int i = lo; i <= hi; ++i) keys.push_back(std::to_string(i));
    Rows(t, keys, why);
  }

  void RewardId(const eng::TextTable& t, const std::string& row, const std::string& col, bool zeroAllowed) {
    auto id = Int(t, row, col);
    if (!id) return;
    if (zeroAllowed && *id == 0) return;
    if (*id < kFirstRewardId || *id > kLastRewardId)
      Add(Name(t), row, col, "reward id " + std::to_string(*id) + " is outside 1..17 and grants nothing");
  }

  // "id|count" items joined by "F"; returns the number of items, or -1 after a problem.
  int RewardList(const eng::TextTable& t, const std::string& row, const std::string& col) {
    const std::string* v = t.TryGet(row, col);
    if (!v) return -1;
    int items = 0;
    size_t start = 0;
    while (true) {
      size_t f = v->find('F', start);
      std::string item = v->substr(start, f == std::string::npos ? std::string::npos : f - start);
      size_t bar = item.find('|');
      auto id = bar == std::string::npos ? std::nullopt : eng::TextTable::ParseInt(item.substr(0, bar));
      auto count = bar == std::string::npos ? std::nullopt : eng::TextTable::ParseInt(item.substr(bar + 1));
      if (!id || !count) {
        Add(Name(t), row, col, "item " + Q(item) + " is not reward id|count");
        return -1;
      }
      if (*id < kFirstRewardId || *id > kLastRewardId) {
        Add(Name(t), row, col, "item " + Q(item) + ": reward id outside 1..17");
        return -1;
      }
      ++items;
      if (f == std::string::npos) return items;
      start = f + 1;
    }
  }

  // "x-y" with both whole numbers >= 0, or "0" / empty when `endAllowed`.
  bool Point(const eng::TextTable& t, const std::string& row, const std::string& col) {
    const std::string* v = t.TryGet(row, col);
    if (!v) return false;
    if (v->empty() || *v == "0") return false;
    size_t dash = v->find('-');
    auto x = dash == std::string::npos ? std::nullopt : ParseInt32Strict(v->substr(0, dash));
    auto y = dash == std::string::npos ? std::nullopt : ParseInt32Strict(v->substr(dash + 1));
    if (!x || !y || *x < 0 || *y < 0) Add(Name(t), row, col, Q(*v) + " is not \"x-y\" with x, y >= 0 (or 0)");
    return true;
  }

  static std::string Name(const eng::TextTable& t) {
    return t.name().starts_with("Data/") ? t.name().substr(5) : t.name();
  }

 private:
  const TableSet& tables_;
  std::vector<TableProblem>& out_;
};

std::vector<std::string> Seq(const std::string& prefix, int lo, int hi) {
  std::vector<std::string> v;
  for (int i = lo; i <= hi; ++i) v.push_back(prefix + std::to_string(i));
  return v;
}

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<std::string>& Products() {
  static const std::vector<std::string> p = [] {
    std::vector<std::string> v = Join(Seq("Bubble_GOLD", 1, 5), Seq("Bubble_LB", 1, 8));
    for (const char* k : {"Fivelives", "TwoHourUnlimitedLives", "Adsfree", "VipPlayer", "First_Pay", "yiyuantehuilibao",
                          "BuyBubble1", "BuyBubble2", "Bubble_099_01", "PACKAGE0199", "PACKAGE299", "Live_Pack"})
      v.push_back(k);
    v = Join(v, Seq("BuyGang", 1, 4));
    v = Join(v, Seq("Any_Way_Pack_", 1, 3));
    for (int p : {6, 12, 30, 68, 128, 328}) {
      v.push_back("Pack_Pass_Double_" + std::to_string(p));
      v.push_back("Pack_Pass_" + std::to_string(p));
    }
    return v;
  }();
  return p;
}

const std::vector<std::string>& SoundKeys() {
  static const std::vector<std::string> k = {"ButtonClick",
                                             "FireworkBurst",
                                             "FireworksShoot",
                                             "b_air",
                                             "b_bingshuang",
                                             "b_boom",
                                             "b_change",
                                             "b_color_ball",
                                             "b_enter_buchet",
                                             "b_enter_buchet_1",
                                             "b_fire",
                                             "b_guadian",
                                             "b_hit_no_match",
                                             "b_ice",
                                             "b_lightning",
                                             "b_lock_destroy",
                                             "b_remain_10_bubbles",
                                             "b_shoot",
                                             "b_spider_web_attach",
                                             "b_spikey",
                                             "b_stone",
                                             "b_wood",
                                             "button",
                                             "combo1",
                                             "combo2",
                                             "combo3",
                                             "flower_growing",
                                             "item_boom",
                                             "item_use",
                                             "magic_ball",
                                             "role_elf_struggle",
                                             "sfx_bubbles_deadlline",
                                             "sfx_laser",
                                             "sfx_snails_scared",
                                             "sfx_snails_shield",
                                             "skill_super_1",
                                             "skill_super_2",
                                             "skill_super_3",
                                             "skill_super_4",
                                             "skill_use",
                                             "ui_Recover_swoop",
                                             "ui_button_pinwheel",
                                             "ui_coin",
                                             "ui_collect",
                                             "ui_flower_open",
                                             "ui_game_complete",
                                             "ui_game_start",
                                             "ui_get_seed",
                                             "ui_info_swoop",
                                             "ui_life",
                                             "ui_life_fly",
                                             "ui_lose",
                                             "ui_reward",
                                             "ui_save",
                                             "ui_star",
                                             "ui_target_item",
                                             "ui_wheel_button_down",
                                             "ui_wheel_rot_end_1",
                                             "ui_wheel_rot_start",
                                             "ui_win",
                                             "ui_winstar1",
                                             "ui_winstar2",
                                             "ui_winstar3",
                                             "vo_role_cheers",
                                             "vo_role_save",
                                             "role_girl_win",
                                             "role_girl_anger",
                                             "role_girl_worry",
                                             "role_girl_cry",
                                             "role_girl_happy",
                                             "role_girl_wait"};
  return k;
}

void CheckMaps(Checker& c) {
  const MapLayout dm;
  if (auto* t = c.Table("MapBtnConfig")) {
    if (c.Columns(*t, Seq("map", 1, kMapCount))) {
      for (int m = 0; m < kMapCount; ++m) {
        const std::string col = "map" + std::to_string(m + 1);
        int filled = 0;
        for (int r = 1; r <= 5000; ++r) {
          if (!t->Has(std::to_string(r))) break;
          if (!c.Point(*t, std::to_string(r), col)) break;
          ++filled;
        }
        if (filled != dm.levelsPerMap[m])
          c.Add("MapBtnConfig", std::to_string(filled + 1), col,
                "map " + std::to_string(m + 1) + " has " + std::to_string(filled) +
                    " button positions, its levels need " + std::to_string(dm.levelsPerMap[m]));
      }
    }
  }
  if (auto* t = c.Table("MapBtnConfig_min")) {
    c.RowRange(*t, 1, kMaxLevelID, "path dots of every level");
    if (c.Columns(*t, {"Pos1", "Pos2", "Pos3"}))
      for (const auto& r : t->rows())
        for (const char* col : {"Pos1", "Pos2", "Pos3"})
          if (!c.Point(*t, r, col)) break;
  }
  if (auto* t = c.Table("MapReward")) {
    c.RowRange(*t, 1, 3 * kMapCount, "three star rewards per map");
    if (c.Columns(*t, {"Mapid", "inumber", "iStar", "Reward", "RewardCount", "mapnumber"})) {
      c.Ints(*t, {"Mapid", "inumber", "iStar", "RewardCount"});
      for (int id = 1; id <= 3 * kMapCount; ++id) {
        const std::string row = std::to_string(id);
        if (!t->Has(row)) continue;
        const int map = (id - 1) / 3 + 1, index = (id - 1) % 3 + 1;
        if (auto v = c.Int(*t, row, "Mapid"); v && *v != map)
          c.Add("MapReward", row, "Mapid",
                "is " + std::to_string(*v) + ", the row belongs to map " + std::to_string(map));
        if (auto v = c.Int(*t, row, "inumber"); v && *v != index)
          c.Add("MapReward", row, "inumber",
                "is " + std::to_string(*v) + ", the row is reward " + std::to_string(index));
        if (auto v = c.Int(*t, row, "iStar"); v && (*v < 1 || *v > 3 * dm.levelsPerMap[map - 1]))
          c.Add("MapReward", row, "iStar",
                std::to_string(*v) + " stars can't be reached on a map of " + std::to_string(dm.levelsPerMap[map - 1]) +
                    " levels");
        c.RewardId(*t, row, "Reward", false);
        if (index == 3) {
          const std::string& mn = t->Get(row, "mapnumber");
          size_t bang = mn.find('!');
          if (bang == std::string::npos || !ParseInt32Strict(mn.substr(0, bang)) ||
              !ParseInt32Strict(mn.substr(bang + 1)))
            c.Add("MapReward", row, "mapnumber", Q(mn) + " is not \"a!b\"");
        }
      }
    }
  }
  const eng::TextTable* icon = c.Table("Mapicon");
  const eng::TextTable* reward = c.Table("LevelReward");
  if (icon) {
    c.Columns(*icon, {"icon", "unicon"});
    c.Rows(*icon, {"251"}, "the big chest of level 251");
  }
  if (reward && c.Columns(*reward, {"RewardID", "RewardCount"})) {
    c.Ints(*reward, {"RewardCount"});
    for (const auto& r : reward->rows()) c.RewardId(*reward, r, "RewardID", false);
  }
  if (icon && reward) {
    for (const auto& r : icon->rows()) {
      if (r.empty()) continue;
      auto lv = ParseInt32Strict(r);
      if (!lv || *lv < 1 || *lv > kMaxLevelID) c.Add("Mapicon", r, "", "row key is not a level 1..600");
      if (!reward->Has(r)) c.Add("LevelReward", r, "", "row missing (Mapicon puts a chest on this level)");
    }
    for (const auto& r : reward->rows())
      if (!r.empty() && !icon->Has(r))
        c.Add("Mapicon", r, "", "row missing (LevelReward has a chest reward for this level)");
  }
  if (auto* t = c.Table("levelTypeAndRemark")) {
    c.Columns(*t, {"sRemark"});
    c.RowRange(*t, 1, kMaxLevelID, "the pre-play panel of every level");
  }
}

void CheckShop(Checker& c) {
  std::set<std::string> products;
  if (auto* t = c.Table("ChinaPay")) {
    std::vector<std::string> ints =
        Join({"payid", "inumber", "iMoney", "iType", "igold", "igb", "ilove", "iLoveInfinite"},
             Join(Seq("skill", 1, 7), {"zhuanshi1", "zhuanshi2"}));
    c.Columns(*t, Join(ints, {"desc", "iMoneyios", "iMoneyiosen", "googlekey", "ioskey", "ioskeyus"}));
    c.Ints(*t, ints);
    c.Numbers(*t, {"iMoneyios", "iMoneyiosen"});
    c.Rows(*t, Products(), "a product the game sells by name");
    std::map<int, std::string> ids;
    for (const auto& r : t->rows()) {
      products.insert(r);
      auto id = c.Int(*t, r, "payid");
      if (id) {
        auto [it, fresh] = ids.emplace(*id, r);
        if (!fresh) c.Add("ChinaPay", r, "payid", "pay id " + std::to_string(*id) + " is also " + Q(it->second) + "'s");
        const bool salePack = r.starts_with("Pack_Pass_");
        if (salePack != (*id >= 38 && *id <= 49))
          c.Add("ChinaPay", r, "payid",
                salePack ? "the daily sale packs need pay ids 38..49"
                         : "pay ids 38..49 are kept for the daily sale packs");
      }
      if (auto ty = c.Int(*t, r, "iType"); ty && (*ty < 1 || *ty > 4)) c.Add("ChinaPay", r, "iType", "is not 1..4");
    }
  }
  if (auto* t = c.Table("shoplb")) {
    c.Columns(*t, {"sdata"});
    c.RowRange(*t, 1, 3, "the gift tab's three packs");
    for (const auto& r : t->rows()) {
      int n = c.RewardList(*t, r, "sdata");
      if (n >= 0 && (n < 3 || n > 4))
        c.Add("shoplb", r, "sdata", "holds " + std::to_string(n) + " items; the pack shows 3 or 4");
    }
  }
  if (auto* t = c.Table("BuyDaojuList")) {
    std::vector<std::string> ints = {"iconID", "itype", "money", "gold", "number", "sale", "oldmoney", "oldgold"};
    c.Columns(*t, Join(ints, {"title", "remark", "titleen", "remarken", "umeng"}));
    c.Ints(*t, ints);
    c.RowRange(*t, 1, 39, "11 slots of three offers and 6 specials");
    for (const auto& r : t->rows()) {
      c.RewardId(*t, r, "iconID", false);
      if (auto k = c.Int(*t, r, "itype"); k && (*k < 0 || *k > 6))
        c.Add("BuyDaojuList", r, "itype", "is not a booster kind 0..6");
    }
  }
  if (auto* t = c.Table("BuyDaojuRemark")) {
    c.Columns(*t, {"name", "remark", "nameen", "remarken"});
    c.RowRange(*t, 3, 9, "booster kinds 0..6");
  }
  for (const char* name : {"SkillPriceChina", "SkillPrice"}) {
    if (auto* t = c.Table(name)) {
      c.Columns(*t, {"numb1", "numb3", "numb9", "buyType"});
      c.Ints(*t, {"numb1", "numb3", "numb9", "buyType"});
      c.AtLeast(*t, {"numb1", "numb3", "numb9"}, 1, "a price");
      c.RowRange(*t, 0, 6, "booster kinds 0..6");
    }
  }
  if (auto* t = c.Table("SystemConfig")) {
    c.Columns(*t, {"V"});
    c.Ints(*t, {"V"});
    c.AtLeast(*t, {"V"}, 1, "a diamond price");
    c.Rows(*t, Join({"BuyBubble1"}, Join(Seq("GameSkill", 4, 6), Seq("Gang", 1, 4))), "a diamond price the game reads");
  }
  if (auto* t = c.Table("ChinaBuyLive")) {
    c.Columns(*t, {"Icon", "ilove", "iGold", "iOldMoney", "saleIcon"});
    c.Ints(*t, {"ilove", "iGold", "iOldMoney", "saleIcon"});
    c.AtLeast(*t, {"ilove", "iGold"}, 1, "lives sold and their price");
    if (t->empty()) c.Add("ChinaBuyLive", "", "", "has no offers; the lives shop would be empty");
  }
  if (auto* t = c.Table("videoReward")) {
    c.Columns(*t, {"sReward", "itime"});
    c.Ints(*t, {"itime"});
    c.RowRange(*t, 1, 9, "the nine steps of the video ladder");
    for (const auto& r : t->rows())
      if (int n = c.RewardList(*t, r, "sReward"); n > 1)
        c.Add("videoReward", r, "sReward", "holds more than one reward");
  }
  if (auto* t = c.Table("playvideo")) {
    c.Columns(*t, {"irand", "skiilid"});
    c.Ints(*t, {"irand", "skiilid"});
    c.RowRange(*t, 1, 6, "the pre-level video boosters");
    int64_t total = 0;
    // A missing column is named above; its cells are then skipped, not read.
    auto cell = [&](const std::string& r, const char* col) {
      const std::string* v = t->TryGet(r, col);
      return v ? eng::TextTable::ParseInt(*v) : std::nullopt;
    };
    for (const auto& r : t->rows()) {
      if (auto w = cell(r, "irand"); w) {
        if (*w < 0)
          c.Add("playvideo", r, "irand", "weight below 0");
        else
          total += *w;
      }
      if (auto k = cell(r, "skiilid"); k && (*k < 0 || *k > 5)) c.Add("playvideo", r, "skiilid", "is not 0..5");
    }
    if (t->HasColumn("irand") && total <= 0) c.Add("playvideo", "", "irand", "the weights add up to nothing");
  }
}

void CheckRewards(Checker& c) {
  if (auto* t = c.Table("Signmap7")) {
    auto pairs = Join(Seq("reward", 1, 4), Seq("count", 1, 4));
    c.Columns(*t, Join({"reward"}, pairs));
    c.Ints(*t, pairs);
    c.RowRange(*t, 1, 7, "seven sign-in days");
    for (const auto& r : t->rows()) {
      if (int n = c.RewardList(*t, r, "reward"); n >= 0 && n != 3)
        c.Add("Signmap7", r, "reward", "needs exactly three rewards");
      for (int k = 1; k <= 4; ++k) c.RewardId(*t, r, "reward" + std::to_string(k), false);
    }
  }
  if (auto* t = c.Table("Signmap31")) {
    c.Columns(*t, {"x", "y"});
    c.Ints(*t, {"x", "y"});
    c.RowRange(*t, 1, 31, "the calendar page");
  }
  if (auto* t = c.Table("Signmap31Reward")) {
    auto pairs = Join(Seq("reward", 1, 4), Seq("count", 1, 4));
    c.Columns(*t, pairs);
    c.Ints(*t, pairs);
    c.RowRange(*t, 1, 93, "the 93 calendar days");
    std::set<int> big(std::begin(kBigCalendarDays), std::end(kBigCalendarDays));
    for (int d = 1; d <= 93; ++d) {
      const std::string r = std::to_string(d);
      if (!t->Has(r)) continue;
      for (int k = 1; k <= (big.count(d) ? 4 : 1); ++k) c.RewardId(*t, r, "reward" + std::to_string(k), false);
    }
  }
  if (auto* t = c.Table("signinGG")) {
    c.Columns(*t, {"iType", "icon", "reward", "inumber1", "inumber2"});
    c.Ints(*t, {"iType", "icon", "reward", "inumber1", "inumber2"});
    c.RowRange(*t, 1, 21, "three week variants of seven days");
    for (const auto& r : t->rows()) c.RewardId(*t, r, "icon", false);
    for (int w = 1; w <= 3; ++w)
      if (t->Has(std::to_string(7 * w))) c.RewardId(*t, std::to_string(7 * w), "reward", false);
  }
  for (const char* name : {"zhuanpanGG", "zhuanpan"}) {
    if (auto* t = c.Table(name)) {
      auto w = Seq("imax", 1, 4);
      c.Columns(*t, Join({"icon", "name", "nameen", "inumber"}, w));
      c.Ints(*t, Join({"inumber"}, w));
      c.RowRange(*t, 1, 10, "the wheel's prizes");
      for (const auto& r : t->rows()) c.RewardId(*t, r, "icon", false);
    }
  }
  for (const char* name : {"zhuanpanMoneyGG", "zhuanpanMoney"}) {
    if (auto* t = c.Table(name)) {
      c.Columns(*t, {"Type", "money", "UpText"});
      c.Ints(*t, {"Type", "money"});
      c.RowRange(*t, 0, 4, "spin prices, first spin and the next four");
    }
  }
  if (auto* t = c.Table("TaskList1")) {
    c.Columns(*t, {"task", "taskCount", "taskremark", "Type", "Rid1", "Rcount1", "Rid2", "Rcount2", "taskadd"});
    c.Ints(*t, {"taskCount", "Rcount1", "Rcount2"});
    c.Rows(*t, Join(Seq("task", 1, 7), Seq("taskadd", 1, 7)), "two tasks on each of seven days");
    for (const auto& r : t->rows()) {
      c.RewardId(*t, r, "Rid1", false);
      c.RewardId(*t, r, "Rid2", false);
    }
  }
  if (auto* t = c.Table("hua4")) {
    c.Columns(*t, {"iConfigData"});
    c.Ints(*t, {"iConfigData"});
    c.RowRange(*t, 1, 4, "garden constants, rows 2 and 3 scale rewards 14 and 15");
  }
  if (auto* t = c.Table("hua6")) {
    c.Columns(*t, {"inumber", "sReward"});
    c.Ints(*t, {"inumber"});
    c.RowRange(*t, 1, 5, "boss rewards");
    for (const auto& r : t->rows())
      if (int n = c.RewardList(*t, r, "sReward"); n >= 0 && n < 4)
        c.Add("hua6", r, "sReward", "holds " + std::to_string(n) + " options; one of the first four is drawn");
  }
  if (auto* t = c.Table("UserLevelManager")) {
    c.Columns(*t, {"S", "Z", "SL"});
    c.Rows(*t, {"1"}, "the only player level");
    c.Ints(*t, {"S", "SL"});
    c.Numbers(*t, {"Z"});
    c.AtLeast(*t, {"S", "SL"}, 0, "a count of failures and a score step");
    if (t->HasColumn("Z"))
      for (const auto& r : t->rows())
        if (const std::string& z = *t->TryGet(r, "Z"); !z.empty() && z[0] == '-')
          c.Add("UserLevelManager", r, "Z", Q(z) + " is below 0 (a score step)");
  }
}

bool ValidUtf8(std::string_view s) {
  for (size_t k = 0; k < s.size();) {
    const auto c = static_cast<unsigned char>(s[k]);
    const int n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || k + n > s.size() || (n == 2 && c < 0xC2)) return false;
    for (int j = 1; j < n; ++j)
      if ((static_cast<unsigned char>(s[k + j]) & 0xC0) != 0x80) return false;
    k += n;
  }
  return true;
}

// A text a label would show as boxes or as nothing: the id and each language's text are UTF-8,
// an id holds no control characters, and no text is empty.
void CheckTextTable(Checker& c, const eng::TextTable& t) {
  std::vector<std::string> cols(kTextColumns.begin(), kTextColumns.end());
  c.Columns(t, cols);
  for (const auto& r : t.rows()) {
    const bool idBroken = !ValidUtf8(r) || std::any_of(r.begin(), r.end(), [](char ch) {
      return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F;
    });
    if (idBroken || r.find_first_not_of(' ') == std::string::npos) {
      c.Add("Language", r.substr(0, 40), "", "the text id is damaged (empty, control characters or broken UTF-8)");
      continue;
    }
    for (const auto& col : cols) {
      const std::string* v = t.TryGet(r, col);
      if (!v) continue;
      if (v->empty())
        c.Add("Language", r, col, "is empty; the label would show nothing");
      else if (!ValidUtf8(*v))
        c.Add("Language", r, col, "is not UTF-8; the label would show broken characters");
    }
  }
}

void CheckTextAndSound(Checker& c) {
  if (auto* t = c.Table("Audio")) {
    c.Columns(*t, {"name"});
    c.Rows(*t, SoundKeys(), "a sound the game plays");
  }
  if (auto* t = c.Table("LanguageLogin")) c.Rows(*t, {"Login_Loading", "Login_Play"}, "a text of the first scene");
  if (auto* t = c.Table("Language")) CheckTextTable(c, *t);
  c.Table("LanguageStyle_Simplified_Chinese");
  if (auto* t = c.Table("Bubble")) c.Columns(*t, {"type", "img", "attributes", "shape", "belf", "down"});
  // Loaded and kept, but no screen of this game reads them: only their presence matters.
  for (const auto& n :
       Join({"hua1", "hua2", "hua3", "hua5", "PayGold", "Signin", "TaskList", "NewTaskList", "LotteryNameTest"},
            Seq("Signin_", 1, 12)))
    c.Table(n);
}

}  // namespace

std::string TableProblem::ToString() const {
  std::string s = file;
  if (!row.empty()) s += ", row " + Q(row);
  if (!column.empty()) s += ", column " + Q(column);
  return s + ": " + message;
}

std::vector<std::string> AllTableNames() {
  std::vector<std::string> v = {"Language",
                                "LanguageStyle_Simplified_Chinese",
                                "hua1",
                                "hua2",
                                "hua3",
                                "hua4",
                                "hua5",
                                "hua6",
                                "videoReward",
                                "PayGold",
                                "Bubble",
                                "levelTypeAndRemark",
                                "UserLevelManager",
                                "MapBtnConfig",
                                "MapBtnConfig_min",
                                "playvideo"};
  v = Join(v, Seq("Signin_", 1, 12));
  v = Join(v, {"Signin",         "shoplb",
               "BuyDaojuList",   "signinGG",
               "BuyDaojuRemark", "zhuanpanGG",
               "zhuanpan",       "zhuanpanMoneyGG",
               "zhuanpanMoney",  "LotteryNameTest",
               "MapReward",      "TaskList",
               "TaskList1",      "NewTaskList",
               "ChinaPay",       "SkillPriceChina",
               "SkillPrice",     "LevelReward",
               "Mapicon",        "ChinaBuyLive",
               "SystemConfig",   "Signmap31Reward",
               "Signmap31",      "Signmap7",
               "LanguageLogin",  "Audio"});
  return v;
}

std::vector<TableProblem> CheckTables(const TableSet& tables) {
  std::vector<TableProblem> out;
  Checker c(tables, out);
  CheckMaps(c);
  CheckShop(c);
  CheckRewards(c);
  CheckTextAndSound(c);
  return out;
}

namespace {

// Reads and checks every table, taking each one's text from `load`.
std::vector<TableProblem> CheckLoaded(const std::function<std::optional<std::string>(const std::string&)>& load) {
  TableSet tables;
  std::vector<TableProblem> read;
  for (const auto& name : AllTableNames()) {
    const std::string resource = "Data/" + name;
    auto text = load(name);
    if (!text) {
      read.push_back({resource, "", "", "missing (every table the game loads must ship, even empty)"});
      continue;
    }
    try {
      tables.emplace(name, eng::TextTable::Parse(resource, *text, DataManager::SeparatorOf(name)));
    } catch (const eng::TableError& e) {
      read.push_back({resource, "", "", e.what()});
    }
  }
  std::vector<TableProblem> checked = CheckTables(tables);
  // A table that failed to read was already reported; don't report it missing a second time.
  std::set<std::string> reported;
  for (const auto& p : read) reported.insert(p.file);
  for (auto& p : checked)
    if (!(p.row.empty() && p.column.empty() && reported.count(p.file))) read.push_back(std::move(p));
  return read;
}

std::optional<std::string> ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

std::vector<TableProblem> CheckTables(eng::Resources& resources) {
  return CheckLoaded([&](const std::string& name) { return resources.TryLoadText("Data/" + name); });
}

std::vector<std::string> CheckTableFiles(const std::optional<std::filesystem::path>& dataDir) {
  // DIR/Data/<name> and DIR/<name> (with or without an extension) before the shipped tables.
  std::vector<std::filesystem::path> folders;
  if (dataDir) folders = {*dataDir / "Data", *dataDir};
  eng::Resources shipped;
  auto load = [&](const std::string& name) -> std::optional<std::string> {
    std::error_code ec;
    for (const auto& folder : folders) {
      if (std::filesystem::is_regular_file(folder / name, ec)) return ReadFile(folder / name);
      for (const auto& ext : eng::Resources::Extensions(eng::ResourceKind::Text))
        if (std::filesystem::is_regular_file(folder / (name + ext), ec)) return ReadFile(folder / (name + ext));
    }
    return shipped.TryLoadText("Data/" + name);
  };
  std::vector<std::string> out;
  for (const auto& p : CheckLoaded(load)) out.push_back(p.ToString());
  return out;
}

}  // namespace hexpop
