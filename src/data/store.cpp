#include "data/store.h"

#include <charconv>
#include <limits>
#include <memory>

#include "platform/engine.h"
#include "platform/log.h"

namespace hexpop {

eng::Prefs& Store() {
  if (eng::Engine::Exists())
    if (eng::Prefs* p = eng::Engine::Get().prefs()) return *p;
  static std::unique_ptr<eng::MemoryPrefs> fallback;
  if (!fallback) {
    eng::Log::Error("store: no preferences are open; this run's values stay in memory");
    fallback = std::make_unique<eng::MemoryPrefs>();
  }
  return *fallback;
}

std::optional<std::string> TakeKeptAsideSave() {
  auto* sql = dynamic_cast<eng::SqlitePrefs*>(&Store());
  if (!sql || sql->recoveredFromCorruption().empty()) return std::nullopt;
  // Once per damaged file: the fresh store remembers which one it has told about.
  const std::string aside = sql->recoveredFromCorruption().string();
  constexpr const char* kTold = "DB_StoreRecoveryTold";
  if (GetKeyString(kTold, "") == aside) return std::nullopt;
  SetKeyString(kTold, aside);
  eng::Log::Info("told the player the damaged save (" + sql->corruptionReason() + ") was kept as " + aside);
  return aside;
}

namespace {
bool& RunWithoutDataFolder() {
  static bool without = false;
  return without;
}
}  // namespace

void SetRunWithoutDataFolder(bool withoutFolder) { RunWithoutDataFolder() = withoutFolder; }

SaveProblem CurrentSaveProblem() {
  if (RunWithoutDataFolder()) return SaveProblem::NoDataFolder;
  auto* sql = dynamic_cast<eng::SqlitePrefs*>(&Store());
  if (!sql) return SaveProblem::None;
  using W = eng::SqlitePrefs::WriteProblem;
  switch (sql->writeProblem()) {
    case W::None: return SaveProblem::None;
    case W::ReadOnly: return SaveProblem::ReadOnly;
    case W::DiskFull: return SaveProblem::DiskFull;
    case W::Locked: return SaveProblem::Locked;
    case W::Other: return SaveProblem::Other;
  }
  return SaveProblem::Other;
}

std::string StoredName(std::string_view key) {
  std::string s(kStorePrefix);
  s += key;
  return s;
}

std::optional<int64_t> ParseInt64Strict(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // from_chars takes a '-' but neither '+' nor spaces, which is the strictness wanted here.
  if (*first == '-' && text.size() == 1) return std::nullopt;
  int64_t v = 0;
  auto [ptr, ec] = std::from_chars(first, last, v);
  if (ec != std::errc() || ptr != last) return std::nullopt;
  return v;
}

std::optional<int32_t> ParseInt32Strict(std::string_view text) {
  auto v = ParseInt64Strict(text);
  if (!v || *v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(*v);
}

int32_t Saturate32(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

int32_t SaturatingAdd(int32_t a, int64_t delta) {
  // Clamp delta first so that the sum itself can't overflow 64 bits.
  constexpr int64_t kSpan = int64_t{1} << 33;
  if (delta > kSpan) delta = kSpan;
  if (delta < -kSpan) delta = -kSpan;
  return Saturate32(int64_t{a} + delta);
}

int32_t GetKeyInt(std::string_view key, int32_t def) { return Store().GetInt(StoredName(key), def); }
float GetKeyFloat(std::string_view key, float def) { return Store().GetFloat(StoredName(key), def); }
std::string GetKeyString(std::string_view key, std::string_view def) { return Store().GetString(StoredName(key), def); }
void SetKeyInt(std::string_view key, int32_t v) { Store().SetInt(StoredName(key), v); }
void SetKeyFloat(std::string_view key, float v) { Store().SetFloat(StoredName(key), v); }
void SetKeyString(std::string_view key, std::string_view v) { Store().SetString(StoredName(key), v); }
bool HasKey(std::string_view key) { return Store().HasKey(StoredName(key)); }

int32_t AddKeyInt(std::string_view key, int64_t delta, int32_t def) {
  int32_t v = SaturatingAdd(GetKeyInt(key, def), delta);
  SetKeyInt(key, v);
  return v;
}

}  // namespace hexpop

namespace hexpop {

StoreTransaction::StoreTransaction() : prefs_(&Store()) { prefs_->BeginBatch(); }
StoreTransaction::~StoreTransaction() { prefs_->EndBatch(); }

bool GrantOnce(std::string_view mark, const std::function<void()>& grant, int32_t value) {
  StoreTransaction t;
  if (HasKey(mark)) {
    // An int key reads the same whatever the default; a mark of another type would read as
    // unset and let the grant repeat.
    if (GetKeyInt(mark, 0) != GetKeyInt(mark, 1)) {
      eng::Log::Error("store: grant mark \"" + std::string(mark) + "\" holds no number; nothing granted");
      return false;
    }
    if (GetKeyInt(mark) == value) return false;
  }
  if (grant) grant();
  SetKeyInt(mark, value);
  return true;
}

}  // namespace hexpop
