// The desktop's record of host events: one JSON line per event, a bounded file with one older
// file kept, and a disk that fails costing only the record.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/event_log_file.h"
#include "platform/host.h"
#include "platform/log.h"
#include "test_support/temp_dir.h"

using namespace eng;

namespace {

std::vector<std::string> Lines(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

TEST(EventLog, EachEventIsOneJsonLineWithItsTimeNameAndParameters) {
  const std::string line = EventLogFile::Line(1700000000, "fail\"Level\n", R"({"level":"3\"7","b":"x\\y"})");
  EXPECT_EQ(line.find('\n'), std::string::npos) << "a name with a line break still makes one line";
  const nlohmann::json j = nlohmann::json::parse(line);
  EXPECT_EQ(j["time"], 1700000000);
  EXPECT_EQ(j["name"], "fail\"Level\n");
  EXPECT_EQ(j["params"]["level"], "3\"7");
  EXPECT_EQ(j["params"]["b"], "x\\y");
  EXPECT_EQ(line.substr(0, 8), R"({"time":)") << "time, name, params in that order";
}

TEST(EventLog, ParametersThatAreNotAnObjectAreKeptAsTextAndReported) {
  for (const char* bad : {"", "{\"level\":", "[1,2]", "\"37\""}) {
    SCOPED_TRACE(bad);
    const int errors = Log::Count(LogLevel::Error);
    const nlohmann::json j = nlohmann::json::parse(EventLogFile::Line(5, "startLevel", bad));
    EXPECT_EQ(j["params"], bad);
    EXPECT_EQ(Log::Count(LogLevel::Error), errors + 1);
  }
}

TEST(EventLog, TheFileStaysUnderItsBoundAndKeepsOneOlderFile) {
  testing_support::TempDir dir;
  const size_t bound = 400;
  EventLogFile log(dir.path(), bound);
  const std::string params = R"({"level":"12"})";
  // Times of four digits: every line has the same length.
  const size_t lineBytes = EventLogFile::Line(1000, "startLevel", params).size() + 1;
  const int perFile = static_cast<int>(bound / lineBytes);
  for (int i = 0; i < perFile * 3 + 1; ++i) {
    log.Write(1000 + i, "startLevel", params);
    EXPECT_LE(std::filesystem::file_size(log.path()), bound) << "after event " << i;
  }
  const auto now = Lines(log.path());
  const auto older = Lines(log.olderPath());
  ASSERT_EQ(now.size(), 1u) << "the newest event starts a fresh file";
  EXPECT_EQ(nlohmann::json::parse(now[0])["time"], 1000 + perFile * 3);
  ASSERT_EQ(older.size(), static_cast<size_t>(perFile)) << "one older file, the one before";
  EXPECT_EQ(nlohmann::json::parse(older.front())["time"], 1000 + perFile * 2);
  EXPECT_FALSE(std::filesystem::exists(dir / "events.2.jsonl"));
  EXPECT_FALSE(log.failed());
}

TEST(EventLog, AFailingDiskIsReportedOnceAndTheGameGoesOn) {
  testing_support::TempDir dir;
  EventLogFile log(dir / "no-such-folder", 1024);
  const int errors = Log::Count(LogLevel::Error);
  for (int i = 0; i < 3; ++i) log.Write(i, "startLevel", "{}");
  EXPECT_TRUE(log.failed());
  EXPECT_EQ(Log::Count(LogLevel::Error), errors + 1);
}

TEST(EventLog, TheDesktopHostWritesLogEventCallsToItsFile) {
  testing_support::TempDir dir;
  FakeClock clock(1234567 * 1000LL);
  ScopedClock scoped(clock);
  Engine engine;
  DesktopHost host;
  host.SetEventLog(std::make_unique<EventLogFile>(dir.path()));
  host.Call("logEvent", {"failLevel", R"({"level":"37"})"});
  const auto lines = Lines(dir / EventLogFile::kFileName);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], R"({"time":1234567,"name":"failLevel","params":{"level":"37"}})");
}

}  // namespace
