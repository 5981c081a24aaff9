// Lives and their clock: the everyday cases, unlimited periods, the sale offer, and a device
// clock moved back and forth by minutes, hours and years.
#include <gtest/gtest.h>

#include "data/lives.h"
#include "data/store.h"
#include "data_fixture.h"

using namespace hexpop;
using data_test::DataFixture;

namespace {

class LivesTest : public DataFixture {
 protected:
  // The lives' own clock: the device time with a set-back remembered.
  static int64_t LivesNow() { return Lives::ClockNow(); }
  // A case of its own: the clock was never seen set back.
  void FreshClock() {
    SetKeyInt("DB_LivesClockAhead", 0);
    SetKeyInt("DB_LivesClockSeen", 0);
    LivesNow();
  }
  void Set(int lives, int64_t fullFromNow) {
    SetKeyInt("DB_LoveCount", lives);
    SetKeyInt("DB_FullLoveTime", fullFromNow == 0 ? 0 : static_cast<int32_t>(LivesNow() + fullFromNow));
  }
  int64_t FullFromNow() { return GetKeyInt("DB_FullLoveTime") == 0 ? 0 : GetKeyInt("DB_FullLoveTime") - LivesNow(); }
  // What must hold whatever the clock did.
  void ExpectSane(const std::string& what) {
    const int lives = GetKeyInt("DB_LoveCount", -1);
    EXPECT_GE(lives, 0) << what;
    EXPECT_LE(FullFromNow(), int64_t{kSecondsPerLife} * (kMaxLives - std::min(lives, kMaxLives))) << what;
  }
};

}  // namespace

TEST_F(LivesTest, SpendingRefillingAndBuying) {
  Set(5, 0);
  Lives::SpendLife();
  EXPECT_EQ(Lives::Count(), 4);
  EXPECT_EQ(FullFromNow(), 1800);
  clock.AdvanceSeconds(1800);
  EXPECT_EQ(Lives::Refresh().lives, 5);
  EXPECT_EQ(GetKeyInt("DB_FullLoveTime"), 0) << "cleared once full";

  Set(3, 3000);
  LivesClock c = Lives::Refresh();
  EXPECT_EQ(c.lives, 3);
  EXPECT_EQ(c.secondsToNext, 1200);
  EXPECT_EQ(Lives::ClockText(c.secondsToNext), "20:00");

  Set(4, 1800);
  Lives::AddLives(1);
  EXPECT_EQ(Lives::Count(), 5);
  EXPECT_EQ(FullFromNow(), 0);

  Set(2, 3 * 1800);
  Lives::AddLives(5);
  EXPECT_EQ(Lives::Count(), 7) << "bought lives go above the maximum";
  EXPECT_EQ(FullFromNow(), 0) << "moved back by three intervals";
  EXPECT_EQ(Lives::Refresh().lives, 7);
  EXPECT_EQ(Lives::ClockText(0), "") << "the view shows its full text";
}

TEST_F(LivesTest, SpendingAtZeroStaysAtZero) {
  Set(0, 5 * 1800);
  Lives::SpendLife();
  EXPECT_EQ(Lives::Count(), 0);
  EXPECT_EQ(FullFromNow(), 5 * 1800) << "and the refill isn't pushed further";
  Set(1, 4 * 1800);
  Lives::SpendLife();
  Lives::SpendLife();
  EXPECT_EQ(Lives::Count(), 0);
  ExpectSane("two spends from one life");
}

TEST_F(LivesTest, ClockJumpsBackAndForth) {
  struct Case {
    const char* what;
    int lives;
    int64_t fullFromNow;
    double jump;  // seconds the device clock moves
    int expectLives;
  } cases[] = {
      {"forward 20 minutes", 3, 3000, 1200, 4},
      {"forward 2 hours", 1, 4 * 1800, 7200, 5},
      {"forward a year", 0, 5 * 1800, 365.0 * 86400, 5},
      {"back 10 minutes", 3, 3000, -600, 3},
      {"back 3 hours", 3, 3000, -3 * 3600.0, 3},
      {"back a year", 4, 1800, -365.0 * 86400, 4},
      {"back 20 years", 2, 3 * 1800, -20 * 365.0 * 86400, 2},
      {"back a year with lives full", 5, 0, -365.0 * 86400, 5},
  };
  for (const auto& c : cases) {
    clock.SetSeconds(data_test::kNoon);
    FreshClock();
    Set(c.lives, c.fullFromNow);
    clock.AdvanceSeconds(c.jump);
    const LivesClock lc = Lives::Refresh();
    EXPECT_EQ(lc.lives, c.expectLives) << c.what;
    EXPECT_LE(lc.secondsToNext, kSecondsPerLife) << c.what;
    ExpectSane(c.what);
    // Spending after the jump keeps the bounds too.
    Lives::SpendLife();
    ExpectSane(std::string(c.what) + ", then a level");
  }
}

