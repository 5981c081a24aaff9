// The props tab's offers: the draw, the eight-hour keep under a clock that moves both ways, the
// paid refresh and the purchases.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "economy/props_offers.h"
#include "platform/log.h"
#include "shop_fixture.h"

using namespace hexpop;
using shop_test::ShopFixture;

namespace {

// Slots count from 1 and the array from 0. A special row belongs to one slot, 30 plus its number:
// slot 4 counts only when rows[3] is 34, and a 34 in another slot is not counted.
int SpecialSlots(const std::array<int, kOfferSlots>& rows) {
  int n = 0;
  for (int i = 1; i <= kOfferSlots; ++i) n += rows[static_cast<size_t>(i - 1)] == 30 + i;
  return n;
}

TEST(PropsDraw, SpecialOffersByPaidRefreshesNeverOnTheCoinSlotNorTwiceOnOne) {
  struct Case {
    int refreshes, specials;
  };
  const BoosterUse use{1, 5, 1, 9, 1, 1};
  // The cases sit on both sides of the step: three paid refreshes still give one special offer,
  // the fourth gives two, and nine give no third. Seeds are fixed, so a failing draw named by the
  // trace can be repeated.
  for (const Case c : {Case{0, 1}, Case{3, 1}, Case{4, 2}, Case{9, 2}}) {
    for (uint64_t seed = 1; seed <= 300; ++seed) {
      SCOPED_TRACE(testing::Message() << "refreshes " << c.refreshes << " seed " << seed);
      eng::Random random(seed);
      const OfferDraw d = DrawOffers(random, c.refreshes, use);
      ASSERT_GE(d.coinSlot, 1);
      ASSERT_LE(d.coinSlot, 5);
      EXPECT_EQ(SpecialSlots(d.rows), c.specials);
      for (int s : d.specialSlots) {
        // Zero marks an entry without a special slot, as when one special offer is drawn, and
        // would fail the range checks below.
        if (s == 0) continue;
        EXPECT_NE(s, d.coinSlot);
        EXPECT_GE(s, kSpecialSlotFirst);
        EXPECT_LE(s, kSpecialSlotLast);
      }
      // Holds for a single special offer too, since the other entry is then 0; two zeros would
      // fail.
      EXPECT_NE(d.specialSlots[0], d.specialSlots[1]);
      for (int i = 1; i <= kOfferSlots; ++i) {
        const int row = d.rows[static_cast<size_t>(i - 1)];
        // Each slot has three ordinary rows of its own: slot 4 may hold 10, 11 or 12, or its
        // special row 34.
        EXPECT_TRUE((row >= 3 * i - 2 && row <= 3 * i) || row == 30 + i) << "slot " << i << " row " << row;
      }
    }
  }
}

TEST(PropsDraw, KindsLeanTowardsTheBoostersUsedMost) {
  eng::Random random(7);
  // Kind 4 was used 40 times and the others once. The kind indexes counts directly, which is why
  // the array has seven entries for kinds up to 6.
  const BoosterUse use{1, 1, 1, 40, 1, 1};
  int counts[7] = {};
  for (int i = 0; i < 4000; ++i) ++counts[DrawBoosterKind(random, 0, 0, use)];
  EXPECT_GT(counts[4], 2 * counts[2]);
  // An excluded kind weighs as little as an unused one.
  int excluded = 0;
  // The 7 is a reward id, which lies three above the booster's kind, so it excludes kind 4, the
  // favourite. The kind may still come up, only far less often than before.
  for (int i = 0; i < 4000; ++i) excluded += DrawBoosterKind(random, 7, 0, use) == 4;
  EXPECT_LT(excluded, counts[4] / 4);
}

class PropsShop : public ShopFixture {
 protected:
  // The fixture is built anew for each test, so each starts from the same seed and an empty store.
  eng::Random random{11};
  // Not a plain read: CurrentOffers returns the kept list while it holds, but draws and stores a
  // new one once it has run out.
  OfferList Stored() { return CurrentOffers(random); }
};

TEST_F(PropsShop, TheListIsKeptEightHoursAndAClockSetBackDrawsNothingEarly) {
  const OfferList first = CurrentOffers(random);
  // Exactly eight hours is still inside the keep; the list runs out one second later.
  clock.AdvanceSeconds(kOfferKeepSeconds);
  EXPECT_EQ(Stored().rows, first.rows) << "kept for eight hours";
  // Back a day: the list stays, and its eight hours start again now.
  clock.AdvanceSeconds(-86400);
  EXPECT_EQ(Stored().rows, first.rows);
  // The read just above moved the stamp back to the present. Left in the future, it would have
  // kept the list for a day longer than eight hours.
  EXPECT_EQ(GetKeyInt("DB_RDaojuList_Time"), Now());
  clock.AdvanceSeconds(kOfferKeepSeconds);
  EXPECT_EQ(Stored().rows, first.rows) << "going back and forth is no free draw";
  clock.AdvanceSeconds(1);
  // Called for its effect: this read finds the list run out and draws. The stamp is checked, not
  // the rows, because a new draw may repeat old rows.
  Stored();
  EXPECT_EQ(GetKeyInt("DB_RDaojuList_Time"), Now()) << "drawn afresh once the eight hours are over";
}

TEST_F(PropsShop, ABrokenStoredListIsLoggedAndDrawnAfresh) {
  SetKeyString("DB_RDaojuList", "1,5,x,");
  // A current stamp leaves the unreadable text as the only reason to draw again; without it the
  // age of the list could be the cause.
  SetKeyInt("DB_RDaojuList_Time", static_cast<int32_t>(Now()));
  // Earlier set-up may have logged errors, so the test compares against this count and expects
  // exactly one more.
  const int errors = eng::Log::Count(eng::LogLevel::Error);
  const OfferList list = CurrentOffers(random);
  EXPECT_EQ(eng::Log::Count(eng::LogLevel::Error), errors + 1);
  const std::string stored = GetKeyString("DB_RDaojuList");
  // Every number is stored with a comma after it, so eleven commas mean a full list of eleven
  // slots.
  EXPECT_EQ(std::count(stored.begin(), stored.end(), ','), 11);
  EXPECT_EQ(list.coinRow, GetKeyInt("DB_RDaojuGB"));
}

TEST_F(PropsShop, TwentyFiveDiamondsPayARefreshTwentyFourDoNot) {
  const OfferList before = CurrentOffers(random);
  // One diamond short. The refusal must leave the balance, the day's count and the list as they
  // were.
  SetKeyInt("DB_GOLD", 24);
  EXPECT_EQ(PaidRefresh(random), RefreshOutcome::TooFewDiamonds);
  EXPECT_EQ(Diamonds(), 24);
  EXPECT_EQ(PaidRefreshesToday(), 0);
  EXPECT_EQ(Stored().rows, before.rows);
  SetKeyInt("DB_GOLD", 25);
  EXPECT_EQ(PaidRefresh(random), RefreshOutcome::Refreshed);
  EXPECT_EQ(Diamonds(), 0);
  EXPECT_EQ(PaidRefreshesToday(), 1);
}

TEST_F(PropsShop, TheFourthPaidRefreshOfTheDayIsTheFirstWithTwoSpecialOffers) {
  // Exactly four refreshes at 25 diamonds each.
  SetKeyInt("DB_GOLD", 100);
  for (int n = 1; n <= 4; ++n) {
    ASSERT_EQ(PaidRefresh(random), RefreshOutcome::Refreshed);
    // A refresh counts itself before it draws: the fourth draws with a count of 4, the first that
    // gives two special offers.
    EXPECT_EQ(SpecialSlots(Stored().rows), n < 4 ? 1 : 2) << "refresh " << n;
  }
}

TEST_F(PropsShop, AnOfferIsBoughtWithItsCurrencyOnceAndNotWithTooLittle) {
  const OfferList list = CurrentOffers(random);
  // Zero means none found yet; the loop keeps the first row priced in diamonds.
  int diamondRow = 0;
  for (int row : list.rows)
    if (auto o = ReadOfferRow(row, list.coinRow); o && !o->paidInCoins && !diamondRow) diamondRow = row;
  const std::optional<OfferRow> coin = ReadOfferRow(list.coinRow, list.coinRow);
  const std::optional<OfferRow> gem = ReadOfferRow(diamondRow, list.coinRow);
  ASSERT_TRUE(coin && coin->paidInCoins);
  ASSERT_TRUE(gem && !gem->paidInCoins);
  struct Case {
    const OfferRow& offer;
    const char* balanceKey;
    int price;
    BuyOutcome tooLittle;
  };
  for (const Case& c : {Case{*coin, "DB_GB", coin->coins, BuyOutcome::TooFewCoins},
                        Case{*gem, "DB_GOLD", gem->diamonds, BuyOutcome::TooFewDiamonds}}) {
    SCOPED_TRACE(c.balanceKey);
    // Reward ids 4 and up map to the stock key three lower, so id 7 is DB_Skill_Count_4; id 17
    // stands apart and is booster 0.
    const std::string stock =
        c.offer.rewardId == 17 ? "DB_Skill_Count_0" : "DB_Skill_Count_" + std::to_string(c.offer.rewardId - 3);
    const int had = GetKeyInt(stock);
    SetKeyInt(c.balanceKey, c.price - 1);
    EXPECT_EQ(BuyOffer(c.offer.row, random), c.tooLittle);
    EXPECT_EQ(GetKeyInt(c.balanceKey), c.price - 1);
    EXPECT_FALSE(OfferSold(c.offer.row));
    // Enough for two, so the second purchase can fail only because the offer is sold, and exactly
    // one price must remain.
    SetKeyInt(c.balanceKey, 2 * c.price);
    EXPECT_EQ(BuyOffer(c.offer.row, random), BuyOutcome::Bought);
    EXPECT_EQ(BuyOffer(c.offer.row, random), BuyOutcome::AlreadySold);
    EXPECT_EQ(GetKeyInt(c.balanceKey), c.price) << "paid once";
    EXPECT_TRUE(OfferSold(c.offer.row));
    // A day-long offer is granted as timed use and does not raise the stock, so the count is
    // compared for the others only.
    if (!c.offer.dayLong()) {
      EXPECT_EQ(GetKeyInt(stock), had + c.offer.count) << "granted once";
    }
  }
  EXPECT_EQ(BuyOffer(99, random), BuyOutcome::NotOnSale);
}

TEST_F(PropsShop, BuyingAllElevenDrawsANewList) {
  SetKeyInt("DB_GOLD", 100000);
  SetKeyInt("DB_GB", 100000);
  const OfferList list = CurrentOffers(random);
  // Moves the present away from the first draw's stamp; without this the check below would pass
  // with no new draw.
  clock.AdvanceSeconds(60);
  // Walks the local copy, because the last purchase replaces the stored list.
  for (int row : list.rows) ASSERT_EQ(BuyOffer(row, random), BuyOutcome::Bought);
  EXPECT_EQ(GetKeyInt("DB_RDaojuList_Time"), Now()) << "drawn again after the last one";
  for (int row : Stored().rows) EXPECT_FALSE(OfferSold(row));
}

}  // namespace
