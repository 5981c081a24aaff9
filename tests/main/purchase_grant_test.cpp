// What a paid product gives, through the shipped wiring: the game registered as the executable
// registers it, the sandbox store, and the player's store on disk, reopened for every "restart"
// so that every count below is what reached the disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/app_state.h"
#include "app/host_bridge.h"
#include "app/panel_stack.h"
#include "data/data_manager.h"
#include "data/game_clock.h"
#include "data/lives.h"
#include "data/store.h"
#include "economy/booster_inventory.h"
#include "economy/purchase_grant.h"
#include "economy/shop_services.h"
#include "economy/wallet.h"
#include "main/game_wiring.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/host.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "test_support/temp_dir.h"

using namespace hexpop;
using Outcome = eng::DesktopHost::PayOutcome;

namespace {

// 2026-12-28 12:00:00 UTC.
constexpr int64_t kNoon = 1798459200;
// Seconds, like kNoon. SetDay turns the sum into the milliseconds the fake clock takes.
constexpr int64_t kDay = 86400;

// Runs real purchases from order to grant against a store on disk, under a clock that stands still
// unless a test moves it. Restart throws the engine and the app state away and builds them again
// over the same folder, so what a test reads afterwards was saved. The folder, the clock and the
// collected errors belong to the fixture and last through restarts.
class PurchaseGrant : public ::testing::Test {
 protected:
  // The clock is set up before Open runs in the body, so the first engine already starts on the
  // fake day.
  PurchaseGrant() : clock(kNoon * 1000), scoped(clock) {
    Open();
    // Messages of level Error and above are gathered one per line for tests to search. The hook is
    // added after the first Open, so errors of that first start are not collected.
    hook = eng::Log::AddHook([this](eng::LogLevel level, const std::string& m, const std::string&) {
      if (level >= eng::LogLevel::Error) errors += m + "\n";
    });
  }
  ~PurchaseGrant() override {
    // The hook captures this fixture, so it has to go before the fixture's members do.
    eng::Log::RemoveHook(hook);
    Close();
  }

  void Open() {
    ResetAppState();
    NetDay::ResetForTests();
    engine = std::make_unique<eng::Engine>();
    engine->SetPrefs(std::make_unique<eng::SqlitePrefs>(dir.path()));
    engine->resources().SetRoots({HEXPOP_SOURCE_ASSETS});
    // The raw pointer is taken before ownership moves to the engine. It is good until that engine
    // is destroyed, and each Open renews it, so a test must not keep a copy of it across Restart.
    auto h = std::make_unique<eng::DesktopHost>(eng::DesktopStore::Sandbox);
    host = h.get();
    engine->SetHost(std::move(h));
    DataManager::ResetForTests();
    DataManager::Instance().LoadAllTables();
    RegisterScenes(*engine);  // the shipped seams: GrantPurchase and ShowPurchaseGoods
    UI::Instance().LoadPanelTable();
  }
  void Close() {
    // Close can meet an empty engine, hence the check. Afterwards the host pointer must not be
    // used until Open sets it again.
    if (engine) engine->Tick(1.0 / 60);
    engine.reset();
    ResetAppState();
  }
  void Restart() {
    Close();
    Open();
  }
  void Frames(int n = 3) {
    for (int i = 0; i < n; ++i) engine->Tick(1.0 / 60);
  }
  // Days count from kNoon, not from the current setting: SetDay(3) followed by SetDay(-10) lands
  // ten days before kNoon, not seven.
  void SetDay(int64_t days) { clock.SetMs((kNoon + days * kDay) * 1000); }
  static Purchases& Ledger() { return HostBridge::Instance().purchases; }

