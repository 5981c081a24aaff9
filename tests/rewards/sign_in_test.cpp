// The daily sign-in in the shipped map: when it opens by itself, what each day grants, and that
// no press, panel or clock pays a day twice.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "board/level_manager.h"
#include "economy/wallet.h"
#include "map/play_panel.h"
#include "rewards/reward_panels.h"
#include "rewards/sign_in.h"
#include "rewards_fixture.h"

using namespace hexpop;
using rewards_test::kDay;
using rewards_test::kNoon;
using rewards_test::RewardsFixture;

namespace {

class SignIn : public RewardsFixture {
 protected:
  // Puts the player past the seven days with the last of them taken yesterday. A mark for today
  // would mean that today's sign-in was already used.
  void FinishSevenDays() {
    SetKeyInt("DB_iqiandao7Count", kSevenDayFinished);
    SetKeyString("DB_SignLatestDay7", eng::FormatDay(eng::AddDays(eng::Today(), -1)));
  }
};

// The go-ahead flag matters to the calendar but not to the seven-day sign-in: the second case has
// it at 0 and still opens, the fourth has it at 0 and does not.
TEST_F(SignIn, OpensByItselfOnlyWhenDue) {
  struct Case {
    const char* name;
    int passed;
    bool sevenDaysDone;
    int autoSignIn;
    UIPanelType opens;
  } cases[] = {
      {"ten levels passed opens nothing", 10, false, 1, UIPanelType::NONE},
      {"eleven levels open the seven-day sign-in", 11, false, 0, UIPanelType::SevenDaySignIn},
      {"after the seven days the calendar", 40, true, 1, UIPanelType::SignInCalendar},
      {"the calendar waits for the start's go-ahead", 40, true, 0, UIPanelType::NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a day of its own, because a sign-in that has opened once does not open by
    // itself again that day.
    clock.AdvanceSeconds(kDay);
    OpenMap(c.passed);
    SetKeyInt("DB_iqiandao7Count", 1);
    if (c.sevenDaysDone) FinishSevenDays();
    SetKeyInt("ToDayAutoSingnin", c.autoSignIn);
    EXPECT_EQ(CheckOpenSign(), c.opens != UIPanelType::NONE);
    EXPECT_EQ(TopPanel(), c.opens);
    CloseAll();
    // Nothing was claimed in between, so having opened is enough to stop a second opening on the
    // same day.
    EXPECT_FALSE(CheckOpenSign()) << "once a day";
  }
}

// Level 11 won: the map walks to level 12 and opens the sign-in instead of the pre-play panel;
// closing it the first time leads on to level 12's pre-play panel.
TEST_F(SignIn, TheWinOfLevelElevenOpensTheSignInThenLevelTwelve) {
  // Ten levels are passed and level 11 is then recorded as just won, with the level manager still
  // naming it as the level played. The map can then treat its loading as the return from a win.
  SetPassed(10);
  LevelManager& lm = LevelManager::Get();
  lm.selectedLevel = lm.loadedLevelId = 11;
  UserManager::Instance().SetLevelStarAndScore(11, 3, 3000);
  engine->LoadSceneNow(kMapSceneName);
  // Waits up to ten seconds of frames for the map to finish its walk and open something. The panel
  // is checked after the loop, so a timeout fails there instead of hanging.
  for (int i = 0; i < 600 && TopPanel() == UIPanelType::NONE; ++i) Frame();
  ASSERT_EQ(TopPanel(), UIPanelType::SevenDaySignIn);
  auto* panel = Live<SevenDaySignInPanel>(UIPanelType::SevenDaySignIn);
  panel->OnClaim();
  // No close is called: the panel goes by itself after the claim, and this loop waits through that
  // and the step on to the next panel.
  for (int i = 0; i < 600 && TopPanel() != UIPanelType::PrePlay; ++i) Frame();
  ASSERT_EQ(TopPanel(), UIPanelType::PrePlay);
  EXPECT_EQ(lm.selectedLevel, 12);
  EXPECT_EQ(GetKeyInt("DB_qiandaoone"), 1);
}

// Plays the seven days in order with one claim a day. The coins are added up in the test from the
// reward table, so a double payment on any day would show in that day's comparison.
TEST_F(SignIn, SevenDaysThenTheCalendarTheNextDay) {
  OpenMap(12);
  int coins = Wallet::Coins();
  for (int n = 1; n <= 7; ++n) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(CheckOpenSign());
    auto* panel = Live<SevenDaySignInPanel>(UIPanelType::SevenDaySignIn);
    ASSERT_NE(panel, nullptr);
    const RewardList due = SevenDayRewards(n);
    ASSERT_EQ(due.size(), 3u);
    panel->OnClaim();
    panel->OnClaim();  // a double press
    // Of the three rewards of a day only those with id 2 are coins, and only they are followed
    // here.
    for (auto [id, count] : due)
      if (id == 2) coins += count;
    EXPECT_EQ(Wallet::Coins(), coins);
    // The next day moves on once despite the double press, and the seventh claim leaves it at 8,
    // past the last day.
    EXPECT_EQ(SevenDayNext(), n + 1);
    Frames(200);  // the panel closes itself after three seconds
    EXPECT_EQ(UI::Instance().GetPanelCount(), 0);
    EXPECT_TRUE(ClaimSevenDay().empty()) << "a second claim the same day";
    clock.AdvanceSeconds(kDay);
  }
  EXPECT_EQ(GetKeyInt("DB_iqiandao7Count"), 8);
  // The loop has already moved the clock to the day after the seventh claim, so the calendar is
  // free to open once the start's flag is set.
  SetKeyInt("ToDayAutoSingnin", 1);
  EXPECT_TRUE(CheckOpenSign());
  EXPECT_EQ(TopPanel(), UIPanelType::SignInCalendar);
}

// The calendar runs through three pages of 31 days, 93 in all, and then repeats. Day 31 after the
// start is calendar day 32, shown as day 1 of the second page, and day 93 after the start is
// calendar day 1 again.
TEST_F(SignIn, TheCalendarDaysAndTheirRewards) {
  struct Case {
    int daysSinceFirst, calendarDay, pageDay;
    size_t pairs;
  } cases[] = {{0, 1, 1, 1}, {5, 6, 6, 4}, {6, 7, 7, 1}, {30, 31, 31, 1}, {31, 32, 1, 1}, {93, 1, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.daysSinceFirst);
    EXPECT_EQ(CalendarDayOf(c.daysSinceFirst), c.calendarDay);
    EXPECT_EQ(CalendarPageDayOf(c.daysSinceFirst), c.pageDay);
    EXPECT_EQ(CalendarRewards(c.calendarDay).size(), c.pairs);
  }
  // Calendar day 6 through the claim: all four pairs reach the player.
  OpenMap(40);
  FinishSevenDays();
  // A first start five days ago makes today the sixth calendar day, the one with four pairs.
  SetKeyString("DB_FistLoginSignRewardDay", eng::FormatDate(eng::AddDays(eng::Today(), -5)));
  ASSERT_EQ(CalendarDaysSinceFirstStart(), 5);
  const RewardList got = ClaimCalendarDay(false);
  EXPECT_EQ(got, CalendarRewards(6));
  EXPECT_EQ(GetKeyInt("DB_SignRewardDay31" + GameClock::Today()), 1);
  EXPECT_TRUE(CalendarTileTaken(6));
  // Day 5 was never claimed, so its tile stays untaken: a missed day is not marked by a later
  // claim.
  EXPECT_FALSE(CalendarTileTaken(5));
  EXPECT_TRUE(ClaimCalendarDay(false).empty());
}

// A claim at noon, then the clock moved: is another day due?
TEST_F(SignIn, AMovedClockPaysNoDayTwice) {
  struct Case {
    const char* name;
    double move;
    int utcOffset;
    bool due;
  } cases[] = {
      {"back an hour", -3600, 0, false},
      {"back a day", -kDay, 0, false},
      {"back a year", -365.0 * kDay, 0, false},
      {"forward a day", kDay, 0, true},
      {"forward a month", 30.0 * kDay, 0, true},
      {"across midnight", 12 * 3600 + 60, 0, true},
      {"to a zone a day ahead", 0, 13 * 3600, true},
      {"to a zone behind", 0, -11 * 3600, false},
  };
  int64_t base = kNoon;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case far from the others, so that no day's marks are shared.
    base += 1000 * kDay;
    clock.SetSeconds(base);
    clock.SetUtcOffset(0);
    // A player of a week, with day 1 of the sign-in to take.
    SetKeyInt("DB_iqiandao7Count", 1);
    SetKeyString("DB_FistLoginSignRewardDay", eng::FormatDate(eng::AddDays(eng::Today(), -7)));
    SetKeyString("DB_SignLatestDay7", "");
    SetKeyString("DB_SignLatestDay31", "");
    // The stored day count is cleared along with the day marks, so a case does not start from the
    // count the case before it reached.
    SetKeyInt("DB_SignCalendarDays", 0);
    ASSERT_FALSE(ClaimSevenDay(false).empty());
    // The counter is moved to finished for the calendar claim and later back to 2, so that both
    // sign-ins have a next day to offer and only the date decides whether it is due.
    SetKeyInt("DB_iqiandao7Count", kSevenDayFinished);
    ASSERT_FALSE(ClaimCalendarDay(false).empty());
    const int calendarDays = CalendarDaysSinceFirstStart();
    SetKeyInt("DB_iqiandao7Count", 2);

    clock.AdvanceSeconds(c.move);
    clock.SetUtcOffset(c.utcOffset);
    EXPECT_EQ(SevenDayClaimable(), c.due);
    EXPECT_EQ(CalendarClaimable(), c.due);
    // With the clock a year back the plain difference of dates would be smaller than before, so
    // the count must hold its highest value.
    EXPECT_GE(CalendarDaysSinceFirstStart(), calendarDays) << "the calendar never goes back";
    if (!c.due) {
      EXPECT_TRUE(ClaimSevenDay(false).empty());
      continue;
    }
    EXPECT_FALSE(ClaimSevenDay(false).empty());
    // Back to the real date: nothing more until the real date passes the day taken.
    clock.SetSeconds(base + kDay);
    clock.SetUtcOffset(0);
    EXPECT_FALSE(SevenDayClaimable());
  }
}

