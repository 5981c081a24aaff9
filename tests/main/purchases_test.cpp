// Purchases and rewarded videos through the shipped wiring: the game registered as the
// executable registers it, the desktop's stores, and the player's store on disk in a temporary
// folder, reopened for every "restart". The goods are counted in the store, so a count survives
// (or is lost with) the process exactly as the grant's own writes would.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "app/app_state.h"
#include "app/app_store.h"
#include "app/edition.h"
#include "app/host_bridge.h"
#include "app/notice_panel.h"
#include "app/panel_stack.h"
#include "app/pay_mask.h"
#include "app/test_pay_sheet.h"
#include "data/data_manager.h"
#include "data/store.h"
#include "economy/shop_panel.h"
#include "main/game_wiring.h"
#include "map/map_scene.h"
#include "platform/engine.h"
#include "platform/host.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "platform/ui/ui.h"
#include "test_support/temp_dir.h"

using namespace hexpop;
using Outcome = eng::DesktopHost::PayOutcome;

namespace {

// Product for the purchase tests; where they need its pay point they look it up in the product
// table.
constexpr const char* kProduct = "Bubble_GOLD2";

// Drives orders, store answers and adverts through the registered wiring, but with grants replaced
// by counters kept in the player's store. A test buys, lets the desktop host answer, runs some
// frames and reads the counter, often after a Restart over the same folder. Since the counter is
// written where a real grant would write, it shows whether goods were given once, twice or not at
// all.
class Purchase : public ::testing::Test {
 protected:
  Purchase() { Open(); }
  ~Purchase() override { Close(); }

  // The sandbox store can be told how to answer an order. With DesktopStore::None nothing is for
  // sale and videos run in demo mode.
  void Open(eng::DesktopStore store = eng::DesktopStore::Sandbox) {
    ResetAppState();
    engine = std::make_unique<eng::Engine>();
    engine->SetPrefs(std::make_unique<eng::SqlitePrefs>(dir.path()));
    engine->resources().SetRoots({HEXPOP_SOURCE_ASSETS});
    auto h = std::make_unique<eng::DesktopHost>(store);
    host = h.get();
    engine->SetHost(std::move(h));
    DataManager::ResetForTests();
    DataManager::Instance().LoadAllTables();
    RegisterScenes(*engine);
    UI::Instance().LoadPanelTable();
    // The economy's part, counted: the goods of a product and of a reward id.
    PurchaseSeams& seams = HostBridge::Instance().seams;
    // Set after RegisterScenes, which installs the game's own grants and would replace these. Each
    // Restart comes through here, so a grant that a test puts in lasts until the next one.
    seams.grant = [](const std::string& product) {
      AddKeyInt("TestGoods_" + product, 1);
      // True means the goods were given and the order can be closed. A test below returns false
      // and finds its order still open.
      return true;
    };
    seams.showGoods = [](const std::string&) {};
    seams.grantReward = [](int id, int count, const std::string&, const std::string&) {
      AddKeyInt("TestReward_" + std::to_string(id), count);
    };
  }
  void Close() {
    if (engine) engine->Tick(1.0 / 60);
    engine.reset();
    ResetAppState();
  }
  void Restart(eng::DesktopStore store = eng::DesktopStore::Sandbox) {
    Close();
    Open(store);
  }
  void Frames(int n = 3) {
    for (int i = 0; i < n; ++i) engine->Tick(1.0 / 60);
  }
  static int Goods() { return GetKeyInt(std::string("TestGoods_") + kProduct, 0); }
  static Purchases& Shop() { return HostBridge::Instance().purchases; }
  // Starts a purchase; returns its order.
  std::string Buy() {
    EXPECT_EQ(Shop().Buy(kProduct), Purchases::Start::Asked);
    const auto open = Purchases::OpenOrders();
    return open.empty() ? std::string() : open.back();
  }
  // Entering the map makes the game ask the store about open orders, so this is also how tests set
  // off a restore.
  void OpenMap() {
    engine->LoadSceneNow(kMapSceneName);
    Frames(3);
  }

