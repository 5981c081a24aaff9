#include "platform/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <deque>
#include <list>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/engine.h"
#include "platform/log.h"

namespace eng {

// ------------------------------------------------------------------ shared pieces

bool CaseInsensitiveLess::operator()(std::string_view a, std::string_view b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

std::string HttpResponse::Header(std::string_view name) const {
  auto it = headers.find(name);
  return it == headers.end() ? std::string() : it->second;
}

bool HttpClient::IsHttpUrl(std::string_view url) {
  auto starts = [&](std::string_view prefix) {
    if (url.size() <= prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    return true;
  };
  return starts("http://") || starts("https://");
}

std::optional<int64_t> ParseHttpDate(std::string_view text) {
  std::string s(text);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\n')) s.pop_back();
  // curl_getdate also takes words like "now" and bare numbers; a date has a day and a time.
  if (s.size() < 20 || s.find(':') == std::string::npos) return std::nullopt;
  // The year is read before curl sees it: curl's own arithmetic on a year like 2147483647 wraps.
  for (size_t k = 0; k + 4 < s.size(); ++k) {
    size_t n = 0;
    while (k + n < s.size() && s[k + n] >= '0' && s[k + n] <= '9') ++n;
    if (n > 4) return std::nullopt;
    k += n;
  }
  time_t t = curl_getdate(s.c_str(), nullptr);
  if (t == static_cast<time_t>(-1) || !SaneTimes::Holds(static_cast<int64_t>(t))) return std::nullopt;
  return static_cast<int64_t>(t);
}

namespace {

std::string NotHttpError(const std::string& url) { return "only http and https URLs are fetched, not \"" + url + "\""; }

void AddHeader(HttpHeaderMap& map, std::string name, std::string value) {
  auto it = map.find(name);
  if (it == map.end())
    map.emplace(std::move(name), std::move(value));
  else
    it->second += ", " + value;
}

std::string Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

// ------------------------------------------------------------------ CurlHttp

struct CurlHttp::Impl {
  struct Job {
    HttpRequest req;
    HttpCallback callback;
    HttpResponse resp;
    CURL* easy = nullptr;
    curl_slist* header_list = nullptr;
    char errbuf[CURL_ERROR_SIZE] = {};
    bool too_big = false;
  };

  Engine* engine = nullptr;
  // Read and written on the main thread only: posted results check it before calling back.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);

  std::mutex mu;
  std::deque<std::unique_ptr<Job>> incoming;
  bool stop = false;
  CURLM* multi = nullptr;
  std::thread worker;

  static size_t OnBody(char* data, size_t size, size_t n, void* user) {
    auto* job = static_cast<Job*>(user);
    size_t bytes = size * n;
    if (job->resp.body.size() + bytes > kMaxBodyBytes) {
      job->too_big = true;
      return 0;
    }
    job->resp.body.append(data, bytes);
    return bytes;
  }

  static size_t OnHeader(char* data, size_t size, size_t n, void* user) {
    auto* job = static_cast<Job*>(user);
    std::string_view line(data, size * n);
    if (line.starts_with("HTTP/")) {
      job->resp.headers.clear();  // a redirect or "100 Continue": only the last reply's headers count
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
      AddHeader(job->resp.headers, Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    }
    return size * n;
  }

  bool Setup(Job& job) {
    job.easy = curl_easy_init();
    if (!job.easy) return false;
    CURL* e = job.easy;
    curl_easy_setopt(e, CURLOPT_URL, job.req.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(job.req.timeout_ms));
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, "hexpop/" HEXPOP_VERSION);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, job.errbuf);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &job);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &job);
    curl_easy_setopt(e, CURLOPT_PRIVATE, &job);
    for (const auto& [name, value] : job.req.headers)
      job.header_list = curl_slist_append(job.header_list, (name + ": " + value).c_str());
    if (job.header_list) curl_easy_setopt(e, CURLOPT_HTTPHEADER, job.header_list);
    if (job.req.method == "POST") {
      curl_easy_setopt(e, CURLOPT_POST, 1L);
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.req.body.size()));
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, job.req.body.data());
    }
    return true;
  }

  static void Cleanup(CURLM* multi, Job& job) {
    if (job.easy) {
      curl_multi_remove_handle(multi, job.easy);
      curl_easy_cleanup(job.easy);
      job.easy = nullptr;
    }
    curl_slist_free_all(job.header_list);
    job.header_list = nullptr;
  }

  void Deliver(std::unique_ptr<Job> job) {
    auto token = alive;
    auto cb = std::make_shared<HttpCallback>(std::move(job->callback));
    auto resp = std::make_shared<HttpResponse>(std::move(job->resp));
    engine->Post([token, cb, resp] {
      if (*token && *cb) (*cb)(*resp);
    });
  }

  void Run() {
    std::list<std::unique_ptr<Job>> active;
    while (true) {
      std::deque<std::unique_ptr<Job>> fresh;
      {
        std::lock_guard lock(mu);
        if (stop) break;
        fresh.swap(incoming);
      }
      for (auto& job : fresh) {
        if (!Setup(*job) || curl_multi_add_handle(multi, job->easy) != CURLM_OK) {
          job->resp.error = "could not start the request to " + job->req.url;
          Cleanup(multi, *job);
          Deliver(std::move(job));
          continue;
        }
        active.push_back(std::move(job));
      }
      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        CURLcode result = msg->data.result;
        auto it = std::find_if(active.begin(), active.end(), [&](auto& j) { return j->easy == easy; });
        if (it == active.end()) continue;
        std::unique_ptr<Job> job = std::move(*it);
        active.erase(it);
        if (result == CURLE_OK) {
          long code = 0;
          curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
          job->resp.status = static_cast<int>(code);
        } else {
          std::string detail = job->errbuf[0] ? job->errbuf : curl_easy_strerror(result);
          if (job->too_big) detail = "reply larger than " + std::to_string(kMaxBodyBytes) + " bytes";
          job->resp.error = job->req.method + " " + job->req.url + ": " + detail;
          job->resp.status = 0;
          job->resp.headers.clear();
          job->resp.body.clear();
        }
        Cleanup(multi, *job);
        Deliver(std::move(job));
      }
      curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Cancelled: no callbacks for what was still running.
    for (auto& job : active) Cleanup(multi, *job);
  }
};