  // Orders the product, has the store approve it, and restarts: the order's id.
  std::string BuyApproved(const std::string& product) {
    EXPECT_EQ(Ledger().Buy(product), Purchases::Start::Asked) << product;
    // The newest order is taken from the end of the list. If none was opened the id is empty,
    // since calling back() on an empty vector is undefined.
    const auto open = Purchases::OpenOrders();
    const std::string order = open.empty() ? std::string() : open.back();
    host->AnswerPay(order, Outcome::Succeed);
    Frames();
    Restart();
    return order;
  }
  // A product row changed in place (a broken or missing row shipped in an update).
  static void ReplaceProductTable(const std::string& from, const std::string& to) {
    std::ifstream in(std::string(HEXPOP_SOURCE_ASSETS) + "/Data/ChinaPay.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    const size_t at = s.find(from);
    // This ASSERT leaves just the helper, not the test that called it; the table then stays as it
    // was.
    ASSERT_NE(at, std::string::npos) << from;
    // The first match alone is replaced, and only in the copy held in memory. The next Restart
    // loads the shipped table again.
    s.replace(at, from.size(), to);
    DataManager::Instance().productTable = eng::TextTable::Parse("ChinaPay", s);
  }

  testing_support::TempDir dir;
  eng::FakeClock clock;
  // Declared after the clock, so it is destroyed first, while the clock it was given still exists.
  eng::ScopedClock scoped;
  std::unique_ptr<eng::Engine> engine;
  eng::DesktopHost* host = nullptr;
  std::string errors;
  int hook = 0;
};

TEST_F(PurchaseGrant, ADiamondPackCreditsItsDiamondsAndWritesThePurchaseRecords) {
  const std::string day = GameClock::Today();
  const std::string order = BuyApproved("Bubble_GOLD2");
  EXPECT_TRUE(Purchases::Granted(order));
  EXPECT_EQ(Wallet::Diamonds(), 130);
  // The total is kept as a float, so sums of prices are compared with a small tolerance.
  EXPECT_NEAR(GetKeyFloat("DB_PayGOLDCount"), 1.79f, 1e-4);
  EXPECT_EQ(GetKeyInt("iMoneyLog"), 12);
  // Some keys carry the day at their end. The day was read before the purchase, and still matches
  // after the restart because the fake clock does not move.
  for (const std::string& key : std::vector<std::string>{"PAYBubble_GOLD2", "PAYBubble_GOLD2" + day, "PayDay" + day,
                                                         "DB_CHONGZHI", "DB_DoublePay", "GooglePayfreeAD"})
    EXPECT_EQ(GetKeyInt(key), 1) << key;

  // The order id is what stops a second grant: the totals stay at 130 and 12 although the store
  // reports success again.
  host->AnswerPay(order, Outcome::Succeed);  // the store answers the same order again
  Frames();
  Restart();
  EXPECT_EQ(Wallet::Diamonds(), 130);
  EXPECT_EQ(GetKeyInt("iMoneyLog"), 12);

  BuyApproved("Bubble_GOLD1");  // a second purchase adds to the totals
  // The first pack gave 130 and this one adds 60. In the same way the money log goes from 12 to
  // 18, and the amount paid from 1.79 to 2.68.
  EXPECT_EQ(Wallet::Diamonds(), 190);
  EXPECT_NEAR(GetKeyFloat("DB_PayGOLDCount"), 1.79f + 0.89f, 1e-4);
  EXPECT_EQ(GetKeyInt("iMoneyLog"), 18);
}

TEST_F(PurchaseGrant, AGiftPackGrantsExactlyWhatTheShopShows) {
  const int livesBefore = Lives::Count();
  BuyApproved("Bubble_LB2");
  // Row: 150 diamonds, skill1 3, skill2 3, skill3 2.
  EXPECT_EQ(Lives::Count(), livesBefore);
  EXPECT_EQ(BoosterInventory::Count(1), 3);
  EXPECT_EQ(BoosterInventory::Count(2), 3);
  EXPECT_EQ(BoosterInventory::Count(3), 2);
  EXPECT_EQ(Wallet::Diamonds(), 150) << "a pack's diamonds arrive once, not also as bought diamonds";
  EXPECT_EQ(GetKeyInt("PAYBubble_LB2"), 1);

  // What the gift tab shows of each pack ("shoplb") is what its row grants, no more, no less.
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    std::vector<PurchaseGood> goods = PackGoodsOfRow("Bubble_LB" + std::to_string(n));
    const std::string* shown = DataManager::Instance().shopPackTable.TryGet(std::to_string(n), "sdata");
    ASSERT_NE(shown, nullptr);
    std::vector<PurchaseGood> listed;
    std::stringstream items(*shown);
    // An 'F' parts the goods and a '|' parts id from count, so "2|3F9|4" reads as good 2 three
    // times and good 9 four times. A trailing 'F' yields no extra item.
    for (std::string item; std::getline(items, item, 'F');) {
      const size_t bar = item.find('|');
      listed.push_back({std::stoi(item.substr(0, bar)), std::stoi(item.substr(bar + 1))});
    }
    // Ordering by id and then by count makes the comparison ignore the order of the goods, while a
    // good listed twice on one side and once on the other still fails.
    auto order = [](const PurchaseGood& a, const PurchaseGood& b) {
      return a.rewardId != b.rewardId ? a.rewardId < b.rewardId : a.count < b.count;
    };
    std::sort(goods.begin(), goods.end(), order);
    std::sort(listed.begin(), listed.end(), order);
    EXPECT_EQ(goods, listed);
  }
}

TEST_F(PurchaseGrant, BuyingPackSevenMakesPacksSevenAndEightPurchasableAgain) {
  // Pack eight is marked as bought beforehand, so the zero read below shows that buying pack seven
  // cleared the mark, not that it was missing from the start.
  SetKeyInt("PAYBubble_LB8", 1);
  BuyApproved("Bubble_LB7");
  EXPECT_EQ(GetKeyInt("PAYBubble_LB7"), 0);
  EXPECT_EQ(GetKeyInt("PAYBubble_LB8"), 0);
  EXPECT_EQ(Lives::UnlimitedSecondsLeft(), 3 * 3600) << "the row's unlimited hours, once";
}

// The three products are bought one after another on the same store, so the paid total at the end
// is their sum, 5.37.
TEST_F(PurchaseGrant, TheLivesProductsAndTheAdvertsProduct) {
  const int lives = Lives::Count();
  BuyApproved("Fivelives");
  EXPECT_EQ(Lives::Count(), lives + 5);
  BuyApproved("TwoHourUnlimitedLives");
  // Exact to the second, although a restart lies in between, because the fake clock stands still.
  EXPECT_EQ(Lives::UnlimitedSecondsLeft(), 2 * 3600);
  BuyApproved("Adsfree");
  // RawStore reads the key as it is spelled. GetKeyInt finds nothing under the same name, so the
  // two do not read the same entry.
  EXPECT_EQ(RawStore::Instance().GetInt("IsClearAd"), 1) << "kept under its bare name";
  EXPECT_EQ(GetKeyInt("IsClearAd"), 0);
  EXPECT_EQ(Wallet::Diamonds(), 0);
  for (const char* p : {"PAYFivelives", "PAYTwoHourUnlimitedLives", "PAYAdsfree"}) EXPECT_EQ(GetKeyInt(p), 1) << p;
  EXPECT_NEAR(GetKeyFloat("DB_PayGOLDCount"), 0.89f + 1.79f + 2.69f, 1e-4) << "what was paid for lives counts too";
}

TEST_F(PurchaseGrant, TheNovicePackGivesItsGiftOnce) {
  BuyApproved("yiyuantehuilibao");
  EXPECT_EQ(GetKeyInt("DB_XINSHOULIBAO"), 1);
  EXPECT_EQ(Wallet::Coins(), 1000);
  EXPECT_EQ(Wallet::Diamonds(), 30) << "and the row's own goods";
  EXPECT_EQ(BoosterInventory::Count(1), 2) << "one from the gift, one from the row";

  // StartPurchase refuses a second sale, so no order is opened. BuyApproved goes to the ledger
  // directly and passes that check by, which is how the repeated order below comes about.
  StartPurchase("yiyuantehuilibao");  // the shop sells it once
  EXPECT_TRUE(Purchases::OpenOrders().empty());
  BuyApproved("yiyuantehuilibao");  // an order that was asked anyway: its row, not the gift again
  EXPECT_EQ(Wallet::Coins(), 1000);
  // The row's 30 diamonds come a second time, making 60, while the gift's 1000 coins do not. The
  // repeat is reported as an error naming the gift's key.
  EXPECT_EQ(Wallet::Diamonds(), 60);
  EXPECT_NE(errors.find("DB_XINSHOULIBAO"), std::string::npos);
}

TEST_F(PurchaseGrant, EachVipWeekIsGrantedOnceUnderAMovingClock) {
  struct Step {
    const char* what;
    int64_t day;       // the clock, in days from the first purchase
    bool newOrder;     // a new purchase (else the first order is answered again)
    int weekStartDay;  // the week its goods are marked with, or -1 for no grant
    int endDay;        // "DB_Vip7" afterwards, in days from the first purchase
  };
  // A week covers seven days with both ends counted, so the first runs from day 0 to 6. A purchase
  // made before the stored end continues from it: 7 to 13, then 14 to 20 even with the clock set
  // back. On day 30 the stored end, 20, has passed, so the week starts that day and ends on 36.
  const Step steps[] = {
      {"bought", 0, true, 0, 6},
      {"the same order again, three days on", 3, false, -1, 6},
      {"bought again within the week: the next week", 3, true, 7, 13},
      {"the clock set back ten days", -10, true, 14, 20},
      {"the same order again, clock still back", -10, false, -1, 20},
      {"the clock set forward past every week", 30, true, 30, 36},
  };
  const eng::Date first = *eng::ParseDate(GameClock::Today());
  // Days are added on the calendar before the date becomes a number, because the weeks cross the
  // end of a year: 28 December plus six is 3 January.
  auto dayNumber = [&](int64_t d) { return std::stoi(eng::FormatDay(eng::AddDays(first, d))); };
  std::string firstOrder;
  int weeks = 0;
  // The steps build on each other and must keep their order, since each starts from the week end
  // the previous one left on disk.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    SetDay(s.day);
    if (s.newOrder) {
      const std::string order = BuyApproved("VipPlayer");
      if (firstOrder.empty()) firstOrder = order;
    } else {
      host->AnswerPay(firstOrder, Outcome::Succeed);
      Frames();
      Restart();
    }
    // A repeated answer has -1 here and leaves the count of weeks alone, so the coins and diamonds
    // below must not have grown. After the four purchases they stand at 12000 and 2000.
    if (s.weekStartDay >= 0) {
      ++weeks;
      EXPECT_EQ(GetKeyInt("DB_RewardCheckVip7" + std::to_string(dayNumber(s.weekStartDay))), 1);
    }
    EXPECT_EQ(VipWeekEnd(), dayNumber(s.endDay));
    EXPECT_EQ(Wallet::Coins(), 3000 * weeks);
    EXPECT_EQ(Wallet::Diamonds(), 500 * weeks);
  }
  // The end day itself still belongs to the week: day 36 is active and day 37 is not.
  SetDay(36);
  EXPECT_TRUE(VipWeekActive());
  SetDay(37);
  EXPECT_FALSE(VipWeekActive());
}

