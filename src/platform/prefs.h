#pragma once
// Persistent typed preferences by name: 32-bit int, 32-bit float, string.
//
// A key holds one value of one type. Writing another type replaces it; reading it as a type it
// doesn't hold gives the caller's default, like a key that was never written.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class Prefs {
 public:
  virtual ~Prefs() = default;
  virtual int32_t GetInt(std::string_view key, int32_t def = 0) = 0;
  virtual float GetFloat(std::string_view key, float def = 0) = 0;
  virtual std::string GetString(std::string_view key, std::string_view def = {}) = 0;
  virtual void SetInt(std::string_view key, int32_t v) = 0;
  virtual void SetFloat(std::string_view key, float v) = 0;
  virtual void SetString(std::string_view key, std::string_view v) = 0;
  virtual bool HasKey(std::string_view key) = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  // Writes everything set so far to disk now (pause, quit, and the end of every frame).
  virtual void Commit() = 0;

  // A batch: the writes made until the matching EndBatch go to disk together, in the commit
  // EndBatch runs, and no commit asked for in between (a pause, a scene change) splits them.
  // Batches nest; the outermost end commits.
  void BeginBatch() { ++batch_; }
  void EndBatch() {
    if (batch_ > 0 && --batch_ == 0) Commit();
  }
  bool inBatch() const { return batch_ > 0; }

 private:
  int batch_ = 0;
};

using PrefValue = std::variant<int32_t, float, std::string>;

// Values in memory only (tests, and the fall-back when no store can be opened).
class MemoryPrefs : public Prefs {
 public:
  int32_t GetInt(std::string_view key, int32_t def = 0) override;
  float GetFloat(std::string_view key, float def = 0) override;
  std::string GetString(std::string_view key, std::string_view def = {}) override;
  void SetInt(std::string_view key, int32_t v) override { Put(key, PrefValue(v)); }
  void SetFloat(std::string_view key, float v) override { Put(key, PrefValue(v)); }
  void SetString(std::string_view key, std::string_view v) override { Put(key, PrefValue(std::string(v))); }
  bool HasKey(std::string_view key) override { return values_.find(key) != values_.end(); }
  void DeleteKey(std::string_view key) override;
  void Commit() override {
    if (!inBatch()) ++commits_;
  }

  const std::map<std::string, PrefValue, std::less<>>& values() const { return values_; }
  int commitCount() const { return commits_; }

 protected:
  // Called after a key's value really changed (nullptr: deleted).
  virtual void Changed(std::string_view, const PrefValue*) {}
  // Replaces everything without reporting changes (loading from disk).
  void Load(std::map<std::string, PrefValue, std::less<>> values) { values_ = std::move(values); }

 private:
  void Put(std::string_view key, PrefValue v);
  std::map<std::string, PrefValue, std::less<>> values_;
  int commits_ = 0;
};

// Preferences in an SQLite file inside the player's data folder. Every value is loaded at open;
// writes are kept in memory and the writes of a frame go to disk in one transaction at Commit().
//
// A file that isn't a readable store of ours is renamed aside ("<file>.corrupt-<UTC time>"), the
// log says so, and recoveredFromCorruption() tells the game, which starts from a fresh store.
// When a commit fails (disk full, read-only, locked) the error is logged once, the values stay in
// memory and the next commit tries again. A file that can be read but not written (a read-only
// folder) is loaded and then treated the same way.
class SqlitePrefs final : public MemoryPrefs {
 public:
  static constexpr const char* kDefaultFileName = "prefs.db";

  // Throws std::runtime_error when the folder or a store in it can't be opened at all.
  explicit SqlitePrefs(const std::filesystem::path& folder, std::string file_name = kDefaultFileName);
  ~SqlitePrefs() override;
  SqlitePrefs(const SqlitePrefs&) = delete;
  SqlitePrefs& operator=(const SqlitePrefs&) = delete;

  void Commit() override;

  const std::filesystem::path& path() const { return path_; }
  // Where a damaged file found at open was kept aside; empty when the file was fine.
  const std::filesystem::path& recoveredFromCorruption() const { return kept_aside_; }
  // Why it was kept aside.
  const std::string& corruptionReason() const { return corruption_reason_; }
  // True while the file can't be written: the last commit failed, or it was opened read-only.
  bool commitFailing() const { return failing_; }
  // Why, in the terms a player can act on; None while commits reach the disk.
  enum class WriteProblem { None, ReadOnly, DiskFull, Locked, Other };
  WriteProblem writeProblem() const { return failing_ ? problem_ : WriteProblem::None; }
  size_t pendingWrites() const { return dirty_.size(); }

 private:
  void Changed(std::string_view key, const PrefValue* v) override;
  // Opens and checks the file (and loads it); returns the reason when it's damaged.
  std::optional<std::string> Open(bool load);
  template <class Fail>
  std::optional<std::string> CheckStore(Fail& fail);
  template <class Fail>
  std::optional<std::string> ReadValues(std::map<std::string, PrefValue, std::less<>>& values, Fail& fail);
  bool LoadReadOnly();
  void CloseDb();
  void KeepAside(const std::string& reason);
  bool Exec(const char* sql, std::string* error = nullptr);

  std::filesystem::path path_;
  std::filesystem::path kept_aside_;
  std::string corruption_reason_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* del_ = nullptr;
  // Keys written since the last successful commit: the value to store, or nothing to delete.
  std::map<std::string, std::optional<PrefValue>, std::less<>> dirty_;
  bool failing_ = false;
  WriteProblem problem_ = WriteProblem::None;
  int last_open_code_ = 0;  // the SQLite code of the last open that threw OpenFailure
};

}  // namespace eng
