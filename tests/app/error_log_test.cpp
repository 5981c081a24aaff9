// Error reports: gathered from the engine log, queued in the data folder, sent only to an
// address that was set, and kept until a send is confirmed.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "platform/http.h"
#include "platform/log.h"

namespace {

using apptest::GameRun;
using hexpop::ErrorLogUploader;

constexpr const char* kUrl = "http://127.0.0.1:9/report";

struct Reporting {
  testing_support::TempDir save;
  GameRun run{save.path()};
  eng::FakeHttp* http = nullptr;
  explicit Reporting(std::string url, eng::FakeHttp::Reply reply = {}) {
    auto h = std::make_unique<eng::FakeHttp>();
    http = h.get();
    http->SetDefault(reply);
    run.engine->SetHttp(std::move(h));
    ErrorLogUploader::Get().Configure(save.path(), std::move(url));
    run.Start();
    run.Frames(3);
  }
  std::string queued() const { return testing_support::ReadAll(save / ErrorLogUploader::kQueueFile); }
};

TEST(ErrorReports, LogHookGathersWarningsAndWorseForOneFrame) {
  Reporting r("");
  hexpop::InitGame* game = hexpop::InitGame::Action();
  ASSERT_NE(game, nullptr);
  eng::Log::Info("plain line");
  EXPECT_TRUE(game->message.empty());
  eng::Log::Warning("low on disk");
  eng::Log::Error("table broken");
  EXPECT_NE(game->message.find("receive an Warning log,condition=low on disk"), std::string::npos) << game->message;
  EXPECT_NE(game->message.find("receive an Error log,condition=table broken,stackTrace="), std::string::npos);
  r.run.Frame();
  EXPECT_TRUE(game->message.empty());
}

TEST(ErrorReports, QueuedInTheDataFolderAndNeverSentWithoutAnAddress) {
  Reporting r("");
  eng::Log::Warning("only a warning");
  eng::Log::Error("first failure\nsecond line");
  eng::Log::Exception("thrown", "Board::Update");
  r.run.Frames(120);
  const std::string q = r.queued();
  EXPECT_EQ(q.find("only a warning"), std::string::npos);
  EXPECT_NE(q.find("first failure second line"), std::string::npos) << "one line per report";
  EXPECT_NE(q.find("thrown | Board::Update"), std::string::npos);
  EXPECT_EQ(std::count(q.begin(), q.end(), '\n'), 2);
  EXPECT_TRUE(r.http->requests().empty());
}

TEST(ErrorReports, SentToTheSetAddressAndRemovedOnceConfirmed) {
  Reporting r(kUrl);
  eng::Log::Error("report me");
  r.run.Frame();
  ASSERT_EQ(r.http->requests().size(), 1u);
  EXPECT_EQ(r.http->requests()[0].method, "POST");
  EXPECT_EQ(r.http->requests()[0].url, kUrl);
  EXPECT_NE(r.http->requests()[0].body.find("report me"), std::string::npos);
  eng::Log::Error("while sending");
  r.run.Frames(4);
  // What came in during the send goes in the next one, and nothing is sent twice.
  ASSERT_EQ(r.http->requests().size(), 2u);
  EXPECT_EQ(r.http->requests()[1].body.find("report me"), std::string::npos);
  EXPECT_NE(r.http->requests()[1].body.find("while sending"), std::string::npos);
  EXPECT_EQ(ErrorLogUploader::Get().sentBatches(), 2);
  EXPECT_EQ(r.queued(), "");
}

TEST(ErrorReports, FailedSendKeepsTheReportsAndTriesAgainLater) {
  eng::FakeHttp::Reply down;
  down.status = 0;
  down.error = "connection refused";
  Reporting r(kUrl, down);
  eng::Log::Error("keep me");
  r.run.Frames(3);
  ASSERT_EQ(r.http->requests().size(), 1u);
  EXPECT_NE(r.queued().find("keep me"), std::string::npos);
  r.run.Frames(60);
  EXPECT_EQ(r.http->requests().size(), 1u) << "no retry storm";
  r.run.Until([&] { return r.http->requests().size() > 1; }, static_cast<int>(ErrorLogUploader::kRetrySeconds * 60) + 10);
  EXPECT_EQ(r.http->requests().size(), 2u);
  EXPECT_NE(r.queued().find("keep me"), std::string::npos);
}

TEST(ErrorReports, QueueKeepsTheLatestReportsWithinItsLimit) {
  testing_support::TempDir save;
  ErrorLogUploader& u = ErrorLogUploader::Get();
  u.Reset();
  u.Configure(save.path(), "");
  const std::string filler(1000, 'x');
  for (int i = 0; i < 400; ++i) u.Add(eng::LogLevel::Error, "report " + std::to_string(i) + " " + filler, "");
  const std::string q = u.Pending();
  EXPECT_LE(q.size(), ErrorLogUploader::kMaxQueueBytes);
  EXPECT_NE(q.find("report 399 "), std::string::npos);
  EXPECT_EQ(q.find("report 0 "), std::string::npos);
  EXPECT_EQ(q.front(), '2') << "starts at a whole line (a date)";
  u.Reset();
}

}  // namespace
