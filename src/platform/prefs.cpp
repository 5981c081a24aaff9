#include "platform/prefs.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "platform/log.h"

namespace eng {
namespace fs = std::filesystem;

// ------------------------------------------------------------------ MemoryPrefs

int32_t MemoryPrefs::GetInt(std::string_view key, int32_t def) {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const int32_t* v = std::get_if<int32_t>(&it->second);
  return v ? *v : def;
}

float MemoryPrefs::GetFloat(std::string_view key, float def) {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : def;
}

std::string MemoryPrefs::GetString(std::string_view key, std::string_view def) {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(def);
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(def);
}

namespace {
// Same type and same bits: a NaN written twice is no change, and 0.0 vs -0.0 is one.
bool SameValue(const PrefValue& a, const PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a)) {
    float fb = std::get<float>(b);
    return std::memcmp(fa, &fb, sizeof fb) == 0;
  }
  return a == b;
}
}  // namespace

void MemoryPrefs::Put(std::string_view key, PrefValue v) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (SameValue(it->second, v)) return;
    it->second = std::move(v);
  } else {
    it = values_.emplace(std::string(key), std::move(v)).first;
  }
  Changed(key, &it->second);
}

void MemoryPrefs::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  Changed(key, nullptr);
}

// ------------------------------------------------------------------ SqlitePrefs

namespace {

// Marks our files, so a database of some other program is never taken for the player's store.
constexpr int kApplicationId = 0x48585046;  // "HXPF"
constexpr int kSchemaVersion = 1;
enum Kind { kInt = 1, kFloat = 2, kString = 3 };

std::string Schema() {
  return "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
         "PRAGMA application_id = " +
         std::to_string(kApplicationId) +
         ";"
         "PRAGMA user_version = " +
         std::to_string(kSchemaVersion) + ";";
}

// Every statement the store runs is fixed and tested, so a plain SQL error on one of them means
// the file is not what this game wrote (an unknown schema format in its header, a table the
// statements don't fit): damage, like a malformed page. Locks, rights, a full disk and I/O errors
// are not: the file may be healthy and is never moved for them.
bool IsDamageCode(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT || primary == SQLITE_ERROR;
}

SqlitePrefs::WriteProblem ProblemOf(int rc) {
  using P = SqlitePrefs::WriteProblem;
  switch (rc & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH: return P::ReadOnly;
    case SQLITE_FULL: return P::DiskFull;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return P::Locked;
    default: return P::Other;
  }
}

std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

// A file name as the path part of an SQLite URI.
std::string UriPath(const fs::path& p) {
  std::string out;
  for (char c : fs::absolute(p).string()) {
    if (c == '%' || c == '?' || c == '#') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

fs::path WithSuffix(const fs::path& p, const std::string& suffix) {
  fs::path out = p;
  out += suffix;
  return out;
}

}  // namespace

namespace {
// A store that can't be opened for a reason other than damage: no rights, locked, no space.
struct OpenFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

bool FileHasData(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec) && fs::file_size(p, ec) > 0 && !ec;
}
}  // namespace

SqlitePrefs::SqlitePrefs(const fs::path& folder, std::string file_name) : path_(folder / file_name) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec))
    throw std::runtime_error("preferences folder \"" + folder.string() + "\" is not a folder");
  try {
    auto reason = Open(true);
    if (!reason) return;
    KeepAside(*reason);
    if (auto again = Open(true))
      throw std::runtime_error("can't create preferences file \"" + path_.string() + "\": " + *again);
  } catch (const OpenFailure& e) {
    // The file is there but can't be written (a read-only folder or file): the player's values
    // are still read, kept in memory, and every commit tries again to reach the disk.
    if (!FileHasData(path_) || !LoadReadOnly()) throw std::runtime_error(e.what());
    failing_ = true;
    problem_ = ProblemOf(last_open_code_);
    Log::Error(std::string(e.what()) + "; read the stored values, new ones are kept in memory until it can be written");
  }
}