  testing_support::TempDir dir;
  std::unique_ptr<eng::Engine> engine;
  eng::DesktopHost* host = nullptr;
};

TEST_F(Purchase, AnOrderIsOnDiskBeforeTheHostIsAsked) {
  // The sandbox is given no answer and no frame runs before the restart, so what is read below was
  // saved while the order was being placed.
  const std::string order = Buy();
  ASSERT_FALSE(order.empty());
  Restart();  // nothing answered: the order and the host's in-progress keys survive
  EXPECT_EQ(Purchases::OpenOrders(), std::vector<std::string>{order});
  EXPECT_EQ(Purchases::ProductOfOrder(order), kProduct);
  EXPECT_EQ(RawStore::Instance().GetString("payCode"), order);
  EXPECT_EQ(RawStore::Instance().GetString("payName"), kProduct);
  EXPECT_EQ(RawStore::Instance().GetString("_productId"), kProduct);
  EXPECT_EQ(RawStore::Instance().GetInt("payId"), DataManager::Instance().productTable.GetInt(kProduct, "payid"));
}

TEST_F(Purchase, TheStoresAnswersGrantOnceAndOnlyASuccessGrants) {
  struct Case {
    const char* what;
    std::vector<Outcome> answers;
    int goods;
    const char* notice;  // text id of the notice, or null
  };
  // Cancel and failure close the order just as success does. They differ in giving no goods and in
  // showing a notice.
  const Case cases[] = {
      {"approved", {Outcome::Succeed}, 1, nullptr},
      {"approved twice", {Outcome::Succeed, Outcome::Succeed}, 1, nullptr},
      {"cancelled", {Outcome::Cancel}, 0, "PayCanceled"},
      {"failed", {Outcome::Fail}, 0, "PayFailed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The store on disk is shared by the cases, so the count left by the one before is set back to
    // zero.
    SetKeyInt(std::string("TestGoods_") + kProduct, 0);
    UI::Instance().ClearUI();
    const std::string order = Buy();
    for (Outcome o : c.answers) {
      host->AnswerPay(order, o);
      // Frames run after each answer, so in the "approved twice" case the second success arrives
      // when the first has been dealt with.
      Frames();
    }
    EXPECT_EQ(Goods(), c.goods);
    EXPECT_TRUE(Purchases::OpenOrders().empty()) << "the order is answered";
    EXPECT_FALSE(Shop().awaitingAnswer()) << "the buy button works again";
    if (c.notice) {
      EXPECT_EQ(Notice().text.empty() ? "" : Notice().text, BridgeText(c.notice));
    }
    Restart();
    EXPECT_EQ(Goods(), c.goods) << "the grant and its mark reached the disk together";
  }
}

TEST_F(Purchase, ASuccessAnsweredAfterARestartGrantsOnce) {
  const std::string order = Buy();
  Restart();
  // The host is a new object since the restart, and the ledger knows the order from disk alone.
  host->AnswerPay(order, Outcome::Succeed);
  Frames();
  EXPECT_EQ(Goods(), 1);
  EXPECT_TRUE(Purchases::Granted(order));
  OpenMap();  // the restore asks about open orders: none is left
  host->AnswerPay(order, Outcome::Succeed);
  Frames();
  EXPECT_EQ(Goods(), 1);
}

TEST_F(Purchase, AnOrderNeverAnsweredFreesTheButtonAndStaysOpen) {
  const std::string order = Buy();
  // A second purchase is refused while the first waits for its answer, so one press cannot open
  // two orders.
  EXPECT_EQ(Shop().Buy(kProduct), Purchases::Start::Busy);
  // Two frames past the wait, so that rounding of the frame times cannot leave the ledger just
  // short of it. The button is freed, but the order stays on record in case the answer comes
  // later.
  Frames(static_cast<int>(Purchases::kAnswerWaitSeconds * 60) + 2);
  EXPECT_FALSE(Shop().awaitingAnswer());
  EXPECT_EQ(Purchases::OpenOrders().front(), order);
  OpenMap();  // the store never took the money: the restore finds nothing
  Frames();
  EXPECT_EQ(Goods(), 0);
}

// The game dies between the store's answer and the grant's commit: after the restart the map's
// restore asks the store again, which remembers the order it approved, and the goods arrive once.
TEST_F(Purchase, AKillBetweenTheAnswerAndTheGrantIsRestoredOnceAtTheMap) {
  const std::string order = Buy();
  Frames();
  // The engine is closed before the fork, because an open SQLite connection must not be carried
  // into a child process. Parent and child each open their own.
  Close();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Open();
    // Replaces the counting grant that Open has just set, so this must come after it.
    HostBridge::Instance().seams.grant = [](const std::string& product) {
      AddKeyInt("TestGoods_" + product, 1);
      // _exit ends the process at once, without destructors or exit handlers, so nothing gets a
      // chance to commit on the way out.
      _exit(0);  // inside the grant's transaction: nothing of it is committed
      return true;
    };
    host->AnswerPay(order, Outcome::Succeed);
    for (int i = 0; i < 10; ++i) engine->Tick(1.0 / 60);
    // A different code from the one in the grant, so the parent can tell a child that died in the
    // right place from one that never got there.
    _exit(3);  // the grant never ran
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "the child died inside the grant";
  Open();
  EXPECT_EQ(Goods(), 0) << "neither the goods nor the mark";
  EXPECT_FALSE(Purchases::Granted(order));
  // The store's approval outlived the child although the grant did not. The restore depends on
  // this: it asks about the open order and is told that it was approved.
  EXPECT_TRUE(host->ApprovedOrders().count(order));
  OpenMap();
  Frames();
  EXPECT_EQ(Goods(), 1);
  // A second start and a second visit to the map check that the restored order was marked as
  // granted and is not restored again.
  Restart();
  OpenMap();
  Frames();
  EXPECT_EQ(Goods(), 1);
}

TEST_F(Purchase, TheHostsRestoreByPayPointGrantsTheOpenOrderOnce) {
  const std::string payId = std::to_string(DataManager::Instance().productTable.GetInt(kProduct, "payid"));
  const std::string order = Buy();
  host->SendCallback("onPaySuccessChinaID", payId);
  Frames();
  // The first callback gives nothing yet and just notes the pay point. The goods come with the
  // reward callback below, which also removes the note.
  EXPECT_EQ(GetKeyInt("BUFAPay"), std::stoi(payId));
  // Sent twice on purpose: the first finds the open order and grants it, the second finds none
  // left.
  for (int i = 0; i < 2; ++i) host->SendCallback("onPaySuccessChinaRewardID", payId);
  Frames();
  EXPECT_EQ(Goods(), 1);
  EXPECT_FALSE(HasKey("BUFAPay"));
  // A bare product name with no order, and a broken id, grant nothing.
  host->SendCallback("onPaySuccessChina", kProduct);
  host->SendCallback("onPaySuccessChinaRewardID", "2x");
  Frames();
  EXPECT_EQ(Goods(), 1);
}

TEST_F(Purchase, TheSandboxSheetAnswersThroughTheStoresCallbacks) {
  OpenMap();
  Buy();
  Frames(4);
  auto* sheet = dynamic_cast<TestPaySheet*>(UI::Instance().LivePanel(UIPanelType::TestPaySheet));
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->request().name, kProduct);
  EXPECT_FALSE(sheet->priceText().empty());
  sheet->Answer(Outcome::Succeed);
  // No frame runs between the two presses, so the sheet itself has to ignore the second one.
  sheet->Answer(Outcome::Succeed);  // a second press does nothing
  Frames(4);
  EXPECT_EQ(Goods(), 1);
  EXPECT_EQ(UI::Instance().LivePanel(UIPanelType::TestPaySheet), nullptr);
}

// The mask goes up under the sandbox's sheet and outlasts its second there: closing the top
// panel then would close the sheet. It goes with the answer, and never takes the notice above it.
TEST_F(Purchase, ThePayMaskWaitsUnderTheSheetAndGoesWithTheAnswer) {
  struct Case {
    Outcome answer;
    UIPanelType topAfter;
  };
  // After a success nothing is left open. After a cancel or a failure the notice stays on top,
  // which shows that removing the mask did not take it along.
  for (const Case c : {Case{Outcome::Succeed, UIPanelType::NONE}, Case{Outcome::Cancel, UIPanelType::NoticePanel},
                       Case{Outcome::Fail, UIPanelType::NoticePanel}}) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    UI::Instance().ClearUI();
    OpenMap();
    Buy();
    Frames(2);
    ASSERT_EQ(UI::Instance().GetTopPanelType(), UIPanelType::TestPaySheet);
    ASSERT_NE(UI::Instance().LivePanel(UIPanelType::PayMaskPanel), nullptr);
    // Twice the mask's longest time. It is overdue by then but stays, since it leaves by itself
    // when it is the top panel.
    Frames(static_cast<int>(PayMask::kLongestSeconds * 60) * 2);
    EXPECT_EQ(UI::Instance().GetTopPanelType(), UIPanelType::TestPaySheet) << "the sheet is not closed by the mask";
    EXPECT_NE(UI::Instance().LivePanel(UIPanelType::PayMaskPanel), nullptr) << "due, but not the top";
    auto* sheet = dynamic_cast<TestPaySheet*>(UI::Instance().TopPanel());
    ASSERT_NE(sheet, nullptr);
    sheet->Answer(c.answer);
    Frames(4);
    EXPECT_EQ(UI::Instance().LivePanel(UIPanelType::PayMaskPanel), nullptr);
    EXPECT_EQ(UI::Instance().GetTopPanelType(), c.topAfter);
    // Two more seconds give a late close the time to hit the wrong panel.
    Frames(120);
    EXPECT_EQ(UI::Instance().GetTopPanelType(), c.topAfter) << "nothing else was closed";
  }
}

