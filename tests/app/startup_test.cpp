// Start-up from the title screen: where a first and a later run go, the readiness poll and its
// time-out, the bookkeeping of the first day and of every start, and the host's messages.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "app/panel_stack.h"
#include "app_fixture.h"
#include "data/data_manager.h"
#include "data/store.h"
#include "locale_audio/texts.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/log.h"

namespace {

using apptest::GameRun;
using hexpop::Application;
using hexpop::SceneKind;
using hexpop::SceneManager;
namespace store = hexpop::store;

TEST(StartUp, FirstRunGoesToLevelOneThenLaterRunsToTheMap) {
  testing_support::TempDir save;
  {
    GameRun run(save.path());
    run.Start();
    ASSERT_TRUE(run.Until([&] { return run.scene() != hexpop::kTitleSceneName; }));
    EXPECT_EQ(run.scene(), hexpop::kGamePlaceholderName);
    EXPECT_EQ(SceneManager::Instance().targetScene, SceneKind::GameScene);
    EXPECT_EQ(hexpop::LevelManager::Get().selectedLevel, 1);
    EXPECT_EQ(store::GetInt("DB_FirstLoginGame"), 1);
  }
  {
    GameRun run(save.path());
    run.Start();
    ASSERT_TRUE(run.Until([&] { return run.scene() != hexpop::kTitleSceneName; }));
    EXPECT_EQ(run.scene(), hexpop::kMapPlaceholderName);
    EXPECT_EQ(SceneManager::Instance().targetScene, SceneKind::MapScene);
    EXPECT_EQ(store::GetInt("DB_FirstLoginMap"), 1);
    EXPECT_EQ(store::GetInt("DB_ToDayFirstLogin" + hexpop::DayStamp()), 1);
  }
}

// A save that could not be read is kept aside and the player is told once, before the title
// screen moves on; the next start says nothing more.
TEST(StartUp, DamagedSaveIsReportedOnceAndTheTitleWaitsForIt) {
  testing_support::TempDir save;
  {
    std::ofstream junk(save.path() / "prefs.db", std::ios::binary);
    junk << std::string(4096, 'x');
  }
  {
    GameRun run(save.path());
    run.Start();
    ASSERT_TRUE(run.Until([&] { return hexpop::UI::Instance().GetPanelCount() > 0; }));
    run.Frames(200);
    EXPECT_EQ(run.scene(), hexpop::kTitleSceneName);  // held while the message is up
    hexpop::UI::Instance().ClosePanel();
    ASSERT_TRUE(run.Until([&] { return run.scene() != hexpop::kTitleSceneName; }));
  }
  {
    GameRun run(save.path());
    run.Start();
    ASSERT_TRUE(run.Until([&] { return run.scene() != hexpop::kTitleSceneName; }));
    EXPECT_EQ(hexpop::UI::Instance().GetPanelCount(), 0);
  }
}

// The first-run mark is on disk before the game scene is even being loaded: a run killed on the
// title screen still counts.
TEST(StartUp, FirstRunMarkIsOnDiskBeforeTheGameSceneLoads) {
  testing_support::TempDir save;
  GameRun run(save.path());
  run.Start();
  run.Frame();
  ASSERT_EQ(run.scene(), hexpop::kTitleSceneName);
  eng::SqlitePrefs other(save.path());
  EXPECT_EQ(other.GetInt("168DB_FirstLoginGame"), 1);
}

TEST(StartUp, RealGameAndMapScenesAreFoundByNameWhenRegistered) {
  struct Case {
    bool played;
    const char* registered;
    const char* expected;
  };
  const Case cases[] = {
      {false, hexpop::kGameSceneName, hexpop::kGameSceneName},
      {true, hexpop::kMapSceneName, hexpop::kMapSceneName},
      {true, hexpop::kGameSceneName, hexpop::kMapPlaceholderName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.registered) + (c.played ? " played" : " new"));
    testing_support::TempDir save;
    GameRun run(save.path());
    if (c.played) run.store->SetInt("168DB_FirstLoginGame", 1);
    run.engine->RegisterScene(c.registered, [](eng::Scene&) { eng::GameObject::Create("real"); });
    run.Start();
    ASSERT_TRUE(run.Until([&] { return run.scene() != hexpop::kTitleSceneName; }));
    EXPECT_EQ(run.scene(), c.expected);
  }
}