TEST_F(LivesTest, AfterASetBackTheRefillRunsAtTheNormalPace) {
  Set(3, 3000);
  clock.AdvanceSeconds(-2 * 86400.0);
  EXPECT_EQ(Lives::Refresh().lives, 3);
  clock.AdvanceSeconds(2 * 1800);
  EXPECT_EQ(Lives::Refresh().lives, 5) << "two missing lives, an hour";
}

// A run with the clock set back a day, then the clock put right and the game started again:
// lives and an unlimited period are as if the clock had never moved (before, the refill was cut
// to what the set-back time needed and came all at once when the clock was put right, and the
// period was cut short and then lost). Each run is its own clock object, as each process is.
TEST_F(LivesTest, AClockSetBackForARunAndPutRightChangesNothing) {
  struct Case {
    const char* what;
    double back;       // how far the clock was set back for the middle run
    double playedFor;  // real time that run lasted
  } cases[] = {{"back a day, two minutes played", 86400, 120},
               {"back an hour, nothing played", 3600, 0},
               {"back a year, ten minutes played", 365 * 86400.0, 600}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    clock.SetSeconds(data_test::kNoon);
    FreshClock();
    SetKeyInt("DB_LoveInfinite", 0);
    Set(2, 5400);
    Lives::AddUnlimitedLives(2);
    Restart();
    eng::FakeClock setBack(clock.NowMs() - static_cast<int64_t>(c.back * 1000));
    {
      eng::ScopedClock run(setBack);
      EXPECT_EQ(Lives::Refresh().lives, 2);
      EXPECT_EQ(Lives::UnlimitedSecondsLeft(), 7200);
      setBack.AdvanceSeconds(c.playedFor);
      Lives::Refresh();
      Lives::UnlimitedSecondsLeft();
      Restart();
    }
    eng::Clock::Use(&clock);
    eng::FakeClock putRight(clock.NowMs() + static_cast<int64_t>(c.playedFor * 1000));
    eng::ScopedClock run(putRight);
    const LivesClock lc = Lives::Refresh();
    EXPECT_EQ(lc.lives, 2) << "no refill from the clock being put right";
    EXPECT_EQ(Lives::UnlimitedSecondsLeft(), 7200 - static_cast<int>(c.playedFor));
    putRight.AdvanceSeconds(5400);
    EXPECT_EQ(Lives::Refresh().lives, 5) << "and the refill still comes when its time has passed";
    eng::Clock::Use(&clock);
  }
}

// After January 2038 the times no longer fit the store's numbers: a life spent then still
// refills in its 30 minutes, and a period granted then lasts its length.
TEST_F(LivesTest, LivesGoOnAfter2038) {
  clock.SetSeconds(int64_t{2240611200});  // 2041-01-01
  FreshClock();
  Set(5, 0);
  Lives::SpendLife();
  EXPECT_EQ(Lives::Refresh().lives, 4);
  EXPECT_EQ(Lives::Refresh().secondsToNext, 1800);
  clock.AdvanceSeconds(1800);
  EXPECT_EQ(Lives::Refresh().lives, 5);
  Lives::AddUnlimitedLives(1);
  EXPECT_EQ(Lives::UnlimitedSecondsLeft(), 3600);
  Restart();
  EXPECT_EQ(Lives::UnlimitedSecondsLeft(), 3600);
}

