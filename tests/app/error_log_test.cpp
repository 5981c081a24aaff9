// Error reports: gathered from the engine log, queued in the data folder, sent only to an
// address that was set, and kept until a send is confirmed.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "app_fixture.h"
#include "platform/http.h"
#include "platform/log.h"

// Exercises the error-report uploader in two ways: with a fake HTTP client inside a game run, and
// with the real client against a small server on the loopback. Errors are written to the engine
// log, frames are run so that they get queued and sent, and then the queue, the recorded requests
// or the bodies the server wrote down are compared. The uploader is one shared object reached
// through Get(), so each test configures it with its own folder and address before looking at it.
extern char** environ;

namespace {

using apptest::GameRun;
using hexpop::ErrorLogUploader;

constexpr const char* kUrl = "http://127.0.0.1:9/report";

struct Reporting {
  // Must stay above run, which is built from its path; in this order the run is also destroyed
  // first.
  testing_support::TempDir save;
  GameRun run{save.path()};
  // Not owned: the engine owns the client once SetHttp has taken it, so this is usable only while
  // the engine keeps it.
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
  // Reads the file itself rather than Pending(), so the tests see what really reached the data
  // folder.
  std::string queued() const { return testing_support::ReadAll(save / ErrorLogUploader::kQueueFile); }
};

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
  // Three messages were logged, but the warning isn't queued and the line break inside the first
  // error became a space, so two reports give two line ends.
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
  // Logged after the first request was recorded, so removing the confirmed batch has to leave this
  // report in the queue.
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
  // The limit is the retry delay at 60 frames a second plus 10 frames of slack; the wait ends
  // early at the second request.
  r.run.Until([&] { return r.http->requests().size() > 1; },
              static_cast<int>(ErrorLogUploader::kRetrySeconds * 60) + 10);
  EXPECT_EQ(r.http->requests().size(), 2u);
  EXPECT_NE(r.queued().find("keep me"), std::string::npos);
  // The same batch sent again names itself the same, so the receiver keeps one copy.
  auto idOf = [&](size_t k) {
    for (const auto& [name, value] : r.http->requests()[k].headers)
      if (name == ErrorLogUploader::kBatchIdHeader) return value;
    return std::string("(none)");
  };
  EXPECT_EQ(idOf(0), idOf(1));
  // If the header were absent, both ids would be "(none)" and the comparison above would still
  // hold; this one ties the id to the body it is computed from.
  EXPECT_EQ(idOf(0), ErrorLogUploader::BatchId(r.http->requests()[0].body));
}

TEST(ErrorReports, QueueKeepsTheLatestReportsWithinItsLimit) {
  testing_support::TempDir save;
  ErrorLogUploader& u = ErrorLogUploader::Get();
  u.Reset();
  u.Configure(save.path(), "");
  const std::string filler(1000, 'x');
  // With 1000 filler characters each, the 400 reports come to over 400,000 bytes, which is meant
  // to overflow the queue and push out the oldest.
  for (int i = 0; i < 400; ++i) u.Add(eng::LogLevel::Error, "report " + std::to_string(i) + " " + filler, "");
  const std::string q = u.Pending();
  EXPECT_LE(q.size(), ErrorLogUploader::kMaxQueueBytes);
  EXPECT_NE(q.find("report 399 "), std::string::npos);
  EXPECT_EQ(q.find("report 0 "), std::string::npos);
  EXPECT_EQ(q.front(), '2') << "starts at a whole line (a date)";
  u.Reset();
}

}  // namespace

// ---- against a real server on the loopback, through the real HTTP client ----

namespace {

// A Python HTTP server on 127.0.0.1 that appends every POST body to a file and answers 200;
// its port is written to a file once it listens.
class ReportServer {
 public:
  // The script binds port 0, so the system picks a free port. It writes the number to a temporary
  // name and renames it, so the polling below never reads half a number.
  explicit ReportServer(const testing_support::TempDir& dir) : bodies_(dir / "bodies.txt") {
    const auto script = dir.Write("server.py", R"(import http.server, sys
class H(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        n = int(self.headers.get('Content-Length', 0))
        with open(sys.argv[2], 'ab') as f: f.write(self.rfile.read(n))
        self.send_response(200); self.send_header('Content-Length', '0'); self.end_headers()
    def log_message(self, *a): pass
s = http.server.HTTPServer(('127.0.0.1', 0), H)
with open(sys.argv[1] + '.tmp', 'w') as f: f.write(str(s.server_address[1]))
import os; os.rename(sys.argv[1] + '.tmp', sys.argv[1])
s.serve_forever()
)");
    // Named strings, because argv holds pointers into them that must stay valid until the spawn
    // call returns.
    const std::string port_file = (dir / "port").string(), bodies = bodies_.string(), py = script.string();
    const char* argv[] = {"python3", py.c_str(), port_file.c_str(), bodies.c_str(), nullptr};
    if (posix_spawnp(&pid_, "python3", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (pid_ > 0 && std::chrono::steady_clock::now() < until) {
      std::ifstream in(port_file);
      // Until the file exists the read fails and port_ stays 0, which up() reports as not running
      // if the 10 seconds run out.
      if (in >> port_) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // Waiting after the signal reaps the child. The check on pid_ matters: kill with -1 would signal
  // every process the user may signal.
  ~ReportServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool up() const { return port_ > 0; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/report"; }
  std::string bodies() const { return testing_support::ReadAll(bodies_); }

 private:
  std::filesystem::path bodies_;
  pid_t pid_ = -1;
  int port_ = 0;
};

TEST(ErrorReports, UploadReachesARealServerAndEmptiesTheQueue) {
  testing_support::TempDir dir;
  ReportServer server(dir);
  if (!server.up()) GTEST_SKIP() << "python3 could not start a local server";
  apptest::GameRun run(dir.path());
  run.engine->SetHttp(std::make_unique<eng::CurlHttp>(*run.engine));
  ErrorLogUploader::Get().Configure(dir.path(), server.url());
  run.Start();
  run.Frame();
  eng::Log::Error("sent for real");
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // A real transfer takes real time, so the loop is bounded by the clock and sleeps between frames
  // instead of counting a fixed number of them.
  while (ErrorLogUploader::Get().sentBatches() == 0 && std::chrono::steady_clock::now() < until) {
    run.Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(ErrorLogUploader::Get().sentBatches(), 1);
  EXPECT_NE(server.bodies().find("sent for real"), std::string::npos);
  EXPECT_EQ(ErrorLogUploader::Get().Pending(), "");
}

}  // namespace