// The bar never runs ahead of the load below 90 %, climbs by time (a frame of 1/60 s moves it
// at most a sixtieth of its fill rate), reaches 100 % in about its fill time rather than a
// hundred frames, and the next scene comes in only after the label said 100 %.
TEST(StartUp, LoadingBarFollowsTheLoadAndShowsHundredBeforeTheSceneChanges) {
  testing_support::TempDir save;
  GameRun run(save.path());
  run.Start();
  run.Frame();
  hexpop::ProgressBar* bar = hexpop::TitleScreen::Now()->bar.get();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->operation);
  int last = 0, frames = 0;
  while (run.scene() == hexpop::kTitleSceneName && frames < 500) {
    run.Frame();
    ++frames;
    if (run.scene() != hexpop::kTitleSceneName) break;
    const float p = bar->operation->progress;
    const int allowed = p < 0.9f ? static_cast<int>(p * 100) : 100;
    EXPECT_LE(bar->displayProgress, allowed);
    EXPECT_LE(bar->displayProgress - last, 100 / (bar->secondsToFill * 60) + 1) << "frame " << frames;
    EXPECT_GE(bar->displayProgress, last);
    last = bar->displayProgress;
    EXPECT_EQ(bar->number->text, std::to_string(bar->displayProgress) + "%");
  }
  EXPECT_EQ(last, 100);
  const int fill_frames = static_cast<int>(hexpop::ProgressBar::kSecondsToFill * 60);
  EXPECT_GE(frames, fill_frames - 1) << "the bar is seen filling, not a flash";
  EXPECT_LE(frames, fill_frames + 6) << "nothing but the loading holds the title";
  EXPECT_NE(run.scene(), hexpop::kTitleSceneName);
}

TEST(StartUp, StartFlagIsSetOnceTheServicesReport) {
  testing_support::TempDir save;
  GameRun run(save.path());
  run.Start();
  EXPECT_FALSE(hexpop::CurrentRun().startedUp);
  ASSERT_TRUE(run.Until([] { return hexpop::CurrentRun().startedUp; }, 30));
  ASSERT_NE(Application::Instance(), nullptr);
  EXPECT_EQ(store::GetInt("DB_SkillOpen_6"), 1);
  EXPECT_EQ(store::GetInt("DB_LoveCount", -1), 5);
  EXPECT_EQ(store::GetInt("DB_Sign7"), 1);
  EXPECT_EQ(store::GetString("DB_FistLoginSignRewardDay"), hexpop::DashedDate());
  EXPECT_FALSE(store::GetString("DB_MACCODE").empty());
}

// A service that never reports holds start-up for the time-out only, and the log names it.
TEST(StartUp, ReadinessPollTimesOutNamingTheSilentService) {
  struct Case {
    double readyAfter;  // seconds; < 0: never
    bool timesOut;
  };
  for (const Case c : {Case{-1, true}, Case{1.0, false}}) {
    SCOPED_TRACE(c.readyAfter);
    testing_support::TempDir save;
    GameRun run(save.path());
    hexpop::Readiness::Register("MusicController", [] { return true; });
    hexpop::Readiness::Register(
        "AdManager", [&run, c] { return c.readyAfter >= 0 && run.engine->time().unscaledTime >= c.readyAfter; });
    std::vector<std::string> warnings;
    const int hook = eng::Log::AddHook([&](eng::LogLevel l, const std::string& m, const std::string&) {
      if (l == eng::LogLevel::Warning) warnings.push_back(m);
    });
    run.Start();
    const double limit = c.timesOut ? hexpop::Readiness::kReadinessTimeout : c.readyAfter;
    run.Until([&] { return run.engine->time().unscaledTime >= limit - 0.05; });
    EXPECT_FALSE(hexpop::CurrentRun().startedUp);
    ASSERT_TRUE(run.Until([] { return hexpop::CurrentRun().startedUp; }, 20));
    eng::Log::RemoveHook(hook);
    if (c.timesOut) {
      ASSERT_EQ(warnings.size(), 1u);
      EXPECT_NE(warnings[0].find("AdManager"), std::string::npos) << warnings[0];
      EXPECT_EQ(warnings[0].find("MusicController"), std::string::npos) << warnings[0];
    } else {
      EXPECT_TRUE(warnings.empty());
    }
  }
}

TEST(StartUp, StartButtonDoesNothingBeforeStartUpHasFinished) {
  testing_support::TempDir save;
  GameRun run(save.path());
  hexpop::Readiness::Register("PayManager", [] { return false; });
  std::vector<std::string> events;
  const int hook = eng::Log::AddHook([&](eng::LogLevel, const std::string& m, const std::string&) {
    if (m.rfind("analytics: ", 0) == 0) events.push_back(m.substr(11));
  });
  run.Start();
  run.Frames(3);
  hexpop::TitleScreen::Now()->OnStartButton();
  run.Frames(3);
  EXPECT_EQ(std::count(events.begin(), events.end(), "Log_Star"), 0);
  EXPECT_TRUE(hexpop::ButtonPress::PressesAccepted()) << "the press lock was taken";
  EXPECT_EQ(store::GetInt("DB_InitFistLoginAd1"), 0);
  eng::Log::RemoveHook(hook);
}