TEST_F(Purchase, ThePayMaskTakesThePressesForASecondWithoutAnAnswer) {
  OpenMap();
  // With no sheet above it the mask is the top panel, so here its time limit can take effect.
  host->SetPaySheet(nullptr);  // the store shows nothing and does not answer
  // Opened before the purchase, so it lies under the mask and must come back to the top once the
  // mask has gone.
  UI::Instance().OpenPanel(UIPanelType::NoticePanel);
  const std::string order = Buy();
  Frames(2);
  auto* mask = UI::Instance().TopPanel();
  ASSERT_EQ(UI::Instance().GetTopPanelType(), UIPanelType::PayMaskPanel);
  EXPECT_NE(UI::Instance().LivePanel(UIPanelType::NoticePanel), nullptr) << "the panel below stays";
  const auto* veil = mask->gameObject()->GetComponent<eng::Image>();
  ASSERT_NE(veil, nullptr);
  EXPECT_TRUE(veil->raycastTarget);
  // With the two frames already run this stops eight frames short of the limit. The fifteen that
  // follow end seven frames past it, so the mask is seen just before and just after its time.
  Frames(static_cast<int>(PayMask::kLongestSeconds * 60) - 10);
  EXPECT_EQ(UI::Instance().GetTopPanelType(), UIPanelType::PayMaskPanel);
  Frames(15);
  EXPECT_EQ(UI::Instance().GetTopPanelType(), UIPanelType::NoticePanel);
  EXPECT_TRUE(Shop().awaitingAnswer()) << "the order still waits for the store";
  EXPECT_EQ(Purchases::OpenOrders(), std::vector<std::string>{order});
}