SqlitePrefs::~SqlitePrefs() {
  Commit();
  CloseDb();
}

void SqlitePrefs::CloseDb() {
  sqlite3_finalize(put_);
  sqlite3_finalize(del_);
  put_ = del_ = nullptr;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool SqlitePrefs::Exec(const char* sql, std::string* error) {
  char* msg = nullptr;
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &msg);
  if (rc != SQLITE_OK && error) *error = msg ? msg : sqlite3_errstr(rc);
  sqlite3_free(msg);
  return rc == SQLITE_OK;
}

// Returns nothing when the store is open (and, with `load`, its values in memory), else why the
// file can't be used. A file that is damaged or not ours gives a reason; anything else (no
// rights, locked by another process) throws OpenFailure, because renaming a healthy file aside
// would hide the player's progress.
std::optional<std::string> SqlitePrefs::Open(bool load) {
  CloseDb();
  if (FileHasData(path_)) {
    std::ifstream in(path_, std::ios::binary);
    char magic[16] = {};
    in.read(magic, sizeof magic);
    if (in.gcount() < 16 || std::memcmp(magic, "SQLite format 3\0", 16) != 0) return "not a database file";
  }

  int rc =
      sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    CloseDb();
    if (IsDamageCode(rc)) return msg;
    last_open_code_ = rc;
    throw OpenFailure("can't open preferences file \"" + path_.string() + "\": " + msg);
  }
  sqlite3_extended_result_codes(db_, 1);
  // Another copy of the game on the same folder holds the lock only for its commit; wait a
  // little, never a whole frame.
  sqlite3_busy_timeout(db_, 10);

  auto fail = [&](const std::string& what) -> std::optional<std::string> {
    int code = sqlite3_extended_errcode(db_);
    std::string msg = what + ": " + sqlite3_errmsg(db_);
    CloseDb();
    if (IsDamageCode(code)) return msg;
    last_open_code_ = code;
    throw OpenFailure("can't open preferences file \"" + path_.string() + "\": " + msg);
  };

  // Checked before anything is written, so a file that isn't ours is kept aside untouched.
  if (auto bad = CheckStore(fail)) return bad;

  // WAL: a commit appends to the log instead of rewriting pages, and a crash mid-commit leaves
  // the last complete transaction in place.
  //
  // synchronous=NORMAL: in WAL mode a commit is not fsync'ed; the log is synced at checkpoints.
  // Once the write() of a commit returns the data is in the kernel, so a crash or kill of the
  // game loses nothing; only a power cut or a kernel crash can lose the last commits, and even
  // then the file stays consistent (it rolls back to an earlier frame). FULL would fsync on
  // every frame that changed a value, which can stall a frame for tens of milliseconds on a
  // phone's flash storage.
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &st, nullptr) != SQLITE_OK) return fail("journal mode");
  rc = sqlite3_step(st);
  std::string mode = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "";
  sqlite3_finalize(st);
  if (rc != SQLITE_ROW) return fail("journal mode");
  if (mode != "wal") Log::Warning("preferences " + path_.string() + ": journal mode is " + mode + ", not wal");
  if (!Exec("PRAGMA synchronous=NORMAL")) return fail("synchronous mode");

  int objects = 0;
  {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master", -1, &s, nullptr) != SQLITE_OK)
      return fail("reading the schema");
    if (sqlite3_step(s) == SQLITE_ROW) objects = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
  }
  if (objects == 0) {
    // New, or created and never filled in (a crash right after creating it).
    std::string err;
    if (!Exec("BEGIN IMMEDIATE", &err) || !Exec(Schema().c_str(), &err) || !Exec("COMMIT", &err)) {
      Exec("ROLLBACK");
      return fail("creating the store: " + err);
    }
  }

  if (load) {
    std::map<std::string, PrefValue, std::less<>> values;
    if (auto bad = ReadValues(values, fail)) return bad;
    Load(std::move(values));
  }
  if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", -1, &put_,
                         nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &del_, nullptr) != SQLITE_OK)
    return fail("preparing writes");
  return std::nullopt;
}