TEST(StartUp, StartButtonAfterStartUpGoesToTheDestination) {
  testing_support::TempDir save;
  GameRun run(save.path());
  run.store->SetInt("168DB_FirstLoginGame", 1);
  run.Start();
  ASSERT_TRUE(run.Until([] { return hexpop::CurrentRun().startedUp; }, 30));
  ASSERT_EQ(run.scene(), hexpop::kTitleSceneName);
  hexpop::TitleScreen::Now()->OnStartButton();
  EXPECT_FALSE(hexpop::ButtonPress::PressesAccepted());
  ASSERT_TRUE(run.Until([&] { return run.scene() != hexpop::kTitleSceneName; }, 10));
  EXPECT_EQ(run.scene(), hexpop::kMapPlaceholderName);
  EXPECT_EQ(store::GetInt("DB_InitFistLoginAd1"), 1);
  EXPECT_EQ(store::GetInt("DB_FirstLoginMap"), 0);
}

// Every level before the current one counts as passed with three stars; stars already there stay.
TEST(StartUp, DataCorrectionFillsMissingStarsBelowTheCurrentLevel) {
  struct Case {
    int current;
    int expectedFilled;
  };
  for (const Case c : {Case{0, 0}, Case{1, 0}, Case{10, 8}}) {
    SCOPED_TRACE(c.current);
    testing_support::TempDir save;
    GameRun run(save.path());
    store::SetInt("DB_iNowPassLevelID", c.current);
    store::SetInt("DB_LevelStar_4", 2);
    store::SetInt("DB_LevelScore_4", 1234);
    Application::ApplyProfileDefaults();
    int filled = 0;
    for (int n = 1; n <= 12; ++n)
      if (store::GetInt("DB_LevelScore_" + std::to_string(n)) == 88888) {
        ++filled;
        EXPECT_EQ(store::GetInt("DB_LevelStar_" + std::to_string(n)), 3);
        EXPECT_LT(n, c.current);
      }
    EXPECT_EQ(filled, c.expectedFilled);
    EXPECT_EQ(store::GetInt("DB_LevelStar_4"), 2);
    EXPECT_EQ(store::GetInt("DB_LevelScore_4"), 1234);
  }
}

TEST(StartUp, FirstDayMarksAreWrittenOnceAndNotMovedLater) {
  testing_support::TempDir save;
  GameRun run(save.path());
  store::SetInt("DB_InitFistLoginGameDay", 1000);
  store::SetString("DB_FistLoginSignRewardDay", "2020-01-01");
  store::SetInt("DB_Sign7", 4);
  store::SetInt("DB_RDaojuList_Time", hexpop::NowStamp() - 100);
  store::SetString("DB_RDaojuList", "1,2,3");
  Application::RecordFirstLoginDays();
  EXPECT_EQ(store::GetInt("DB_InitFistLoginGameDay"), 1000);
  EXPECT_EQ(store::GetString("DB_FistLoginSignRewardDay"), "2020-01-01");
  EXPECT_EQ(store::GetInt("DB_Sign7"), 4);
  EXPECT_EQ(store::GetString("DB_RDaojuList"), "1,2,3") << "the shop list is kept within 8 hours";
  store::SetInt("DB_RDaojuList_Time", hexpop::NowStamp() - 28801);
  Application::RecordFirstLoginDays();
  EXPECT_EQ(store::GetString("DB_RDaojuList"), "");
}