// The store's price list reaches the shop's diamond tab by the rows' "googlekey"; a product the
// list leaves out, or names in a broken entry, keeps the table's price.
TEST_F(Purchase, TheStoresPriceListIsWhatTheDiamondTabShows) {
  const eng::TextTable& products = DataManager::Instance().productTable;
  auto storeId = [&](const char* product) { return products.Get(product, "googlekey"); };
  const std::string tablePrice2 = ProductPriceText("Bubble_GOLD2");
  // Entries end in '|' and join the store's id to its price with '#'. The second lacks the '#',
  // which must spoil neither of its neighbours.
  host->SendCallback("CommodityPricesSave", storeId("Bubble_GOLD1") + "#HK$ 7.00|" + storeId("Bubble_GOLD2") +
                                                "HK$ 15.00|" + storeId("Bubble_GOLD3") + "#HK$ 38.00|");
  OpenMap();
  OpenShop(ShopTab::Diamonds);
  Frames(5);
  auto* shop = dynamic_cast<ShopPanel*>(UI::Instance().LivePanel(UIPanelType::Shop));
  ASSERT_NE(shop, nullptr);
  ASSERT_EQ(shop->tab(), ShopTab::Diamonds);
  // A missing label comes back as readable text, so the comparison fails with a message instead of
  // a crash.
  auto price = [&](const char* product) {
    eng::GameObject* label = shop->tabPages[2]->FindChild(std::string(product) + "/Buy/Price");
    return label ? label->GetComponent<eng::Label>()->text : std::string("(no label)");
  };
  EXPECT_EQ(price("Bubble_GOLD1"), "HK$ 7.00");
  EXPECT_EQ(price("Bubble_GOLD2"), tablePrice2) << "its entry has no \"#\"";
  EXPECT_EQ(price("Bubble_GOLD3"), "HK$ 38.00");
  EXPECT_EQ(price("Bubble_GOLD4"), "$" + products.Get("Bubble_GOLD4", "iMoneyiosen")) << "not in the list";
}

