#include "app/error_log.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/http.h"

namespace hexpop {

namespace fs = std::filesystem;

ErrorLogUploader& ErrorLogUploader::Get() {
  static ErrorLogUploader u;
  return u;
}

void ErrorLogUploader::Configure(const fs::path& folder, std::string url) {
  folder_ = folder;
  url_ = std::move(url);
}

fs::path ErrorLogUploader::queuePath() const { return folder_.empty() ? fs::path{} : folder_ / kQueueFile; }

std::string ErrorLogUploader::ReadQueue() const {
  if (folder_.empty()) return memory_;
  std::ifstream in(queuePath(), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void ErrorLogUploader::WriteQueue(const std::string& text) {
  if (folder_.empty()) {
    memory_ = text;
    return;
  }
  const fs::path tmp = queuePath().string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) return;
  }
  std::error_code ec;
  fs::rename(tmp, queuePath(), ec);
}

std::string ErrorLogUploader::Pending() const { return ReadQueue(); }

void ErrorLogUploader::Reset() {
  folder_.clear();
  url_.clear();
  memory_.clear();
  in_flight_ = 0;
  next_try_ = 0;
  sent_ = 0;
}

void ErrorLogUploader::Add(eng::LogLevel level, const std::string& message, const std::string& stack) {
  if (level != eng::LogLevel::Error && level != eng::LogLevel::Exception && level != eng::LogLevel::Assert) return;
  // A failure while queueing must not queue itself.
  if (adding_) return;
  adding_ = true;
  std::string line = eng::FormatTime(eng::LocalNow(), "yyyy-MM-dd HH:mm:ss") + " " + eng::LogLevelName(level) + " ";
  for (char c : message + (stack.empty() ? "" : " | " + stack)) line += (c == '\n' || c == '\r') ? ' ' : c;
  line += '\n';
  if (folder_.empty()) {
    memory_ += line;
  } else {
    std::ofstream out(queuePath(), std::ios::binary | std::ios::app);
    out << line;
  }
  // A long-broken run keeps its latest reports, not an ever-growing file.
  std::string all = ReadQueue();
  if (all.size() > kMaxQueueBytes && in_flight_ == 0) {
    size_t cut = all.find('\n', all.size() - kMaxQueueBytes);
    WriteQueue(cut == std::string::npos ? std::string{} : all.substr(cut + 1));
  }
  adding_ = false;
}

std::string ErrorLogUploader::BatchId(std::string_view batch) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : batch) h = (h ^ c) * 1099511628211ull;
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

void ErrorLogUploader::Pump(double now) {
  if (url_.empty() || in_flight_ > 0 || now < next_try_) return;
  if (!eng::Engine::Exists() || !eng::Engine::Get().http()) return;
  std::string all = ReadQueue();
  if (all.empty()) return;
  size_t n = all.size();
  if (n > kMaxBatchBytes) {
    size_t cut = all.rfind('\n', kMaxBatchBytes);
    n = cut == std::string::npos ? kMaxBatchBytes : cut + 1;
  }
  std::string batch = all.substr(0, n);
  in_flight_ = n;
  next_try_ = now + kRetrySeconds;
  // A batch whose answer never came (the game closed, the network dropped) is sent again; its
  // id, the same every time for the same lines, lets the receiver keep one copy.
  const std::string id = BatchId(batch);
  eng::Engine::Get().http()->Post(url_, std::move(batch),
                                  {{"Content-Type", "text/plain; charset=utf-8"}, {kBatchIdHeader, id}}, kTimeoutMs,
                                  [this, n](const eng::HttpResponse& r) {
                                    in_flight_ = 0;
                                    if (!r.ok()) return;  // kept; tried again later
                                    std::string rest = ReadQueue();
                                    WriteQueue(rest.size() >= n ? rest.substr(n) : std::string{});
                                    ++sent_;
                                    next_try_ = 0;
                                  });
}

}  // namespace hexpop