TEST_F(SignIn, BrokenDataGrantsNothingAndLosesNothing) {
  OpenMap(12);
  SetKeyInt("DB_iqiandao7Count", 99);
  EXPECT_EQ(SevenDayNext(), kSevenDayFinished) << "a counter out of range is held in range";
  SetKeyInt("DB_iqiandao7Count", 1);
  SetKeyString("DB_SignLatestDay7", "yesterday");
  EXPECT_TRUE(SevenDayClaimable()) << "a damaged day mark counts as none, the day mark still guards";

  // This is a reference to the loaded table, so the assignment changes what the claim reads. The
  // fixture resets the data manager and loads the tables again for the next test.
  eng::TextTable& table = DataManager::Instance().sevenDaySigninTable;
  // The first pair, 2|100, is well formed and would pay 100 coins, and only the second has a count
  // that is no number. The row must be read to its end before anything is granted.
  table = eng::TextTable::Parse("Signmap7", "note\nid,reward,\n1,2|100F3|x,\n");
  const int coins = Wallet::Coins();
  EXPECT_TRUE(ClaimSevenDay(false).empty());
  EXPECT_EQ(Wallet::Coins(), coins) << "no part of a broken row is granted";
  EXPECT_EQ(SevenDayNext(), 1) << "and the day is still to take";
  // The day's mark must stay unset as well, or the player could not take the day once the data is
  // good again.
  EXPECT_EQ(GetKeyInt("DB_SignOK7" + GameClock::Today()), 0);
}