TEST_F(Purchase, WithoutTheEconomyNothingIsSold) {
  // With the grant switched off the purchase is refused before an order is written, so money
  // cannot be taken for goods that nobody would hand over.
  HostBridge::Instance().seams.grant.OffToNothing("a test without the economy");
  EXPECT_EQ(Shop().Buy(kProduct), Purchases::Start::NoStore);
  EXPECT_TRUE(Purchases::OpenOrders().empty());
  EXPECT_EQ(Notice().text, BridgeText("PayFailed"));
}

TEST_F(Purchase, AGrantThatGivesNothingLeavesTheOrderOpen) {
  HostBridge::Instance().seams.grant = [](const std::string&) { return false; };
  const std::string order = Buy();
  host->AnswerPay(order, Outcome::Succeed);
  Frames();
  EXPECT_FALSE(Purchases::Granted(order));
  EXPECT_EQ(Purchases::OpenOrders(), std::vector<std::string>{order}) << "a corrected table can still grant it";
  // The wait ends although the order stays open: the store has answered, so the player may buy
  // again.
  EXPECT_FALSE(Shop().awaitingAnswer());
}

TEST_F(Purchase, FlagsReadAsTheHostSpellsThem) {
  struct Case {
    eng::DesktopStore store;
    bool iap, demoAd, ads;
  };
  // The two stores are opposites in the three flags. The sandbox comes last on purpose, because
  // the purchase after the loop needs a store that sells.
  for (const Case c :
       {Case{eng::DesktopStore::None, false, true, false}, Case{eng::DesktopStore::Sandbox, true, false, true}}) {
    Restart(c.store);
    HostBridge& b = HostBridge::Instance();
    EXPECT_EQ(b.IsIAP(), c.iap);
    EXPECT_EQ(b.IsDemoAd(), c.demoAd);
    EXPECT_EQ(b.AdFlag(), c.ads);
    EXPECT_FALSE(b.IsDemo());
  }
  EXPECT_EQ(Shop().Buy(kProduct), Purchases::Start::Asked);
  // The flags are compared with exact spellings that differ from each other, so "1" does not
  // switch on purchases and "true" does not switch on demo adverts.
  host->SetAppInfo("iap", "1");  // only "true" is on
  EXPECT_FALSE(HostBridge::Instance().IsIAP());
  host->SetAppInfo("demoAd", "true");  // only "y" is on
  EXPECT_FALSE(HostBridge::Instance().IsDemoAd());
  Restart(eng::DesktopStore::None);
  EXPECT_EQ(Shop().Buy(kProduct), Purchases::Start::NoStore);
}

TEST_F(Purchase, EveryHostCallbackIsRoutedOrIgnoredByNameAndNoneThrows) {
  using H = HostBridge::Handling;
  // The names come from the routing table itself, so a callback added there is tested without a
  // change here. The arguments are empty, not a number, negative and broken JSON.
  for (const auto& [name, handling] : HostBridge::RoutingTable())
    for (const char* arg : {"", "x", "-1", "{not json"}) {
      SCOPED_TRACE(name + "(" + arg + ")");
      const H got = HostBridge::Instance().Route(name, arg);
      if (handling == H::Ignored)
        EXPECT_EQ(got, H::Ignored);
      else
        EXPECT_NE(got, H::Unknown);
    }
  EXPECT_EQ(HostBridge::Instance().Route("NoSuchCallback", "1"), H::Unknown);
  EXPECT_EQ(HostBridge::Instance().Route("onPaySuccessChinaRewardID", "abc"), H::Malformed);
  EXPECT_EQ(Goods(), 0) << "no order, no goods";
}