TEST_F(LivesTest, UnlimitedPeriods) {
  Lives::AddUnlimitedLives(0.4);
  EXPECT_EQ(Lives::UnlimitedSecondsLeft(), 0) << "under half an hour grants nothing";
  Lives::AddUnlimitedLives(0.5);
  EXPECT_EQ(Lives::UnlimitedSecondsLeft(), 1800);
  clock.AdvanceSeconds(1200);
  Lives::AddUnlimitedLives(2);
  EXPECT_EQ(Lives::UnlimitedSecondsLeft(), 2 * 3600 + 600);
  EXPECT_EQ(Lives::UnlimitedText(Lives::UnlimitedSecondsLeft()), "02:10:00");
  EXPECT_EQ(Lives::UnlimitedText(26 * 3600 + 61), "26:01:01") << "days fold into hours";

  Set(3, 1000);
  Lives::SpendLife();
  EXPECT_EQ(Lives::Count(), 3) << "no life is spent while unlimited";
  EXPECT_TRUE(Lives::CanStartLevel());

  clock.AdvanceSeconds(3 * 3600);
  EXPECT_EQ(Lives::UnlimitedSecondsLeft(), 0);
  EXPECT_EQ(GetKeyInt("DB_LoveInfinite"), 0) << "an ended period is cleared";
}

TEST_F(LivesTest, AnUnlimitedPeriodNeverOutlastsItsGrantAfterAClockSetBack) {
  struct Case {
    const char* what;
    double back;
    int expect;
  } cases[] = {
      {"back 10 minutes", 600, 3600}, {"back 5 hours", 5 * 3600.0, 3600}, {"back 3 years", 3 * 365 * 86400.0, 3600}};
  for (const auto& c : cases) {
    clock.SetSeconds(data_test::kNoon);
    FreshClock();
    SetKeyInt("DB_LoveInfinite", 0);
    Lives::AddUnlimitedLives(1);
    clock.AdvanceSeconds(-c.back);
    EXPECT_EQ(Lives::UnlimitedSecondsLeft(), c.expect) << c.what;
    EXPECT_LE(GetKeyInt("DB_LoveInfinite") - LivesNow(), 3600) << c.what;
  }
}

TEST_F(LivesTest, SaleOfferOnlyForAnEmptyHeartOfAnAdvancedPlayer) {
  struct Case {
    const char* what;
    int lives, passed;
    int64_t shownAgo;  // 0: never
    bool infinite;
    bool canShow;
  } cases[] = {
      {"no lives, level 25", 0, 25, 0, false, true},
      {"a life left", 1, 25, 0, false, false},
      {"below level 20", 0, 19, 0, false, false},
      {"shown two days ago", 0, 25, 2 * 86400, false, false},
      {"shown four days ago", 0, 25, 4 * 86400, false, true},
      {"unlimited", 0, 25, 0, true, false},
      {"shown in the future (clock back)", 0, 25, -86400, false, false},
  };
  for (const auto& c : cases) {
    Set(c.lives, c.lives < 5 ? (5 - c.lives) * 1800 : 0);
    SetKeyInt("DB_iNowPassLevelID", c.passed);
    SetKeyInt("DB_SetShowLoveTime2", c.shownAgo == 0 ? 0 : static_cast<int32_t>(Now() - c.shownAgo));
    SetKeyInt("DB_LoveInfinite", c.infinite ? static_cast<int32_t>(Now() + 600) : 0);
    int shown = 0;
    eng::Random random(3);
    for (int i = 0; i < 300; ++i) {
      if (Lives::OfferLivesSale(random)) {
        ++shown;
        SetKeyInt("DB_SetShowLoveTime2", c.shownAgo == 0 ? 0 : static_cast<int32_t>(Now() - c.shownAgo));
      }
    }
    if (c.canShow) {
      // Two draws: about one chance in three.
      EXPECT_GT(shown, 60) << c.what;
      EXPECT_LT(shown, 140) << c.what;
    } else {
      EXPECT_EQ(shown, 0) << c.what;
    }
  }
  // Once shown, the three-day wait starts.
  Set(0, 5 * 1800);
  SetKeyInt("DB_SetShowLoveTime2", 0);
  eng::Random random(5);
  while (!Lives::OfferLivesSale(random)) {
  }
  EXPECT_EQ(GetKeyInt("DB_SetShowLoveTime2"), Now());
  EXPECT_FALSE(Lives::OfferLivesSale(random));
}

TEST_F(LivesTest, FullReminderFiresWhenTheLastLifeIsBack) {
  Set(3, 2500);
  EXPECT_EQ(Lives::FullReminderDelay(), 2500);
  Set(5, 0);
  EXPECT_EQ(Lives::FullReminderDelay(), 0);
}