TEST_F(SignIn, TheLoginTreeSharesTheDayWithTheSevenDaySignIn) {
  OpenMap(20);
  // The tree starts at its first day, so this claim moves its counter to 2 and uses up the day for
  // the seven-day sign-in too.
  const RewardList tree = ClaimLoginTreeDay(false);
  EXPECT_EQ(tree, LoginTreeRewards(1));
  EXPECT_EQ(GetKeyInt("DB_Sign7"), 2);
  EXPECT_TRUE(ClaimSevenDay(false).empty()) << "one sign-in a day between the two";
  // Six more claims complete the seven. The finished state is then stored, and an eighth day gives
  // nothing even though its date is new.
  for (int s = 2; s <= 7; ++s) {
    clock.AdvanceSeconds(kDay);
    EXPECT_FALSE(ClaimLoginTreeDay(false).empty());
  }
  EXPECT_EQ(GetKeyInt("DB_Sign7State"), 1);
  clock.AdvanceSeconds(kDay);
  EXPECT_TRUE(ClaimLoginTreeDay(false).empty());
}

}  // namespace

namespace {

TEST_F(SignIn, TheWeekCycleGivesOneDayADayAndItsBonusOnTheSeventh) {
  OpenMap(30);
  for (int week = 1; week <= 3; ++week)
    for (int d = 1; d <= 7; ++d) {
      SCOPED_TRACE("week " + std::to_string(week) + " day " + std::to_string(d));
      const RewardList got = ClaimWeekSignInDay(false);
      // The seventh day gives two rewards, its own and the week's bonus, where the other days give
      // one.
      EXPECT_EQ(got.size(), d == 7 ? 2u : 1u);
      EXPECT_TRUE(ClaimWeekSignInDay(false).empty());
      // One day back and then two days forward is a net step of one day, so the loop still visits
      // each date in turn while testing a date before the last claim.
      clock.AdvanceSeconds(-kDay);
      EXPECT_TRUE(ClaimWeekSignInDay(false).empty()) << "a day set back";
      clock.AdvanceSeconds(2 * kDay);
    }
  // Three full weeks use the three variants once each, and the count within the week is back at
  // zero after the last seventh day.
  EXPECT_EQ(WeekSignInVariant(), 1) << "after the third week the first again";
  EXPECT_EQ(WeekSignInCount(), 0);
}

// Until the map's side buttons come, the settings panel's daily row opens the three panels and
// shows what is due.
TEST_F(SignIn, TheSettingsDailyRowOpensThePanels) {
  // Twelve passed levels are past the point where the sign-in becomes available, so its button has
  // something to show and open.
  OpenMap(12);
  struct Case {
    const char* button;
    UIPanelType opens;
  } cases[] = {{"S_Sign", UIPanelType::SevenDaySignIn},
               {"S_Wheel", UIPanelType::PrizeWheel},
               {"S_Tasks", UIPanelType::NewTask1UI}};
  // Settings is opened anew for each button, because a round ends by closing every panel. None of
  // the rounds claims anything, so the sign-in is still due until the claim below them.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    UI::Instance().OpenPanel(UIPanelType::Settings);
    Frames(30);
    eng::GameObject* settings = UI::Instance().TopPanel()->gameObject();
    eng::GameObject* button = settings->FindDeep(c.button);
    ASSERT_NE(button, nullptr);
    if (std::string(c.button) == "S_Sign") EXPECT_TRUE(button->FindChild("RedDot")->activeSelf());
    const eng::Vec2 at = button->GetComponent<eng::RectTransform>()->LocalToCanvasPoint({0, 0});
    Frames(40);
    engine->input().QueuePointerDown(at);
    Frame();
    engine->input().QueuePointerUp(at);
    Frames(30);
    EXPECT_EQ(TopPanel(), c.opens);
    CloseAll();
  }
  ClaimSevenDay(false);
  // The panel is opened again after the claim, so this tests the dot as the panel first shows it.
  UI::Instance().OpenPanel(UIPanelType::Settings);
  Frames(30);
  EXPECT_FALSE(UI::Instance().TopPanel()->gameObject()->FindDeep("S_Sign")->FindChild("RedDot")->activeSelf())
      << "no dot once the day is taken";
}

}  // namespace