// Demo mode (--store none): every video pays after 0.1 s, within the ladder's cooldown and the
// daily limits.
TEST_F(Purchase, DemoVideosPayWithinTheirCooldownAndDailyLimits) {
  Restart(eng::DesktopStore::None);
  Adverts& ads = HostBridge::Instance().adverts;
  // Row 9 is the last step of the ladder: after it pays, the index goes back to 1.
  SetKeyInt("DB_VideoIndex", 9);
  int paid = 0;
  ads.ShowRewardedVideo(VideoUse::FreeVideo, [&](bool ok) { paid += ok; });
  // Three frames make 0.05 s, short of the 0.1 s a demo video takes. The six after them bring it
  // to 0.15 s.
  Frames(3);
  EXPECT_EQ(paid, 0) << "not before 0.1 s";
  Frames(6);
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(GetKeyInt("TestReward_3"), 20) << "row 9 of videoReward";
  EXPECT_EQ(GetKeyInt("DB_VideoIndex"), 1);
  EXPECT_FALSE(ads.FreeVideoReady()) << "row 9 waits an hour";
  // Asked again within the hour, so the callback must not report success: the count stays at 1.
  ads.ShowRewardedVideo(VideoUse::FreeVideo, [&](bool ok) { paid += ok; });
  Frames(10);
  EXPECT_EQ(paid, 1);
  // Row 9 waits an hour, so a next time ten days ahead cannot come from a normal wait. It is
  // ignored, or the player would be locked out for those days.
  SetKeyInt("DB_VideoNextTime", NowStamp() + 10 * 86400);  // the clock was set back
  EXPECT_TRUE(ads.FreeVideoReady());

  int lives = 0;
  // Seven tries are more than a day allows, and each true adds one, so the sum is the number
  // really granted.
  for (int i = 0; i < 7; ++i) lives += ads.LoveAward();
  EXPECT_EQ(lives, Adverts::kLoveAwardsPerDay);
  EXPECT_EQ(GetKeyInt("TestReward_1"), Adverts::kLoveAwardsPerDay);
  EXPECT_TRUE(ads.SkillAward());
  EXPECT_FALSE(ads.SkillAward()) << "three hours apart";
  // Clearing the cooldown before each further try leaves the daily limit as the one thing that can
  // refuse it.
  SetKeyInt("DB_ShowSkillawardCD", 0);
  EXPECT_TRUE(ads.SkillAward());
  SetKeyInt("DB_ShowSkillawardCD", 0);
  EXPECT_FALSE(ads.SkillAward()) << "two a day";
}

TEST_F(Purchase, ABrokenLadderRowOrIndexIsLoggedAndGrantsNothing) {
  Restart(eng::DesktopStore::None);
  Adverts& ads = HostBridge::Instance().adverts;
  SetKeyInt("DB_VideoIndex", 42);  // corrupt: the ladder starts again at row 1
  bool paid = false;
  ads.ShowRewardedVideo(VideoUse::FreeVideo, [&](bool ok) { paid = ok; });
  Frames(10);
  EXPECT_TRUE(paid);
  // Row 1 gives 50 of reward 2, and the index then moves from the repaired 1 to 2, which the next
  // part relies on.
  EXPECT_EQ(GetKeyInt("TestReward_2"), 50);
  EXPECT_EQ(GetKeyInt("DB_VideoIndex"), 2);
  // Row 2, the one due next, now holds "3" with no count beside it, so its reward cannot be read.
  DataManager::Instance().videoRewardTable = eng::TextTable::Parse("videoReward", "x\nid,sReward,itime,\n2,3,60,\n");
  // Clears the wait set by the row just paid; otherwise the video would be refused for its
  // cooldown and the broken row not reached.
  SetKeyInt("DB_VideoNextTime", 0);
  ads.ShowRewardedVideo(VideoUse::FreeVideo, [](bool) {});
  Frames(10);
  EXPECT_EQ(GetKeyInt("DB_VideoIndex"), 2) << "the ladder waits at the broken row";
  EXPECT_EQ(GetKeyInt("TestReward_3"), 0);
}

}  // namespace
