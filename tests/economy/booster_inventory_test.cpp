// The booster stock: counts, timed grants in their text form, use, expiry and a clock set back.
#include "economy/booster_inventory.h"
#include "economy_fixture.h"

using namespace hexpop;
using economy_test::EconomyFixture;

namespace {

// Each booster kind has a plain count in "DB_Skill_Count_N" and a list of timed grants in
// "DB_Skill_Count_Time_N", and the tests compare the stored text as well as the answers of
// BoosterInventory. A grant is written as its end time, a colon, its length in seconds and a
// closing comma. Use takes from a running grant before it touches the count. The fixture's clock
// is moved by hand, so the exact second at which a grant stops working can be checked.
class BoosterStock : public EconomyFixture {
 protected:
  UserManager& user() { return UserManager::Instance(); }
};

TEST_F(BoosterStock, AUseTakesATimedGrantFirstUntilItsLastMinute) {
  SetKeyInt("DB_Skill_Count_2", 3);
  // This count is a marker and not a number of pieces: it adds a grant of 7200 seconds and leaves
  // the plain count at 3.
  ASSERT_TRUE(BoosterInventory::Add(2, kTwoHourGrantCount));
  EXPECT_EQ(GetKeyString("DB_Skill_Count_Time_2"), std::to_string(Now() + 7200) + ":7200,");
  EXPECT_TRUE(BoosterInventory::Use(2));
  EXPECT_TRUE(BoosterInventory::Use(2));
  EXPECT_EQ(BoosterInventory::Count(2), 3) << "an unlimited grant takes nothing from the count";
  EXPECT_EQ(GetKeyInt("DB_UseDaoju2"), 3) << "the use counter starts at 1";
  EXPECT_EQ(user().LifetimeTaskCount("Use_gbdj"), 2);

  clock.AdvanceSeconds(7200 - 60);  // exactly a minute left: no longer usable
  EXPECT_EQ(BoosterInventory::TimedCount(2), 0);
  // With the grant in its last minute the use falls back to the count, which goes from 3 to 2.
  EXPECT_TRUE(BoosterInventory::Use(2));
  EXPECT_EQ(BoosterInventory::Count(2), 2);
  EXPECT_EQ(BoosterInventory::OwnedTotal(), 2);
}

TEST_F(BoosterStock, AUseWithNothingOwnedIsRefusedAndChangesNothing) {
  SetKeyInt("DB_Skill_Count_5", -4);  // a broken save
  EXPECT_FALSE(BoosterInventory::Use(5));
  EXPECT_EQ(GetKeyInt("DB_Skill_Count_5"), -4);
  // Reading back the fallback of -1 shows that the refused use didn't even create the counter.
  EXPECT_EQ(GetKeyInt("DB_UseDaoju5", -1), -1);
  EXPECT_EQ(user().LifetimeTaskCount("Use_zsdj"), 0);
  // The stock is built up from 0 and not from the stored -4, so adding 2 gives 2 instead of -2.
  EXPECT_TRUE(BoosterInventory::Add(5, 2));
  EXPECT_EQ(BoosterInventory::Count(5), 2) << "a count below zero counts as none";
  EXPECT_FALSE(BoosterInventory::Use(7));
  EXPECT_FALSE(BoosterInventory::Add(-1, 3));
}

TEST_F(BoosterStock, AClockSetBackDoesNotStretchATimedGrant) {
  ASSERT_TRUE(BoosterInventory::Add(4, kDayGrantCount));
  const int64_t granted = Now();
  SetNow(granted - 10 * 86400);  // the player sets the device ten days back
  // The grant's end is now eleven days off, so the time left is cut to its own length of one day.
  // The cut has to be kept: worked out afresh on each read, it would be a full day every time and
  // never run out.
  EXPECT_EQ(BoosterInventory::TimedCount(4), 1);
  clock.AdvanceSeconds(86400 - 30);
  EXPECT_EQ(BoosterInventory::TimedCount(4), 0) << "at most a day from when the clock went back";
  EXPECT_EQ(BoosterInventory::Count(4), 0) << "a shortened grant ends; it does not turn into a count";
}

TEST_F(BoosterStock, ABrokenGrantListReadsAsEmptyNamingTheKeyAndIsReplacedOnTheNextGrant) {
  const std::string live = std::to_string(Now() + 5000);
  // A single bad entry spoils the list, even after a good one. The others lack the closing comma,
  // have a length of 0, have a length above the 86400 of a day, or hold an empty entry.
  for (const std::string& broken : {live + ":7200,12ab,", live, live + ":0,", live + ":90000,", std::string(",")}) {
    // Cleared on each round so that the error found below belongs to this text and not to an
    // earlier one.
    lines.clear();
    SetKeyString("DB_Skill_Count_Time_1", broken);
    EXPECT_EQ(BoosterInventory::TimedCount(1), 0) << broken;
    EXPECT_TRUE(Logged("DB_Skill_Count_Time_1", eng::LogLevel::Error)) << broken;
  }
  ASSERT_TRUE(BoosterInventory::Add(1, kDayGrantCount));
  EXPECT_EQ(GetKeyString("DB_Skill_Count_Time_1"), std::to_string(Now() + 86400) + ":86400,");
  // The older form without a length reads as a day's grant.
  SetKeyString("DB_Skill_Count_Time_3", live + ",");
  EXPECT_EQ(BoosterInventory::TimedCount(3), 1);
}

TEST_F(BoosterStock, ExpiredGrantsLeaveOnePerKindPerCall) {
  const auto at = [this](int64_t d) { return std::to_string(Now() + d); };
  // Two of the three grants for kind 6 have run out. A call removes only the first of them, so the
  // second goes with the next call.
  SetKeyString("DB_Skill_Count_Time_6", at(-200) + ":7200," + at(-100) + ":7200," + at(5000) + ":7200,");
  SetKeyString("DB_Skill_Count_Time_2", at(30) + ":7200,");
  BoosterInventory::DropExpiredGrants();
  EXPECT_EQ(GetKeyString("DB_Skill_Count_Time_6"), at(-100) + ":7200," + at(5000) + ":7200,");
  EXPECT_EQ(GetKeyString("DB_Skill_Count_Time_2"), at(30) + ":7200,") << "in its last minute, not expired yet";
  BoosterInventory::DropExpiredGrants();
  EXPECT_EQ(GetKeyString("DB_Skill_Count_Time_6"), at(5000) + ":7200,");
}

}  // namespace
