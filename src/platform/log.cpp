#include "platform/log.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <utility>
#include <vector>

namespace eng {
namespace {

struct LogState {
  std::mutex mu;
  std::vector<std::pair<int, Log::Hook>> hooks;
  int next_id = 1;
  LogLevel min_level = LogLevel::Info;
  LogLevel console_level = LogLevel::Warning;
  FILE* file = nullptr;
  std::array<int, 6> counts{};
  bool in_hook = false;
  LogState() {
    if (const char* env = std::getenv("HEXPOP_LOG")) {
      std::string v = env;
      if (v == "debug")
        min_level = console_level = LogLevel::Debug;
      else if (v == "info")
        console_level = LogLevel::Info;
      else if (v == "quiet")
        console_level = LogLevel::Exception;
    }
  }
};

LogState& S() {
  static LogState s;
  return s;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Assert: return "assert";
    case LogLevel::Exception: return "exception";
  }
  return "?";
}

void Log::Write(LogLevel level, std::string_view message, std::string_view stack) {
  auto& s = S();
  std::vector<std::pair<int, Hook>> hooks;
  {
    std::lock_guard lock(s.mu);
    if (level < s.min_level) return;
    s.counts[static_cast<size_t>(level)]++;
    if (level >= s.console_level) {
      std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()), message.data());
    }
    if (s.file) {
      std::time_t now = std::time(nullptr);
      char stamp[32];
      std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
      std::fprintf(s.file, "%s [%s] %.*s\n", stamp, LogLevelName(level), static_cast<int>(message.size()),
                   message.data());
      if (level >= LogLevel::Warning) std::fflush(s.file);
    }
    if (s.in_hook) return;  // a hook that logs must not recurse into the hooks
    hooks = s.hooks;
    s.in_hook = true;
  }
  std::string msg(message), st(stack);
  for (auto& [id, hook] : hooks) {
    try {
      hook(level, msg, st);
    } catch (...) {
    }
  }
  std::lock_guard lock(s.mu);
  s.in_hook = false;
}

int Log::AddHook(Hook hook) {
  auto& s = S();
  std::lock_guard lock(s.mu);
  int id = s.next_id++;
  s.hooks.emplace_back(id, std::move(hook));
  return id;
}

void Log::RemoveHook(int id) {
  auto& s = S();
  std::lock_guard lock(s.mu);
  std::erase_if(s.hooks, [id](auto& h) { return h.first == id; });
}

void Log::SetMinLevel(LogLevel level) {
  std::lock_guard lock(S().mu);
  S().min_level = level;
}
LogLevel Log::MinLevel() {
  std::lock_guard lock(S().mu);
  return S().min_level;
}
void Log::SetConsoleLevel(LogLevel level) {
  std::lock_guard lock(S().mu);
  S().console_level = level;
}

bool Log::OpenFile(const std::string& path) {
  auto& s = S();
  std::lock_guard lock(s.mu);
  if (s.file) std::fclose(s.file);
  s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
  return path.empty() || s.file != nullptr;
}

void Log::CloseFile() { OpenFile(""); }

int Log::Count(LogLevel level) {
  std::lock_guard lock(S().mu);
  return S().counts[static_cast<size_t>(level)];
}
void Log::ResetCounts() {
  std::lock_guard lock(S().mu);
  S().counts = {};
}

}  // namespace eng