TEST_F(PurchaseGrant, ABrokenVipEndDayIsLoggedAndTheWeekStartsToday) {
  // 123 cannot be read as a day. The purchase still goes through: the value is reported, and the
  // week ends six days after today because today counts as its first day.
  SetKeyInt("DB_Vip7", 123);
  BuyApproved("VipPlayer");
  EXPECT_NE(errors.find("\"DB_Vip7\" holds 123"), std::string::npos);
  EXPECT_EQ(VipWeekEnd(), std::stoi(eng::FormatDay(eng::AddDays(*eng::ParseDate(GameClock::Today()), 6))));
  EXPECT_EQ(Wallet::Coins(), 3000);
}

TEST_F(PurchaseGrant, TheDailySalePackGrantsWhatTheSalePanelStored) {
  // The contents are three pairs of id and count, written by hand here where the sale panel would
  // store them. The third id is unknown, and the checks below show that it does not hold back the
  // other two.
  SetKeyInt("DB_SaleAd3_ID1", 2);  // lives x 15c
  SetKeyInt("DB_SaleAd3_Count1", 1);
  SetKeyInt("DB_SaleAd3_ID2", 9);  // boosters of kind 0
  SetKeyInt("DB_SaleAd3_Count2", 4);
  SetKeyInt("DB_SaleAd3_ID3", 77);  // no such good: logged, skipped
  SetKeyInt("DB_SaleAd3_Count3", 1);
  const int lives = Lives::Count();
  BuyApproved("Pack_Pass_Double_12");  // pay point 40
  EXPECT_EQ(Wallet::Diamonds(), 264) << "the row's diamonds, once, through the sale contents";
  EXPECT_EQ(Lives::Count(), lives + 15);
  EXPECT_EQ(BoosterInventory::Count(0), 4);
  EXPECT_EQ(GetKeyInt("DB_iNowDaySaleAd3" + GameClock::Today()), 101);
  EXPECT_NE(errors.find("\"DB_SaleAd3_ID3\" holds 77"), std::string::npos);
  const int offer = GetKeyInt("DB_NextLb2");
  // The next offer is checked as a range, not as one value: 2 is accepted, and so is anything from
  // 4 to 13.
  EXPECT_TRUE(offer >= 2 && offer <= 13 && offer != 3) << offer;
}

