#pragma once
// Error reports: error and exception lines of the engine log are queued in a file in the data
// folder and, only when an upload address is set, sent in the background a batch at a time.
// Nothing is ever sent by default, and nothing here waits on the network. A batch leaves the
// queue only once the receiver answered; one in flight when the game closes goes again, with
// the same id.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/log.h"

namespace hexpop {

class ErrorLogUploader {
 public:
  static constexpr const char* kQueueFile = "errorlog.queue";
  // The setting (an unprefixed store key) holding the upload address; empty: never upload.
  static constexpr const char* kUrlSetting = "Setting_ErrorLogUploadUrl";
  static constexpr size_t kMaxQueueBytes = 256 * 1024;  // older reports give way beyond this
  static constexpr size_t kMaxBatchBytes = 32 * 1024;
  static constexpr double kRetrySeconds = 30;
  static constexpr int kTimeoutMs = 5000;

  // The header naming a batch: the same lines always give the same id, so a batch sent again
  // after an answer that never came is known for a repeat.
  static constexpr const char* kBatchIdHeader = "X-Report-Batch";
  static std::string BatchId(std::string_view batch);

  static ErrorLogUploader& Get();

  // The data folder (empty: queue in memory only) and the upload address.
  void Configure(const std::filesystem::path& folder, std::string url);
  const std::string& url() const { return url_; }
  std::filesystem::path queuePath() const;

  // Queues one report line (error and exception levels only; others are ignored).
  void Add(eng::LogLevel level, const std::string& message, const std::string& stack);
  // Starts an upload when one is due (called every frame; returns at once).
  void Pump(double now);
  // What is queued and not yet confirmed sent.
  std::string Pending() const;
  bool uploading() const { return in_flight_ > 0; }
  int sentBatches() const { return sent_; }
  void Reset();

 private:
  std::string ReadQueue() const;
  void WriteQueue(const std::string& text);
  std::filesystem::path folder_;
  std::string url_;
  std::string memory_;    // the queue when there is no folder
  size_t in_flight_ = 0;  // bytes of the batch being sent
  double next_try_ = 0;
  int sent_ = 0;
  bool adding_ = false;
};

}  // namespace hexpop
