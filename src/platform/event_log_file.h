#pragma once
// The desktop's record of host events: each event one JSON line in a file of the player's data
// folder, so a developer can see what the phone's host would have been told. The file is kept
// under a size bound by moving it aside (one older file is kept) and nothing is sent anywhere.
// A failing disk costs the record only: the first failure is logged, the game goes on.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

class EventLogFile {
 public:
  static constexpr const char* kFileName = "events.jsonl";
  static constexpr const char* kOlderFileName = "events.1.jsonl";
  static constexpr size_t kDefaultMaxBytes = 256 * 1024;

  explicit EventLogFile(std::filesystem::path folder, size_t max_bytes = kDefaultMaxBytes);

  // Appends {"time":seconds,"name":name,"params":{...}}. `params_json` is the object text the
  // game handed to the host; text that isn't a JSON object is logged (naming the event) and
  // kept as a string under "params", so the line stays valid JSON and the event isn't lost.
  void Write(int64_t time_seconds, std::string_view name, std::string_view params_json);

  std::filesystem::path path() const { return folder_ / kFileName; }
  std::filesystem::path olderPath() const { return folder_ / kOlderFileName; }
  // True once a write has failed (the failure was logged then, and only then).
  bool failed() const { return failed_; }

  // The line Write appends, without its line feed.
  static std::string Line(int64_t time_seconds, std::string_view name, std::string_view params_json);

 private:
  void ReportFailure(const std::string& why);

  std::filesystem::path folder_;
  size_t max_bytes_;
  bool failed_ = false;
};

}  // namespace eng