// Integrity, then whether the file is ours. An empty database (app id 0, no tables) passes.
template <class Fail>
std::optional<std::string> SqlitePrefs::CheckStore(Fail& fail) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK) return fail("integrity check");
  std::string problems;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const char* line = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    std::string s = line ? line : "";
    if (s != "ok") problems += (problems.empty() ? "" : "; ") + s;
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) return fail("integrity check");
  if (!problems.empty()) {
    CloseDb();
    return "integrity check failed: " + problems;
  }

  auto int_query = [&](const char* sql, int& out) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) return false;
    bool ok = sqlite3_step(s) == SQLITE_ROW;
    if (ok) out = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    return ok;
  };
  int app_id = 0, version = 0, objects = 0;
  if (!int_query("PRAGMA application_id", app_id) || !int_query("PRAGMA user_version", version) ||
      !int_query("SELECT count(*) FROM sqlite_master", objects))
    return fail("reading the file header");
  if (objects == 0 && app_id == 0) return std::nullopt;
  if (app_id != kApplicationId) {
    CloseDb();
    return "not a preferences file of this game (application id " + std::to_string(app_id) + ")";
  }
  if (version != kSchemaVersion) {
    CloseDb();
    return "unknown store version " + std::to_string(version);
  }
  std::vector<std::string> cols;
  if (sqlite3_prepare_v2(db_, "SELECT name FROM pragma_table_info('prefs')", -1, &st, nullptr) != SQLITE_OK)
    return fail("reading the schema");
  while (sqlite3_step(st) == SQLITE_ROW) cols.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  if (cols != std::vector<std::string>{"key", "kind", "value"}) {
    CloseDb();
    return "the prefs table has an unexpected layout";
  }
  return std::nullopt;
}

template <class Fail>
std::optional<std::string> SqlitePrefs::ReadValues(std::map<std::string, PrefValue, std::less<>>& values, Fail& fail) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &st, nullptr) != SQLITE_OK)
    return fail("loading");
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
    int kind = sqlite3_column_int(st, 1);
    int type = sqlite3_column_type(st, 2);
    bool good = true;
    if (kind == kInt && type == SQLITE_INTEGER) {
      sqlite3_int64 v = sqlite3_column_int64(st, 2);
      good = v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
      if (good) values[key] = static_cast<int32_t>(v);
    } else if (kind == kFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
      values[key] = static_cast<float>(sqlite3_column_double(st, 2));
    } else if (kind == kFloat && type == SQLITE_NULL) {
      values[key] = std::numeric_limits<float>::quiet_NaN();  // SQLite keeps NaN as NULL
    } else if (kind == kString && (type == SQLITE_TEXT || type == SQLITE_BLOB)) {
      const char* s = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
      values[key] = std::string(s ? s : "", static_cast<size_t>(sqlite3_column_bytes(st, 2)));
    } else {
      good = false;
    }
    // One unreadable row is skipped, not the whole store; it stays in the file until the key
    // is written again.
    if (!good) Log::Error("preferences " + path_.string() + ": key \"" + key + "\" holds an unreadable value; ignored");
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) return fail("loading");
  return std::nullopt;
}

// Reads the values of a store that can't be opened for writing. SQLite needs a writable folder
// even to read a WAL file normally; "immutable" reads the main file alone, which is complete
// whenever no log is left beside it (a clean shutdown checkpoints and removes the log).
bool SqlitePrefs::LoadReadOnly() {
  CloseDb();
  fs::path wal = path_;
  wal += "-wal";
  bool has_log = FileHasData(wal);
  for (const char* mode : {"?mode=ro", "?immutable=1"}) {
    if (has_log && std::string_view(mode) == "?immutable=1") break;
    std::string uri = "file:" + UriPath(path_) + mode;
    if (sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
      CloseDb();
      continue;
    }
    bool broken = false;
    auto fail = [&](const std::string&) -> std::optional<std::string> {
      broken = true;
      CloseDb();
      return "unreadable";
    };
    std::map<std::string, PrefValue, std::less<>> values;
    if (!CheckStore(fail) && !broken && db_ && !ReadValues(values, fail) && !broken) {
      CloseDb();
      Load(std::move(values));
      return true;
    }
    CloseDb();
  }
  return false;
}

