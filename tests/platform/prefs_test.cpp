// Preferences: typed values, what reaches the disk and when, and what happens to a damaged or
// unwritable store. The player's progress lives here, so every case is about not losing it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "test_support/temp_dir.h"

using namespace eng;
using testing_support::ReadAll;
using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {

// A second, independent connection: what another process would see on disk right now.
class RawDb {
 public:
  explicit RawDb(const fs::path& p) {
    if (sqlite3_open_v2(p.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
      ADD_FAILURE() << "can't open " << p;
  }
  ~RawDb() { sqlite3_close_v2(db_); }
  std::optional<std::string> Value(const std::string& key) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_, "SELECT CAST(value AS TEXT) FROM prefs WHERE key = ?1", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    std::optional<std::string> out;
    if (sqlite3_step(st) == SQLITE_ROW) {
      const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      out = t ? t : "";
    }
    sqlite3_finalize(st);
    return out;
  }
  std::string IntegrityCheck() {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &st, nullptr);
    std::string out =
        sqlite3_step(st) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "no answer";
    sqlite3_finalize(st);
    return out;
  }
  bool Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

 private:
  sqlite3* db_ = nullptr;
};

// Collects the log lines of one test.
class LogCapture {
 public:
  LogCapture() {
    id_ = Log::AddHook([this](LogLevel level, const std::string& m, const std::string&) {
      if (level >= LogLevel::Error) errors.push_back(m);
    });
  }
  ~LogCapture() { Log::RemoveHook(id_); }
  std::vector<std::string> errors;

 private:
  int id_;
};

// ------------------------------------------------------------------ typed values, both stores

struct StoreKind {
  const char* name;
  std::function<std::unique_ptr<Prefs>(const fs::path&)> make;
};

class TypedValues : public ::testing::TestWithParam<StoreKind> {
 protected:
  TempDir dir;
};

TEST_P(TypedValues, AKeyHoldsOneTypeAndOtherTypesReadAsTheDefault) {
  auto p = GetParam().make(dir.path());
  EXPECT_FALSE(p->HasKey("level"));
  EXPECT_EQ(p->GetInt("level", 7), 7);

  p->SetInt("level", 12);
  EXPECT_TRUE(p->HasKey("level"));
  EXPECT_EQ(p->GetInt("level", 7), 12);
  EXPECT_EQ(p->GetFloat("level", 1.5f), 1.5f);
  EXPECT_EQ(p->GetString("level", "none"), "none");

  p->SetString("level", "12b");  // another type replaces the value
  EXPECT_EQ(p->GetInt("level", 7), 7);
  EXPECT_EQ(p->GetString("level"), "12b");
  p->SetFloat("level", 0.25f);
  EXPECT_EQ(p->GetString("level", "none"), "none");
  EXPECT_EQ(p->GetFloat("level"), 0.25f);

  p->DeleteKey("level");
  EXPECT_FALSE(p->HasKey("level"));
  EXPECT_EQ(p->GetFloat("level", 3), 3);
  p->DeleteKey("never-written");  // harmless

  p->SetString("empty", "");
  EXPECT_TRUE(p->HasKey("empty")) << "an empty string is a value, not an absent key";
  EXPECT_EQ(p->GetString("empty", "def"), "");
}

INSTANTIATE_TEST_SUITE_P(Stores, TypedValues,
                         ::testing::Values(StoreKind{"Memory",
                                                     [](const fs::path&) -> std::unique_ptr<Prefs> {
                                                       return std::make_unique<MemoryPrefs>();
                                                     }},
                                           StoreKind{"Sqlite",
                                                     [](const fs::path& d) -> std::unique_ptr<Prefs> {
                                                       return std::make_unique<SqlitePrefs>(d);
                                                     }}),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ SQLite store

class SqlitePrefsTest : public ::testing::Test {
 protected:
  fs::path file() const { return dir / SqlitePrefs::kDefaultFileName; }
  TempDir dir;
};

TEST_F(SqlitePrefsTest, EveryValueSurvivesAReopenExactly) {
  const std::string with_nul("a\0b", 3);
  {
    SqlitePrefs p(dir.path());
    p.SetInt("min", std::numeric_limits<int32_t>::min());
    p.SetInt("max", std::numeric_limits<int32_t>::max());
    p.SetFloat("negzero", -0.0f);
    p.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    p.SetFloat("tiny", 1e-38f);
    p.SetFloat("third", 1.0f / 3.0f);
    p.SetString("utf8", "bulle \xE6\xB3\xA1");
    p.SetString("nul", with_nul);
    p.SetString("empty", "");
    p.SetString("", "empty key");
    p.SetInt("replaced", 5);
    p.SetString("replaced", "now text");
    p.SetInt("deleted", 1);
    p.Commit();
    p.DeleteKey("deleted");
    p.SetInt("late", 3);  // set after the last frame's commit: the close writes it
  }
  SqlitePrefs p(dir.path());
  EXPECT_TRUE(p.recoveredFromCorruption().empty());
  EXPECT_EQ(p.GetInt("min"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(p.GetInt("max"), std::numeric_limits<int32_t>::max());
  EXPECT_TRUE(std::signbit(p.GetFloat("negzero", 1)));
  EXPECT_TRUE(std::isnan(p.GetFloat("nan")));
  EXPECT_EQ(p.GetFloat("tiny"), 1e-38f);
  EXPECT_EQ(p.GetFloat("third"), 1.0f / 3.0f);
  EXPECT_EQ(p.GetString("utf8"), "bulle \xE6\xB3\xA1");
  EXPECT_EQ(p.GetString("nul"), with_nul);
  EXPECT_TRUE(p.HasKey("empty"));
  EXPECT_EQ(p.GetString(""), "empty key");
  EXPECT_EQ(p.GetInt("replaced", -1), -1);
  EXPECT_EQ(p.GetString("replaced"), "now text");
  EXPECT_FALSE(p.HasKey("deleted"));
  EXPECT_EQ(p.GetInt("late"), 3);
}

TEST_F(SqlitePrefsTest, WritesReachTheDiskOnlyAtCommitAndAllTogether) {
  SqlitePrefs p(dir.path());
  RawDb raw(file());
  p.SetInt("gold", 100);
  p.SetString("name", "x");
  p.SetInt("gold", 150);
  EXPECT_EQ(raw.Value("gold"), std::nullopt);
  EXPECT_EQ(p.pendingWrites(), 2u);
  p.Commit();
  EXPECT_EQ(raw.Value("gold"), "150");
  EXPECT_EQ(raw.Value("name"), "x");
  EXPECT_EQ(p.pendingWrites(), 0u);

  p.SetInt("gold", 150);  // same value: nothing to write
  EXPECT_EQ(p.pendingWrites(), 0u);
  p.DeleteKey("name");
  p.Commit();
  EXPECT_EQ(raw.Value("name"), std::nullopt);
}

// The engine commits at the end of every frame and when the app is paused or quits.
TEST_F(SqlitePrefsTest, EngineCommitsAtFrameEndPauseAndQuit) {
  struct Case {
    const char* when;
    std::function<void(Engine&)> act;
  };
  const Case cases[] = {
      {"frame end", [](Engine& e) { e.Tick(1.0 / 60); }},
      {"pause", [](Engine& e) { e.SendPause(true); }},
      {"quit", [](Engine& e) { e.SendQuit(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    Engine e;
    e.SetPrefs(std::make_unique<SqlitePrefs>(dir.path()));
    e.Tick(1.0 / 60);
    RawDb raw(file());
    e.prefs()->SetString("when", c.when);
    EXPECT_NE(raw.Value("when"), c.when);
    c.act(e);
    EXPECT_EQ(raw.Value("when"), c.when);
  }
}

TEST_F(SqlitePrefsTest, AFailingCommitIsLoggedOnceKeepsValuesAndIsRetried) {
  SqlitePrefs p(dir.path());
  p.SetInt("stars", 1);
  p.Commit();
  RawDb other(file());
  ASSERT_TRUE(other.Exec("BEGIN IMMEDIATE"));  // another writer holds the lock

  LogCapture log;
  p.SetInt("stars", 2);
  p.SetString("box", "open");
  for (int frame = 0; frame < 5; ++frame) p.Commit();
  EXPECT_TRUE(p.commitFailing());
  EXPECT_EQ(p.writeProblem(), SqlitePrefs::WriteProblem::Locked);
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_NE(log.errors[0].find("Could not store preference value"), std::string::npos) << log.errors[0];
  EXPECT_NE(log.errors[0].find(file().string()), std::string::npos) << log.errors[0];
  EXPECT_EQ(p.GetInt("stars"), 2);
  EXPECT_EQ(p.pendingWrites(), 2u);

  ASSERT_TRUE(other.Exec("ROLLBACK"));
  p.Commit();
  EXPECT_FALSE(p.commitFailing());
  EXPECT_EQ(p.writeProblem(), SqlitePrefs::WriteProblem::None);
  EXPECT_EQ(p.pendingWrites(), 0u);
  EXPECT_EQ(other.Value("stars"), "2");
  EXPECT_EQ(other.Value("box"), "open");
}

// Runs `body` as an ordinary user: root ignores folder rights. As root the body runs in a
// child process that gives them up; its failures are printed there and fail the test here.
void RunWithoutRoot(const fs::path& dir, const std::function<void()>& body) {
  if (::geteuid() != 0) {
    body();
    return;
  }
  constexpr uid_t kNobody = 65534;
  ASSERT_EQ(::chown(dir.c_str(), kNobody, kNobody), 0);
  std::fflush(nullptr);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(90);
    body();
    std::fflush(nullptr);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 90) << "could not give up root";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the checks in the child process failed (see above)";
}

TEST_F(SqlitePrefsTest, AReadOnlyFolderKeepsValuesInMemoryUntilItCanBeWritten) {
  const fs::path folder = dir.path();
  const fs::path db = file();
  RunWithoutRoot(folder, [&] {
    { SqlitePrefs(folder).SetInt("level", 4); }
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    {
      LogCapture log;
      SqlitePrefs p(folder);
      EXPECT_EQ(p.GetInt("level"), 4) << "the stored values are still read";
      EXPECT_TRUE(p.commitFailing());
      p.SetInt("level", 5);
      for (int frame = 0; frame < 3; ++frame) p.Commit();
      EXPECT_EQ(p.GetInt("level"), 5);
      EXPECT_TRUE(p.commitFailing());
      EXPECT_EQ(p.writeProblem(), SqlitePrefs::WriteProblem::ReadOnly);
      EXPECT_EQ(log.errors.size(), 1u) << "one report, not one per frame";
      EXPECT_TRUE(p.recoveredFromCorruption().empty()) << "an unwritable file is not a damaged one";

      fs::permissions(folder, fs::perms::owner_all);
      p.Commit();
      EXPECT_FALSE(p.commitFailing());
    }
    SqlitePrefs again(folder);
    EXPECT_EQ(again.GetInt("level"), 5);
    EXPECT_FALSE(again.commitFailing());
  });
}

TEST_F(SqlitePrefsTest, AFolderWithoutAStoreThatCantBeWrittenIsAnError) {
  RunWithoutRoot(dir.path(), [&] {
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(SqlitePrefs p(dir.path()), std::runtime_error);
    fs::permissions(dir.path(), fs::perms::owner_all);
  });
  EXPECT_THROW(SqlitePrefs p(dir / "missing"), std::runtime_error);
}

// ------------------------------------------------------------------ damaged files

std::string ValidStoreBytes(const fs::path& folder, int keys) {
  {
    SqlitePrefs p(folder);
    for (int i = 0; i < keys; ++i) p.SetString("key" + std::to_string(i), std::string(120, 'a' + i % 26));
  }
  return ReadAll(folder / SqlitePrefs::kDefaultFileName);
}

struct DamageCase {
  const char* name;
  // Builds the damaged file's bytes (a helper folder is given for building real stores).
  std::function<std::string(const fs::path& scratch)> bytes;
};

class DamagedStore : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedStore, IsKeptAsideReportedAndReplacedByAFreshStore) {
  TempDir dir, scratch;
  const std::string damaged = GetParam().bytes(scratch.path());
  const fs::path file = dir.Write(SqlitePrefs::kDefaultFileName, damaged);

  LogCapture log;
  {
    SqlitePrefs p(dir.path());
    const fs::path aside = p.recoveredFromCorruption();
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(aside.parent_path(), dir.path());
    EXPECT_TRUE(aside.filename().string().starts_with("prefs.db.corrupt-")) << aside;
    EXPECT_TRUE(ReadAll(aside) == damaged) << "the damaged file is kept byte for byte";
    EXPECT_FALSE(p.corruptionReason().empty());
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find(file.string()), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[0].find(aside.string()), std::string::npos) << log.errors[0];

    EXPECT_FALSE(p.HasKey("key0"));
    p.SetInt("fresh", 1);
  }
  SqlitePrefs p(dir.path());
  EXPECT_TRUE(p.recoveredFromCorruption().empty()) << p.corruptionReason();
  EXPECT_EQ(p.GetInt("fresh"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedStore,
    ::testing::Values(DamageCase{"GarbageBytes",
                                 [](const fs::path&) {
                                   std::string s;
                                   for (int i = 0; i < 5000; ++i) s.push_back(static_cast<char>((i * 7919) % 251));
                                   return s;
                                 }},
                      DamageCase{"TruncatedStore",
                                 [](const fs::path& scratch) {
                                   std::string full = ValidStoreBytes(scratch, 400);
                                   return full.substr(0, full.size() / 3);
                                 }},
                      DamageCase{"HeaderOnly",
                                 [](const fs::path& scratch) { return ValidStoreBytes(scratch, 3).substr(0, 100); }},
                      DamageCase{"OverwrittenPages",
                                 [](const fs::path& scratch) {
                                   std::string full = ValidStoreBytes(scratch, 400);
                                   for (size_t i = 4096; i < 4096 * 3 && i < full.size(); ++i)
                                     full[i] = static_cast<char>(0xA5);
                                   return full;
                                 }},
                      // SQLite opens it and then refuses every statement ("unsupported file format").
                      DamageCase{"UnknownSchemaFormat",
                                 [](const fs::path& scratch) {
                                   std::string full = ValidStoreBytes(scratch, 3);
                                   full[47] = 5;
                                   return full;
                                 }},
                      DamageCase{"AnotherProgramsDatabase",
                                 [](const fs::path& scratch) {
                                   fs::path p = scratch / "other.db";
                                   sqlite3* db = nullptr;
                                   sqlite3_open(p.c_str(), &db);
                                   sqlite3_exec(db, "CREATE TABLE notes(x); INSERT INTO notes VALUES('mine');", nullptr,
                                                nullptr, nullptr);
                                   sqlite3_close(db);
                                   return ReadAll(p);
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqlitePrefsTest, AnEmptyFileIsANewStoreNotADamagedOne) {
  dir.Write(SqlitePrefs::kDefaultFileName, "");
  SqlitePrefs p(dir.path());
  EXPECT_TRUE(p.recoveredFromCorruption().empty());
  p.SetInt("a", 1);
  p.Commit();
  EXPECT_EQ(RawDb(file()).Value("a"), "1");
}

// ------------------------------------------------------------------ kill -9 mid-stream

// A child process writes and commits frames as fast as it can and reports each committed frame
// through a pipe; it is killed at some point. Every frame it reported must be on disk, whole.
class KilledWriter : public ::testing::TestWithParam<int> {};

constexpr int kSlots = 32;

[[noreturn]] void WriteFramesForever(const fs::path& folder, int report_fd) {
  try {
    SqlitePrefs p(folder);
    for (int32_t frame = 1;; ++frame) {
      p.SetInt("frame", frame);
      p.SetInt("slot" + std::to_string(frame % kSlots), frame);
      p.SetString("text", std::string(static_cast<size_t>(frame % 300), 'x'));
      p.SetFloat("half", static_cast<float>(frame) * 0.5f);
      if (frame % 7 == 0) p.DeleteKey("text");
      p.Commit();
      if (p.commitFailing()) ::_exit(3);
      if (::write(report_fd, &frame, sizeof frame) != sizeof frame) ::_exit(4);
    }
  } catch (...) {
    ::_exit(5);
  }
}

TEST_P(KilledWriter, EveryCommittedFrameIsThereAndTheFileIsIntact) {
  const int kill_after = GetParam();
  TempDir dir;
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::fflush(nullptr);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(fds[0]);
    WriteFramesForever(dir.path(), fds[1]);
  }
  ::close(fds[1]);
  int32_t last = 0, got = 0;
  while (last < kill_after && ::read(fds[0], &got, sizeof got) == sizeof got) last = got;
  ::kill(pid, SIGKILL);
  while (::read(fds[0], &got, sizeof got) == sizeof got) last = got;  // reported before it died
  ::close(fds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, exit " << WEXITSTATUS(status);
  ASSERT_GE(last, kill_after);

  EXPECT_EQ(RawDb(dir / SqlitePrefs::kDefaultFileName).IntegrityCheck(), "ok");
  SqlitePrefs p(dir.path());
  EXPECT_TRUE(p.recoveredFromCorruption().empty()) << p.corruptionReason();
  const int32_t frame = p.GetInt("frame");
  // The frame being committed when the kill came may or may not have made it, but only whole.
  EXPECT_TRUE(frame == last || frame == last + 1) << "reported " << last << ", stored " << frame;
  EXPECT_EQ(p.GetFloat("half"), static_cast<float>(frame) * 0.5f);
  if (frame % 7 == 0)
    EXPECT_FALSE(p.HasKey("text"));
  else
    EXPECT_EQ(p.GetString("text"), std::string(static_cast<size_t>(frame % 300), 'x'));
  for (int slot = 0; slot < kSlots; ++slot) {
    int32_t expected = frame - ((frame - slot) % kSlots + kSlots) % kSlots;
    if (expected >= 1)
      EXPECT_EQ(p.GetInt("slot" + std::to_string(slot), -1), expected) << "slot " << slot;
    else
      EXPECT_FALSE(p.HasKey("slot" + std::to_string(slot)));
  }
}

// Early, mid-stream, and past SQLite's first automatic checkpoint of the log.
INSTANTIATE_TEST_SUITE_P(KillPoints, KilledWriter, ::testing::Values(1, 37, 400, 2500));

}  // namespace