CurlHttp::CurlHttp() : CurlHttp(Engine::Get()) {}

CurlHttp::CurlHttp(Engine& engine) : impl_(std::make_unique<Impl>()) {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  impl_->engine = &engine;
  impl_->multi = curl_multi_init();
  if (!impl_->multi) throw std::runtime_error("could not start the HTTP client (curl_multi_init failed)");
  impl_->worker = std::thread([impl = impl_.get()] { impl->Run(); });
}

CurlHttp::~CurlHttp() {
  *impl_->alive = false;
  {
    std::lock_guard lock(impl_->mu);
    impl_->stop = true;
  }
  curl_multi_wakeup(impl_->multi);
  if (impl_->worker.joinable()) impl_->worker.join();
  for (auto& job : impl_->incoming) Impl::Cleanup(impl_->multi, *job);
  curl_multi_cleanup(impl_->multi);
}

void CurlHttp::Start(HttpRequest req, HttpCallback callback) {
  if (req.timeout_ms <= 0) req.timeout_ms = kDefaultTimeoutMs;
  auto job = std::make_unique<Impl::Job>();
  job->req = std::move(req);
  job->callback = std::move(callback);
  if (!IsHttpUrl(job->req.url)) {
    job->resp.error = NotHttpError(job->req.url);
    impl_->Deliver(std::move(job));
    return;
  }
  {
    std::lock_guard lock(impl_->mu);
    impl_->incoming.push_back(std::move(job));
  }
  curl_multi_wakeup(impl_->multi);
}

void CurlHttp::Get(std::string url, HttpHeaderList headers, int timeout_ms, HttpCallback callback) {
  Start({"GET", std::move(url), std::move(headers), {}, timeout_ms}, std::move(callback));
}

void CurlHttp::Post(std::string url, std::string body, HttpHeaderList headers, int timeout_ms, HttpCallback callback) {
  Start({"POST", std::move(url), std::move(headers), std::move(body), timeout_ms}, std::move(callback));
}

// ------------------------------------------------------------------ FakeHttp

FakeHttp::FakeHttp() { (void)Engine::Get(); }

FakeHttp::~FakeHttp() { *alive_ = false; }

void FakeHttp::Script(std::string url, Reply reply) { scripts_[std::move(url)] = std::move(reply); }
void FakeHttp::SetDefault(Reply reply) { default_ = std::make_unique<Reply>(std::move(reply)); }

void FakeHttp::Start(HttpRequest req, HttpCallback callback) {
  Reply reply;
  if (!IsHttpUrl(req.url)) {
    reply = Reply{0, {}, {}, NotHttpError(req.url), 1};
  } else if (auto it = scripts_.find(req.url); it != scripts_.end()) {
    reply = it->second;
  } else if (default_) {
    reply = *default_;
  } else {
    reply = Reply{0, {}, {}, "no reply scripted for " + req.url, 1};
  }
  requests_.push_back(std::move(req));

  HttpResponse resp;
  resp.status = reply.error.empty() ? reply.status : 0;
  resp.error = reply.error;
  if (reply.error.empty()) {
    resp.body = reply.body;
    for (auto& [k, v] : reply.headers) AddHeader(resp.headers, k, v);
  }
  ++*pending_;
  // Re-posts itself once per frame until its delay is used up.
  struct Delivery {
    std::shared_ptr<bool> alive;
    std::shared_ptr<int> pending;
    std::shared_ptr<HttpCallback> cb;
    std::shared_ptr<HttpResponse> resp;
    int frames_left;
    void operator()() {
      if (!*alive) return;
      if (--frames_left > 0) {
        Engine::Get().Post(*this);
        return;
      }
      --*pending;
      if (*cb) (*cb)(*resp);
    }
  };
  Engine::Get().Post(Delivery{alive_, pending_, std::make_shared<HttpCallback>(std::move(callback)),
                              std::make_shared<HttpResponse>(std::move(resp)), std::max(1, reply.delay_frames)});
}

void FakeHttp::Get(std::string url, HttpHeaderList headers, int timeout_ms, HttpCallback callback) {
  Start({"GET", std::move(url), std::move(headers), {}, timeout_ms}, std::move(callback));
}

void FakeHttp::Post(std::string url, std::string body, HttpHeaderList headers, int timeout_ms, HttpCallback callback) {
  Start({"POST", std::move(url), std::move(headers), std::move(body), timeout_ms}, std::move(callback));
}

}  // namespace eng
