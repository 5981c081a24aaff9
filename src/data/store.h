#pragma once
// The player's store: typed values by name in the engine's preferences, committed by the engine
// at the end of every frame and at pause and quit.
//
// Game keys live under the prefix "168" ("DB_iNowMapID" is stored as "168DB_iNowMapID").
// RawStore reads and writes names exactly as given; the GetKey*/SetKey* helpers (and the
// DataManager accessors built on them) add the prefix.
//
// Numbers that come from outside the program (stored texts, host messages, replies) are parsed
// strictly: decimal digits with an optional leading '-', nothing around them, in range.
// Counters and currencies saturate at the 32-bit limits instead of wrapping.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/prefs.h"
#include "platform/singleton.h"

namespace hexpop {

// The store prefix ("SDBNO"), fixed for the life of the program.
inline constexpr std::string_view kStorePrefix = "168";

// The engine's preferences; when no engine or store exists, a store in memory (logged once),
// so that a missing store never loses the values of this run.
eng::Prefs& Store();
std::string StoredName(std::string_view key);

// When the store found at start-up was damaged and kept aside: where the old file went (the
// reason is logged), once per damaged file; nothing on every later call, or when it was fine.
std::optional<std::string> TakeKeptAsideSave();

// Why this run's progress is not reaching the disk, in terms a player can act on; None while it
// is. A run the services could give no data folder is NoDataFolder throughout.
enum class SaveProblem { None, ReadOnly, DiskFull, Locked, NoDataFolder, Other };
SaveProblem CurrentSaveProblem();
void SetRunWithoutDataFolder(bool withoutFolder);

// ---- strict numbers ----
std::optional<int64_t> ParseInt64Strict(std::string_view text);
std::optional<int32_t> ParseInt32Strict(std::string_view text);
int32_t Saturate32(int64_t v);
// a + delta, held at INT32_MIN / INT32_MAX.
int32_t SaturatingAdd(int32_t a, int64_t delta);

// ---- game keys (prefixed) ----
int32_t GetKeyInt(std::string_view key, int32_t def = 0);
float GetKeyFloat(std::string_view key, float def = 0);
std::string GetKeyString(std::string_view key, std::string_view def = {});
void SetKeyInt(std::string_view key, int32_t v);
void SetKeyFloat(std::string_view key, float v);
void SetKeyString(std::string_view key, std::string_view v);
bool HasKey(std::string_view key);
// Adds delta to a counter or balance (saturating) and returns the stored result.
int32_t AddKeyInt(std::string_view key, int64_t delta, int32_t def = 0);

// Grants and the marks that say they were made: inside one StoreTransaction they reach the
// disk in one commit, at its end, so a kill of the game leaves both or neither. Nests.
class StoreTransaction {
 public:
  StoreTransaction();
  ~StoreTransaction();
  StoreTransaction(const StoreTransaction&) = delete;
  StoreTransaction& operator=(const StoreTransaction&) = delete;

 private:
  eng::Prefs* prefs_;
};

// Runs `grant` unless the game key `mark` already holds `value`, then stores `value` there,
// both in one transaction. True when it granted. A dialog opened twice, a second press or a
// restart after a kill finds the mark and grants nothing.
bool GrantOnce(std::string_view mark, const std::function<void()>& grant, int32_t value = 1);

// The store wrapper: names unchanged (callers add the prefix themselves).
class RawStore : public eng::Singleton<RawStore> {
  friend class eng::Singleton<RawStore>;

 public:
  static constexpr const char* kSingletonName = "TestScript";

  int32_t GetInt(std::string_view key, int32_t def = 0) { return Store().GetInt(key, def); }
  void SetInt(std::string_view key, int32_t v) { Store().SetInt(key, v); }
  std::string GetString(std::string_view key, std::string_view def = {}) { return Store().GetString(key, def); }
  void SetString(std::string_view key, std::string_view v) { Store().SetString(key, v); }
  float GetFloat(std::string_view key) { return Store().GetFloat(key, 0); }
  void SetFloat(std::string_view key, float v) { Store().SetFloat(key, v); }
  // Hooks the game calls at quit, at the loading scene and after first-run set-up. The engine
  // commits every frame, so there is nothing left for them to do.
  void Save() {}
  void InitData() {}
  void Clear() {}

 protected:
  RawStore() = default;
};

}  // namespace hexpop
