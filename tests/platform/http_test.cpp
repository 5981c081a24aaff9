// HTTP: the curl client against a tiny server on 127.0.0.1 inside the test, and the fake.
// Nothing here reaches beyond this machine.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine.h"
#include "platform/http.h"
#include "test_support/local_http_server.h"

using namespace eng;
using testing_support::LocalServer;

namespace {

// What one callback saw.
struct Result {
  std::optional<HttpResponse> response;
  bool on_main_thread = false;
  int calls = 0;
};

HttpCallback Record(Result& r) {
  auto main = std::this_thread::get_id();
  return [&r, main](const HttpResponse& resp) {
    r.response = resp;
    r.on_main_thread = std::this_thread::get_id() == main;
    ++r.calls;
  };
}

class CurlHttpTest : public ::testing::Test {
 protected:
  // Steps frames until `done` or a generous safety limit (a hang would fail, not a slow run).
  void FramesUntil(const std::function<bool()>& done) {
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < limit) {
      e.Tick(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  Engine e;
  LocalServer server;
  CurlHttp http{e};
};

TEST_F(CurlHttpTest, AReplyArrivesOnTheMainThreadInALaterFrameWithItsHeaders) {
  Result r;
  http.Get(server.Url("/date"), {}, 5000, Record(r));
  EXPECT_EQ(r.calls, 0) << "never inside Get";
  FramesUntil([&] { return r.calls > 0; });
  ASSERT_EQ(r.calls, 1);
  EXPECT_TRUE(r.on_main_thread);
  const HttpResponse& resp = *r.response;
  EXPECT_TRUE(resp.ok()) << resp.error;
  EXPECT_EQ(resp.status, 200);
  EXPECT_EQ(resp.body, "time");
  EXPECT_EQ(resp.Header("date"), LocalServer::kDate) << "header names ignore case";
  EXPECT_EQ(resp.Header("X-Twice"), "a, b");
  EXPECT_EQ(ParseHttpDate(resp.Header("Date")), 1797973509);
}

TEST_F(CurlHttpTest, PostSendsItsHeadersAndBody) {
  Result r;
  http.Post(server.Url("/echo"), "code=ABC123",
            {{"Content-Type", "application/x-www-form-urlencoded"}, {"X-Game", "hexpop"}}, 5000, Record(r));
  FramesUntil([&] { return r.calls > 0; });
  ASSERT_TRUE(r.response);
  const std::string& seen = r.response->body;
  EXPECT_TRUE(seen.starts_with("POST /echo HTTP/1.1\r\n")) << seen;
  EXPECT_NE(seen.find("X-Game: hexpop\r\n"), std::string::npos) << seen;
  EXPECT_NE(seen.find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos) << seen;
  EXPECT_TRUE(seen.ends_with("\r\n\r\ncode=ABC123")) << seen;
}

TEST_F(CurlHttpTest, FailuresComeBackAsErrorsNamingTheRequest) {
  int closed_port;
  {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    closed_port = ntohs(addr.sin_port);
    ::close(fd);  // bound, never listened: nobody answers there
  }
  struct Case {
    const char* name;
    std::string url;
    int timeout_ms;
    int status;      // expected
    bool has_error;  // expected
  };
  const Case cases[] = {
      {"timeout", server.Url("/slow"), 200, 0, true},
      {"refused", "http://127.0.0.1:" + std::to_string(closed_port) + "/x", 2000, 0, true},
      {"not http", "file:///etc/passwd", 2000, 0, true},
      {"404 is a reply", server.Url("/missing"), 2000, 404, false},
  };
  std::vector<Result> results(std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) http.Get(cases[i].url, {}, cases[i].timeout_ms, Record(results[i]));
  FramesUntil([&] {
    for (auto& r : results)
      if (!r.calls) return false;
    return true;
  });
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    ASSERT_EQ(results[i].calls, 1);
    const HttpResponse& resp = *results[i].response;
    EXPECT_EQ(resp.status, cases[i].status);
    EXPECT_EQ(!resp.error.empty(), cases[i].has_error) << resp.error;
    EXPECT_FALSE(resp.ok());
    if (cases[i].has_error) {
      EXPECT_NE(resp.error.find(cases[i].url), std::string::npos) << resp.error;
    }
  }
}

TEST_F(CurlHttpTest, ShutdownWithARequestInFlightJoinsAndNeverCallsBack) {
  Result r;
  auto client = std::make_unique<CurlHttp>(e);
  client->Get(server.Url("/slow"), {}, 30000, Record(r));
  FramesUntil([&] { return server.requests() > 0; });
  ASSERT_EQ(server.requests(), 1);
  client.reset();  // must not wait for the 30 s timeout
  for (int i = 0; i < 5; ++i) e.Tick(1.0 / 60);
  EXPECT_EQ(r.calls, 0);
}

TEST(HttpDate, ParsesTheFormsServersSend) {
  struct Case {
    const char* text;
    std::optional<int64_t> seconds;
  };
  const Case cases[] = {
      {"Fri, 06 Nov 2026 08:49:37 GMT", 1793954977},
      {"Friday, 06-Nov-26 08:49:37 GMT", 1793954977},
      {"Fri Nov  6 08:49:37 2026", 1793954977},
      {"Fri, 06 Nov 2026 08:49:37 GMT\r\n", 1793954977},
      // Times no player's clock can read: refused rather than turned into a day.
      {"Thu, 01 Jan 1970 00:00:00 GMT", std::nullopt},
      {"Sun, 06 Nov 1994 08:49:37 GMT", std::nullopt},
      {"Sun, 06 Nov 2147483647 08:49:37 GMT", std::nullopt},
      {"Sun, 06 Nov 99999 08:49:37 GMT", std::nullopt},
      {"Mon, 01 Jan 2200 00:00:00 GMT", std::nullopt},
      {"", std::nullopt},
      {"now", std::nullopt},
      {"1798059909", std::nullopt},
      {"yesterday at noon, roughly", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseHttpDate(c.text), c.seconds) << c.text;
}

// ------------------------------------------------------------------ fake

class FakeHttpTest : public ::testing::Test {
 protected:
  Engine e;
  FakeHttp http;
};

TEST_F(FakeHttpTest, ScriptedRepliesArriveAfterTheirDelayAndRequestsAreRecorded) {
  http.Script("https://time.example/", {200, {{"Date", "Sun, 06 Nov 1994 08:49:37 GMT"}}, "", "", 3});
  http.Script("https://codes.example/redeem", {200, {}, R"({"gold":100})", "", 1});
  Result time, code, unscripted;
  http.Get("https://time.example/", {{"Accept", "*/*"}}, 3000, Record(time));
  http.Post("https://codes.example/redeem", "code=X", {}, 0, Record(code));
  http.Get("https://nowhere.example/", {}, 0, Record(unscripted));
  EXPECT_EQ(http.pending(), 3);

  ASSERT_EQ(http.requests().size(), 3u);
  EXPECT_EQ(http.requests()[0].method, "GET");
  EXPECT_EQ(http.requests()[0].timeout_ms, 3000);
  EXPECT_EQ(http.requests()[0].headers, (HttpHeaderList{{"Accept", "*/*"}}));
  EXPECT_EQ(http.requests()[1].method, "POST");
  EXPECT_EQ(http.requests()[1].body, "code=X");

  e.Tick(1.0 / 60);
  EXPECT_EQ(code.calls, 1);
  EXPECT_EQ(code.response->body, R"({"gold":100})");
  EXPECT_EQ(unscripted.calls, 1);
  EXPECT_NE(unscripted.response->error.find("https://nowhere.example/"), std::string::npos);
  EXPECT_EQ(time.calls, 0);
  e.Tick(1.0 / 60);
  EXPECT_EQ(time.calls, 0);
  e.Tick(1.0 / 60);
  EXPECT_EQ(time.calls, 1);
  EXPECT_EQ(time.response->Header("date"), "Sun, 06 Nov 1994 08:49:37 GMT");
  EXPECT_EQ(http.pending(), 0);
}

TEST_F(FakeHttpTest, AScriptedErrorHasNoStatusAndTheDefaultAnswersTheRest) {
  http.Script("https://down.example/", {500, {}, "ignored", "connection reset", 1});
  http.SetDefault({204, {}, "", "", 1});
  Result down, other;
  http.Get("https://down.example/", {}, 0, Record(down));
  http.Get("https://any.example/", {}, 0, Record(other));
  e.Tick(1.0 / 60);
  EXPECT_EQ(down.response->status, 0);
  EXPECT_EQ(down.response->body, "");
  EXPECT_EQ(down.response->error, "connection reset");
  EXPECT_EQ(other.response->status, 204);
  EXPECT_TRUE(other.response->ok());
}

TEST(FakeHttpLifetime, RepliesPendingWhenTheFakeGoesAreDropped) {
  Engine e;
  Result r;
  {
    FakeHttp http;
    http.SetDefault({});
    http.Get("https://x.example/", {}, 0, Record(r));
  }
  e.Tick(1.0 / 60);
  EXPECT_EQ(r.calls, 0);
}

}  // namespace