TEST(HostMessages, SetLevelBubbleStoresWellFormedListsAndRefusesABadOneWhole) {
  struct Case {
    const char* text;
    std::vector<std::pair<int, int>> stored;  // level, count (0: absent)
  };
  const Case cases[] = {
      {"12,30|5|7,25", {{12, 30}, {7, 25}, {5, 0}}},
      {"12,30|7,x|8,40", {{12, 0}, {7, 0}, {8, 0}}},
      {"", {{12, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    testing_support::TempDir save;
    GameRun run(save.path());
    run.Start();
    Application::Instance()->OnShotBudgets(c.text);
    for (auto [level, count] : c.stored) EXPECT_EQ(store::GetInt("DB_Level" + std::to_string(level)), count) << level;
  }
}

TEST(HostMessages, SetOppoAdStateWithTheStoredNumberChangesNothing) {
  testing_support::TempDir save;
  GameRun run(save.path());
  run.Start();
  store::SetInt("DB_boppoAdOldNumb", 40);
  for (int i = 0; i < 50; ++i) Application::Instance()->OnVendorAdChance("40");
  EXPECT_EQ(store::GetInt("DB_boppoAd"), 0);
  Application::Instance()->OnVendorAdChance("100");
  EXPECT_EQ(store::GetInt("DB_boppoAdOldNumb"), 100);
  EXPECT_EQ(store::GetInt("DB_boppoAd"), 1) << "every draw is at most 100";
  Application::Instance()->OnVendorAdChance("abc");
  EXPECT_EQ(store::GetInt("DB_boppoAdOldNumb"), 100);
}

TEST(StartUp, HundredFiftyFirstPressOpensTheRedemptionNoticeAndRestartsTheCount) {
  testing_support::TempDir save;
  GameRun run(save.path());
  run.store->SetInt("168DB_FirstLoginGame", 1);
  hexpop::Readiness::Register("PayManager", [] { return false; });  // stay on the title screen
  run.Start();
  run.Frame();
  // Keep the title screen: the preloaded scene must not come in during the presses.
  ASSERT_TRUE(hexpop::TitleScreen::Now()->bar->operation);
  hexpop::TitleScreen::Now()->bar->operation.reset();
  for (int i = 0; i < hexpop::TitleScreen::kRedeemCodePresses; ++i) {
    run.engine->input().QueuePointerDown({20, 20});
    run.engine->input().QueuePointerUp({20, 20});
    run.Frames(2);
  }
  EXPECT_EQ(hexpop::UI::Instance().GetPanelCount(), 0);
  EXPECT_EQ(hexpop::CurrentRun().redeemPresses, hexpop::TitleScreen::kRedeemCodePresses);
  run.engine->input().QueuePointerDown({20, 20});
  run.Frames(2);
  EXPECT_EQ(hexpop::CurrentRun().redeemPresses, 0);
  EXPECT_EQ(hexpop::UI::Instance().GetTopPanelType(), hexpop::UIPanelType::NoticePanel);
}

}  // namespace

namespace {

// Minutes of play per day: from the launch or the last return to the game to the pause, once
// (before, a first pause counted every minute since midnight, and a quit after a pause counted
// the same minutes again).
TEST(PlayTime, PausesAddTheMinutesSinceTheLastResume) {
  testing_support::TempDir save;
  apptest::GameRun run(save.path());
  // 2026-03-05 10:30 UTC, in a zone at UTC.
  eng::FakeClock clock(int64_t{1772706600} * 1000, 0);
  eng::ScopedClock use(clock);
  run.Start();
  run.Frame();
  const std::string day = "DB_zaixian_3_5";
  clock.AdvanceSeconds(15 * 60);
  run.engine->SendPause(true);
  EXPECT_EQ(store::GetInt(day), 15) << "from the launch, not from midnight";
  clock.AdvanceSeconds(30 * 60);
  run.engine->SendPause(false);
  EXPECT_EQ(store::GetInt("DB_zaixian_start_hour3_5"), 11);
  clock.AdvanceSeconds(20 * 60);
  run.engine->SendPause(true);
  EXPECT_EQ(store::GetInt(day), 15 + 20);
  run.engine->SendQuit();
  EXPECT_EQ(store::GetInt(day), 15 + 20) << "a quit right after a pause adds nothing more";
  // A clock set back adds nothing.
  run.engine->SendPause(false);
  clock.AdvanceSeconds(-3 * 3600);
  run.engine->SendPause(true);
  EXPECT_EQ(store::GetInt(day), 15 + 20);
  EXPECT_EQ(store::GetInt("DB_CFTC"), 0);
}

}  // namespace

namespace {

// Leaving with lives missing asks the phone to remind the player when they are full again;
// coming back clears the reminder. Full lives, or an unlimited period, ask for none.
TEST(LivesFullReminder, IsScheduledOnLeavingWithLivesMissingAndClearedOnReturn) {
  struct Case {
    const char* what;
    int lives;
    int64_t fullIn, unlimitedFor;
    std::optional<std::string> seconds;  // of the reminder, when one is asked for
  };
  const Case cases[] = {
      {"two lives missing", 3, 3600, 0, "3600"},
      {"full", 5, 0, 0, std::nullopt},
      {"unlimited", 2, 5400, 7200, std::nullopt},
      {"full time far ahead: the clock was set back", 4, 86400, 0, "1800"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir save;
    apptest::GameRun run(save.path());
    eng::FakeClock clock(int64_t{1772706600} * 1000, 0);
    eng::ScopedClock use(clock);
    auto owned = std::make_unique<eng::ScriptedHost>();
    eng::ScriptedHost* host = owned.get();
    run.engine->SetHost(std::move(owned));
    run.Start();
    ASSERT_TRUE(run.Until([] { return hexpop::CurrentRun().startedUp; }, 30));
    const int64_t now = clock.NowMs() / 1000;
    hexpop::SetKeyInt("DB_LoveCount", c.lives);
    hexpop::SetKeyInt("DB_FullLoveTime", c.fullIn ? static_cast<int32_t>(now + c.fullIn) : 0);
    if (c.unlimitedFor) {
      hexpop::SetKeyInt("DB_LoveInfinite", static_cast<int32_t>(now + c.unlimitedFor));
      hexpop::SetKeyInt("DB_LoveInfiniteLength", static_cast<int32_t>(c.unlimitedFor));
    }
    host->ClearCalls();
    run.engine->SendPause(true);
    std::vector<eng::ScriptedHost::CallRecord> want;
    if (c.seconds) {
      const std::string* text = hexpop::DataManager::Instance().textTable.TryGet("LivesFullNotice", "English");
      ASSERT_NE(text, nullptr);
      want.push_back({"scheduleLocalNotification", {*c.seconds, *text}});
    }
    EXPECT_EQ(host->calls(), want);
    host->ClearCalls();
    run.engine->SendPause(false);
    EXPECT_EQ(host->calls(), (std::vector<eng::ScriptedHost::CallRecord>{{"clearLocalNotifications", {}}}));
  }
}

// Every table loads during start-up, the profile is prepared, and the map's current level is
// the profile's.
TEST(StartUpWithTheData, TablesLoadAndTheProfileDecidesTheLevel) {
  testing_support::TempDir save;
  apptest::GameRun run(save.path());
  run.store->SetInt("168DB_FirstLoginGame", 1);
  run.store->SetInt("168DB_iNowPassLevelID", 37);
  eng::Log::ResetCounts();
  run.Start();
  ASSERT_TRUE(run.Until([] { return hexpop::CurrentRun().startedUp; }, 30));
  EXPECT_TRUE(hexpop::DataManager::Instance().loaded()) << hexpop::DataManager::Instance().loadErrors().size();
  EXPECT_EQ(hexpop::TitleScreen::Now()->playLabel->text, "Play");
  EXPECT_NE(store::GetInt("LoginGameTime"), 0);
  ASSERT_TRUE(run.Until([&] { return run.scene() == hexpop::kMapPlaceholderName; }));
  hexpop::LevelManager::Get().selectedLevel = 80004;
  SceneManager::Instance().targetScene = SceneKind::GameScene;
  SceneManager::Instance().ChangeScene(SceneKind::MapScene);
  EXPECT_EQ(hexpop::LevelManager::Get().selectedLevel, 37);
  EXPECT_EQ(eng::Log::Count(eng::LogLevel::Error), 0);
}

}  // namespace

namespace {

// Progress that can't reach the disk (another copy of the game holds the save) is kept, the
// player is told once and why, and everything is on disk as soon as the lock goes.
TEST(StartUp, ProgressThatCannotBeSavedIsToldOnceAndSavedWhenItCan) {
  testing_support::TempDir save;
  GameRun run(save.path());
  run.Start();
  ASSERT_TRUE(run.Until([&] { return hexpop::DataManager::Instance().loaded(); }));
  run.Frames(5);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((save.path() / "prefs.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  store::SetInt("DB_GOLD", 77);
  ASSERT_TRUE(run.Until([] { return hexpop::UI::Instance().GetPanelCount() > 0; }, 120));
  run.Frames(2);
  auto* notice = dynamic_cast<hexpop::NoticePanel*>(hexpop::UI::Instance().TopPanel());
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->shownText(), hexpop::GetLanguage("SaveProblemLocked"));
  hexpop::UI::Instance().ClosePanel();
  store::SetInt("DB_GOLD", 78);
  run.Frames(120);
  EXPECT_EQ(hexpop::UI::Instance().GetPanelCount(), 0) << "told once, not every frame";

  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  run.Frames(2);
  EXPECT_EQ(hexpop::CurrentSaveProblem(), hexpop::SaveProblem::None);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT value FROM prefs WHERE key = '168DB_GOLD'", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 78);
  sqlite3_finalize(st);
  sqlite3_close(other);
}

}  // namespace
