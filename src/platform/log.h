#pragma once
// Engine log: levels, sinks (stderr, a log file in the data folder) and hooks the game attaches to.
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace eng {

enum class LogLevel { Debug = 0, Info, Warning, Error, Assert, Exception };

const char* LogLevelName(LogLevel level);

class Log {
 public:
  using Hook = std::function<void(LogLevel, const std::string& message, const std::string& stack)>;

  static void Write(LogLevel level, std::string_view message, std::string_view stack = {});
  static void Debug(std::string_view m) { Write(LogLevel::Debug, m); }
  static void Info(std::string_view m) { Write(LogLevel::Info, m); }
  static void Warning(std::string_view m) { Write(LogLevel::Warning, m); }
  static void Error(std::string_view m) { Write(LogLevel::Error, m); }
  static void Exception(std::string_view m, std::string_view where = {}) { Write(LogLevel::Exception, m, where); }

  // Hooks see every line at or above the sink threshold; returns an id for RemoveHook.
  static int AddHook(Hook hook);
  static void RemoveHook(int id);
  // Lines below this level are dropped entirely (default Info; HEXPOP_LOG=debug lowers it).
  static void SetMinLevel(LogLevel level);
  static LogLevel MinLevel();
  // Lines at or above this level go to stderr (default Warning).
  static void SetConsoleLevel(LogLevel level);
  // Opens (appends to) a log file; an empty path closes it. Returns false when it can't be opened.
  static bool OpenFile(const std::string& path);
  static void CloseFile();
  // Counts of lines written per level since start (tests and the bot read them).
  static int Count(LogLevel level);
  static void ResetCounts();
};

}  // namespace eng