TEST_F(PurchaseGrant, AProductThatCannotBeGrantedGivesNothingAndItsOrderStaysOpen) {
  struct Case {
    const char* what;
    std::string from, to;  // the change to the shipped table ("" for none)
    std::string product;
    const char* logged;
  };
  // An empty "from" leaves the table alone, so the last case fails on the product itself:
  // BuyBubble1 has a row but needs a level in play.
  const Case cases[] = {
      {"the row is gone", "Bubble_GOLD3,3,", "Renamed_GOLD3,3,", "Bubble_GOLD3", "has no row in the ChinaPay table"},
      {"a broken count", "1,340,0,0,0,0", "1,lots,0,0,0,0", "Bubble_GOLD3", "column \"igold\" holds \"lots\""},
      {"a product for a running level", "", "", "BuyBubble1", "acts on a running level"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, a message left by an earlier case could satisfy the search below.
    errors.clear();
    EXPECT_EQ(Ledger().Buy(c.product), Purchases::Start::Asked);
    const std::string order = Purchases::OpenOrders().back();
    if (!c.from.empty()) ReplaceProductTable(c.from, c.to);  // the table changed before the answer
    host->AnswerPay(order, Outcome::Succeed);
    Frames();
    EXPECT_NE(errors.find(c.logged), std::string::npos) << errors;
    EXPECT_FALSE(Purchases::Granted(order));
    Restart();
    EXPECT_EQ(Wallet::Diamonds(), 0);
    EXPECT_FALSE(HasKey("PAY" + c.product));
    const std::vector<std::string> open = Purchases::OpenOrders();
    // Orders of the earlier cases are still open too, so this one is searched for in the list
    // instead of the list being compared whole.
    EXPECT_NE(std::find(open.begin(), open.end(), order), open.end()) << "a corrected table can still grant it";
  }
}

}  // namespace