namespace {

// A kill inside the claim leaves neither the goods nor the mark; a kill after it leaves both, and
// the restarted game pays nothing more that day.
TEST_F(SignIn, AKillDuringOrAfterTheClaimPaysTheDayOnce) {
  struct Case {
    const char* name;
    bool killInside;
  } cases[] = {{"killed inside the claim", true}, {"killed after it", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPassed(12);
    // The first case ends with today's day claimed and the clock does not move between the cases,
    // so the counter and both marks are cleared for the second.
    SetKeyInt("DB_iqiandao7Count", 1);
    SetKeyInt("DB_SignOK7" + GameClock::Today(), 0);
    SetKeyString("DB_SignLatestDay7", "");
    const int coins = Wallet::Coins();
    Frame();  // the values above reach the disk
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (c.killInside) {
        // The outer transaction keeps the claim's writes from being committed by themselves. Since
        // _exit runs no destructors, it is still open when the process ends, and its writes are
        // lost.
        StoreTransaction outer;
        ClaimSevenDay(false);
        _exit(0);
      }
      ClaimSevenDay(false);
      // This frame carries the finished claim to the disk before the child ends.
      Frame();
      // An ordinary exit or return would let the child run the rest of the test and remove the
      // temporary folder that the parent still needs.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // The restarted game reads the store from the disk.
    engine.reset();
    // The parent's stores still hold the values from before the fork, so they are dropped together
    // with the engine. Without this the checks below would read memory and not what the child left
    // on the disk.
    RawStore::ResetForTests();
    UserManager::ResetForTests();
    engine = std::make_unique<eng::Engine>();
    engine->SetPrefs(std::make_unique<eng::SqlitePrefs>(dir.path()));
    const int paid = SevenDayRewards(1).front().second;  // day 1 starts with its coins
    EXPECT_EQ(Wallet::Coins(), c.killInside ? coins : coins + paid);
    EXPECT_EQ(SevenDayNext(), c.killInside ? 1 : 2);
    // In the first case this claim is the one that pays, and in the second it is refused because
    // the child's claim was kept. Both therefore end with the same coins, one payment above the
    // start.
    EXPECT_EQ(ClaimSevenDay(false).empty(), !c.killInside) << "the day is still there only if it was not paid";
    EXPECT_EQ(Wallet::Coins(), coins + paid);
    EXPECT_TRUE(ClaimSevenDay(false).empty());
  }
}

}  // namespace
