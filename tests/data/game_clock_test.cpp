// Day strings and the network day: the device clock by default, a time server only when one is
// configured, and what a late, broken or missing reply leaves behind.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "data/game_clock.h"
#include "data/store.h"
#include "data_fixture.h"
#include "platform/http.h"
#include "test_support/local_http_server.h"

using namespace hexpop;
using data_test::DataFixture;

namespace {

class GameClockTest : public DataFixture {
 protected:
  eng::FakeHttp& Fake() {
    auto http = std::make_unique<eng::FakeHttp>();
    fake = http.get();
    engine->SetHttp(std::move(http));
    return *fake;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Tick(1.0 / 60);
  }
  eng::FakeHttp* fake = nullptr;
};

}  // namespace

TEST_F(GameClockTest, DayStringsAroundLocalMidnight) {
  // 2026-12-31 23:30 local in UTC+8.
  clock.SetUtcOffset(8 * 3600);
  clock.SetSeconds(1798731000);  // 15:30 UTC
  EXPECT_EQ(GameClock::Today(), "20261231");
  EXPECT_EQ(GameClock::Yesterday(), "20261230");
  EXPECT_EQ(GameClock::Tomorrow(), "20270101");
  EXPECT_EQ(GameClock::SecondsToMidnight(), 1800);
  EXPECT_EQ(GameClock::GetTimeStamp(), std::to_string(Now()));
  EXPECT_EQ(GameClock::DayStart("20270101"), Now() + 1800);
  EXPECT_EQ(GameClock::ToLocalTime(Now()).hour, 23);
  for (const char* bad : {"2027011", "20271301", "2027-01-01", "2027O101", ""})
    EXPECT_EQ(GameClock::DayStart(bad), std::nullopt) << bad;
}

TEST_F(GameClockTest, WithoutAnAddressTheDeviceClockIsTheSourceAndNothingIsSent) {
  Fake();
  bool done = false;
  NetDay::Instance().ReadDay([&] { done = true; });
  EXPECT_TRUE(done);
  EXPECT_TRUE(fake->requests().empty());
  EXPECT_EQ(NetDay::Instance().networkReadOk(), 0);
  EXPECT_EQ(NetDay::Instance().Today(), eng::FormatDay(eng::Today()));
  EXPECT_TRUE(GameClock::DailyRewardsOpen()) << "daily rewards work offline";
}

TEST_F(GameClockTest, NetworkDayFromTheDateHeader) {
  struct Case {
    const char* what;
    eng::FakeHttp::Reply reply;
    int expectResult;
    std::string expectDay;
    bool expectOnline;
  } cases[] = {
      {"same day", {200, {{"Date", "Mon, 28 Dec 2026 11:59:00 GMT"}}, "", "", 1}, 1, "20261228", true},
      {"server a day ahead", {200, {{"Date", "Tue, 29 Dec 2026 12:00:00 GMT"}}, "", "", 1}, 1, "20261229", false},
      {"an error page still carries the date",
       {503, {{"Date", "Mon, 28 Dec 2026 12:00:00 GMT"}}, "", "", 1},
       1,
       "20261228",
       true},
      {"no Date header", {200, {}, "", "", 1}, 0, "20261228", false},
      {"a Date that isn't one", {200, {{"Date", "soon"}}, "", "", 1}, 0, "20261228", false},
      {"time-out", {0, {}, "", "timed out after 3000 ms", 2}, 0, "20261228", false},
  };
  for (const auto& c : cases) {
    NetDay::ResetForTests();
    Fake().Script("http://time.test/", c.reply);
    SetKeyString(NetDay::kTimeServerKey, "http://time.test/");
    int reads = 0;
    NetDay::Instance().OnRead([&] { ++reads; });
    bool done = false;
    NetDay::Instance().ReadDay([&] { done = true; });
    EXPECT_FALSE(done) << c.what << ": replies come in a later frame";
    EXPECT_FALSE(GameClock::DailyRewardsOpen()) << c.what << ": not before the reply";
    Frames(3);
    ASSERT_TRUE(done) << c.what;
    ASSERT_EQ(fake->requests().size(), 1u);
    EXPECT_EQ(fake->requests()[0].timeout_ms, 3000);
    EXPECT_EQ(NetDay::Instance().networkReadOk(), c.expectResult) << c.what;
    EXPECT_EQ(NetDay::Instance().Today(), c.expectDay) << c.what;
    EXPECT_EQ(reads, c.expectResult) << c.what;
    EXPECT_EQ(GameClock::DailyRewardsOpen(), c.expectOnline) << c.what;
  }
}

TEST_F(GameClockTest, TheServerDayTurnsAtMidnightWhileTheGameRuns) {
  Fake().Script("http://time.test/", {200, {{"Date", "Mon, 28 Dec 2026 12:00:00 GMT"}}, "", "", 1});
  NetDay::Instance().SetTimeServerUrl("http://time.test/");
  NetDay::Instance().ReadDay();
  Frames(2);
  ASSERT_EQ(NetDay::Instance().networkReadOk(), 1);
  clock.AdvanceSeconds(12 * 3600 + 1);
  EXPECT_EQ(GameClock::Today(), "20261229");
  EXPECT_TRUE(GameClock::DailyRewardsOpen());
}

TEST_F(GameClockTest, HostServerTimeIsParsedStrictly) {
  NetDay& n = NetDay::Instance();
  n.SetServerTime("1798545600");  // 2026-12-29 12:00 UTC
  EXPECT_EQ(n.networkReadOk(), 1);
  EXPECT_EQ(n.Today(), "20261229");
  n.SetServerTime("17985a5600123");
  EXPECT_EQ(n.networkReadOk(), 1) << "a malformed stamp changes nothing";
  EXPECT_EQ(n.Today(), "20261229");
  n.SetServerTime("12345");
  EXPECT_EQ(n.networkReadOk(), 0) << "a short text means no server time";
  EXPECT_EQ(n.Today(), "20261228");
}

// The real client against a server on this machine: a good reply, one whose Date is broken,
// and one that never comes (the 3000 ms time-out gives up).
TEST(NetDayOverHttp, LocalServer) {
  data_test::ResetSingletons();
  eng::FakeClock clock(data_test::kNoon * 1000);
  eng::ScopedClock scoped(clock);
  eng::Engine engine;
  engine.SetPrefs(std::make_unique<eng::MemoryPrefs>());
  testing_support::LocalServer server;
  engine.SetHttp(std::make_unique<eng::CurlHttp>(engine));
  struct Case {
    const char* path;
    int expectResult;
  } cases[] = {{"/date", 1}, {"/baddate", 0}, {"/slow", 0}};
  for (const auto& c : cases) {
    NetDay::ResetForTests();
    NetDay::Instance().SetTimeServerUrl(server.Url(c.path));
    bool done = false;
    const auto start = std::chrono::steady_clock::now();
    NetDay::Instance().ReadDay([&] { done = true; });
    while (!done && std::chrono::steady_clock::now() - start < std::chrono::seconds(15)) {
      engine.Tick(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(done) << c.path;
    EXPECT_EQ(NetDay::Instance().networkReadOk(), c.expectResult) << c.path;
    if (c.expectResult) {
      // The server's Date is 2026-12-22; the day comes from it, not from this machine's clock.
      EXPECT_EQ(NetDay::Instance().Today(), "20261222");
    } else {
      EXPECT_EQ(NetDay::Instance().Today(), eng::FormatDay(eng::Today()));
    }
  }
  engine.SetHttp(nullptr);
  data_test::ResetSingletons();
}