void SqlitePrefs::KeepAside(const std::string& reason) {
  CloseDb();
  std::string stamp = UtcStamp();
  fs::path aside = WithSuffix(path_, ".corrupt-" + stamp);
  std::error_code ec;
  for (int n = 1; fs::exists(aside, ec); ++n) aside = WithSuffix(path_, ".corrupt-" + stamp + "-" + std::to_string(n));
  fs::rename(path_, aside, ec);
  if (ec)
    throw std::runtime_error("preferences file \"" + path_.string() + "\" is unusable (" + reason +
                             ") and could not be moved aside: " + ec.message());
  // The log and index go with it, so the kept copy opens as it was.
  for (const char* side : {"-wal", "-shm"}) {
    fs::path from = WithSuffix(path_, side);
    if (fs::exists(from, ec)) fs::rename(from, WithSuffix(aside, side), ec);
  }
  kept_aside_ = aside;
  corruption_reason_ = reason;
  Log::Error("Preferences file " + path_.string() + " could not be used (" + reason + "); kept it as " +
             aside.string() + " and started a fresh one");
}

void SqlitePrefs::Changed(std::string_view key, const PrefValue* v) {
  auto it = dirty_.find(key);
  std::optional<PrefValue> val = v ? std::optional<PrefValue>(*v) : std::nullopt;
  if (it == dirty_.end())
    dirty_.emplace(std::string(key), std::move(val));
  else
    it->second = std::move(val);
}

void SqlitePrefs::Commit() {
  if (inBatch()) return;
  MemoryPrefs::Commit();
  if (dirty_.empty()) return;
  std::string err;
  bool ok = true;
  int code = 0;
  if (!db_) {
    // Opened read-only: try the file for writing again, keeping what is in memory.
    try {
      if (auto bad = Open(false)) {
        ok = false;
        err = *bad;
      }
    } catch (const std::exception& e) {
      ok = false;
      err = e.what();
      code = last_open_code_;
    }
  }
  if (ok) ok = Exec("BEGIN IMMEDIATE", &err);
  for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) {
    sqlite3_stmt* st = it->second ? put_ : del_;
    sqlite3_bind_text(st, 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_STATIC);
    if (it->second) {
      const PrefValue& v = *it->second;
      if (const int32_t* i = std::get_if<int32_t>(&v)) {
        sqlite3_bind_int(st, 2, kInt);
        sqlite3_bind_int(st, 3, *i);
      } else if (const float* f = std::get_if<float>(&v)) {
        sqlite3_bind_int(st, 2, kFloat);
        sqlite3_bind_double(st, 3, static_cast<double>(*f));
      } else {
        const std::string& s = std::get<std::string>(v);
        sqlite3_bind_int(st, 2, kString);
        sqlite3_bind_text(st, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
      }
    }
    int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) {
      ok = false;
      err = sqlite3_errmsg(db_);
      code = sqlite3_extended_errcode(db_);
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
  }
  if (ok && !Exec("COMMIT", &err)) ok = false;
  if (!ok) {
    if (code == 0 && db_) code = sqlite3_extended_errcode(db_);
    problem_ = ProblemOf(code);
    if (db_ && !sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
    if (!failing_)
      Log::Error("Could not store preference value: " + err + " (" + path_.string() + "); kept in memory, retrying");
    failing_ = true;
    return;
  }
  dirty_.clear();
  if (failing_) Log::Info("preferences stored again in " + path_.string());
  failing_ = false;
}

}  // namespace eng
