#include "platform/event_log_file.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <system_error>

#include "platform/log.h"

namespace eng {

namespace fs = std::filesystem;

EventLogFile::EventLogFile(fs::path folder, size_t max_bytes) : folder_(std::move(folder)), max_bytes_(max_bytes) {}

std::string EventLogFile::Line(int64_t time_seconds, std::string_view name, std::string_view params_json) {
  nlohmann::json params = nlohmann::json::parse(params_json, nullptr, false);
  if (!params.is_object()) {
    Log::Error("host event \"" + std::string(name) + "\": parameters are not a JSON object; kept as text");
    params = std::string(params_json);
  }
  nlohmann::ordered_json line;
  line["time"] = time_seconds;
  line["name"] = std::string(name);
  line["params"] = params;
  // Text from the game may carry broken UTF-8; it is replaced rather than refused.
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void EventLogFile::Write(int64_t time_seconds, std::string_view name, std::string_view params_json) {
  const std::string line = Line(time_seconds, name, params_json) + "\n";
  std::error_code ec;
  const uintmax_t size = fs::file_size(path(), ec);
  if (!ec && size + line.size() > max_bytes_) {
    fs::rename(path(), olderPath(), ec);
    if (ec) {
      ReportFailure("can't move " + path().string() + " aside: " + ec.message());
      return;
    }
  }
  std::ofstream out(path(), std::ios::binary | std::ios::app);
  out << line;
  out.flush();
  if (!out) ReportFailure("can't write " + path().string());
}

void EventLogFile::ReportFailure(const std::string& why) {
  if (failed_) return;
  failed_ = true;
  Log::Error("host events: " + why + "; events are not recorded on disk (reported once)");
}

}  // namespace eng
