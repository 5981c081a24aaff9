#pragma once
// HTTP requests. Callbacks always run on the main thread, at the start of a later frame (never
// inside Get/Post), and never after the client is gone.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

class Engine;

// Header names compare without regard to case ("Date" finds "date").
struct CaseInsensitiveLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

using HttpHeaderList = std::vector<std::pair<std::string, std::string>>;
using HttpHeaderMap = std::map<std::string, std::string, CaseInsensitiveLess>;

struct HttpResponse {
  int status = 0;         // 0 when no reply arrived
  HttpHeaderMap headers;  // of the final reply; a repeated header's values joined with ", "
  std::string body;
  std::string error;  // empty when a reply arrived (whatever its status)
  bool ok() const { return error.empty() && status >= 200 && status < 300; }
  // The header's value, or "" when absent.
  std::string Header(std::string_view name) const;
};

using HttpCallback = std::function<void(const HttpResponse&)>;

struct HttpRequest {
  std::string method;  // "GET" or "POST"
  std::string url;
  HttpHeaderList headers;
  std::string body;
  int timeout_ms = 0;
};

class HttpClient {
 public:
  static constexpr int kDefaultTimeoutMs = 30000;  // for timeout_ms <= 0

  virtual ~HttpClient() = default;
  virtual void Get(std::string url, HttpHeaderList headers, int timeout_ms, HttpCallback callback) = 0;
  virtual void Post(std::string url, std::string body, HttpHeaderList headers, int timeout_ms,
                    HttpCallback callback) = 0;

  // Only http:// and https:// URLs are fetched; others fail with an error reply.
  static bool IsHttpUrl(std::string_view url);
};

// Seconds since 1970 (UTC) of an HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT" and the two older
// forms servers still send); nothing when the text isn't one, or names a time outside
// kSaneTimes (a server's or a proxy's broken clock, a year that overflows day arithmetic).
std::optional<int64_t> ParseHttpDate(std::string_view text);
// 2000-01-01 to 2199-12-31, UTC: the times a clock of this game's players can read.
struct SaneTimes {
  static constexpr int64_t kFirst = 946684800;  // 2000-01-01T00:00:00Z
  static constexpr int64_t kLast = 7258118399;  // 2199-12-31T23:59:59Z
  static bool Holds(int64_t t) { return t >= kFirst && t <= kLast; }
};

// libcurl on one worker thread; results are handed to the engine's main thread (Engine::Post).
// Destruction cancels what is still running, without calling back, and returns promptly. It
// must not outlive the engine it delivers through (the engine owns the one it is given).
class CurlHttp final : public HttpClient {
 public:
  static constexpr size_t kMaxBodyBytes = 16u << 20;

  // Delivers through the engine that exists now.
  CurlHttp();
  explicit CurlHttp(Engine& engine);
  ~CurlHttp() override;
  CurlHttp(const CurlHttp&) = delete;
  CurlHttp& operator=(const CurlHttp&) = delete;

  void Get(std::string url, HttpHeaderList headers, int timeout_ms, HttpCallback callback) override;
  void Post(std::string url, std::string body, HttpHeaderList headers, int timeout_ms, HttpCallback callback) override;

 private:
  struct Impl;
  void Start(HttpRequest req, HttpCallback callback);
  std::unique_ptr<Impl> impl_;
};

// Scripted replies for tests: by exact URL, each with a delay in frames (1 = the next frame).
class FakeHttp final : public HttpClient {
 public:
  struct Reply {
    int status = 200;
    HttpHeaderList headers;
    std::string body;
    std::string error;
    int delay_frames = 1;
  };

  FakeHttp();
  ~FakeHttp() override;

  // Every request to `url` gets `reply` (the latest script for a URL wins).
  void Script(std::string url, Reply reply);
  // Requests to URLs without a script; without one they fail with an error naming the URL.
  void SetDefault(Reply reply);

  void Get(std::string url, HttpHeaderList headers, int timeout_ms, HttpCallback callback) override;
  void Post(std::string url, std::string body, HttpHeaderList headers, int timeout_ms, HttpCallback callback) override;

  const std::vector<HttpRequest>& requests() const { return requests_; }
  // Replies scheduled but not yet delivered.
  int pending() const { return *pending_; }

 private:
  void Start(HttpRequest req, HttpCallback callback);
  std::map<std::string, Reply, std::less<>> scripts_;
  std::unique_ptr<Reply> default_;
  std::vector<HttpRequest> requests_;
  std::shared_ptr<int> pending_ = std::make_shared<int>(0);
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace eng
