// The parsers of single stored or table values: whole numbers (strict 32 and 64 bit, the
// tables' own), day keys, easing names and the boosters' timed grants. Each either refuses or
// gives a value that writes back to a text it reads the same.
#include <cstring>

#include "data/store.h"
#include "economy/booster_inventory.h"
#include "fuzz_target.h"
#include "platform/clock.h"
#include "platform/ease.h"
#include "platform/log.h"
#include "platform/table.h"

namespace hexpop::fuzz {
std::vector<std::string> GeneratedInputs() { return {}; }
}  // namespace hexpop::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace hexpop;
  using fuzz::Fail;
  static const bool quiet = [] {
    eng::Log::SetConsoleLevel(eng::LogLevel::Exception);
    return true;
  }();
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const auto v64 = ParseInt64Strict(text);
  const auto v32 = ParseInt32Strict(text);
  if (v64 && ParseInt64Strict(std::to_string(*v64)) != v64) Fail("a 64-bit number doesn't read back");
  if (v32 && (!v64 || *v64 != *v32)) Fail("a 32-bit number reads otherwise as a 64-bit one");
  if (v64 && !v32 && *v64 >= INT32_MIN && *v64 <= INT32_MAX) Fail("a 32-bit number was refused");
  if (const auto t = eng::TextTable::ParseInt(text); t && eng::TextTable::ParseInt(std::to_string(*t)) != t)
    Fail("a table number doesn't read back");

  if (const auto d = eng::ParseDate(text)) {
    if (!eng::IsValidDate(*d)) Fail("an impossible date was read");
    if (eng::ParseDate(eng::FormatDay(*d)) != d || eng::ParseDate(eng::FormatDate(*d)) != d)
      Fail("a date doesn't read back");
  }
  (void)eng::ParseEase(text);

  // The clock for the grants comes from the input's first bytes, so they meet any "now".
  int64_t now = 1700000000;
  if (size >= 8) std::memcpy(&now, data, 8);
  bool shortened = false;
  const auto grants = ParseTimedGrants(text, "fuzz", now, &shortened);
  if (!grants.empty()) {
    const std::string written = FormatTimedGrants(grants);
    const auto again = ParseTimedGrants(written, "fuzz", now);
    if (again.size() != grants.size()) Fail("written timed grants don't read back");
  }
  return 0;
}
