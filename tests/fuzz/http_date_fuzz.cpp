// The time server's "Date" header: any text is read or refused without overflow, and a date it
// reads gives a day the game can format and read back.
#include "fuzz_target.h"
#include "platform/clock.h"
#include "platform/http.h"

namespace hexpop::fuzz {
std::vector<std::string> GeneratedInputs() { return {}; }
}  // namespace hexpop::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<int64_t> seconds = eng::ParseHttpDate(text);
  if (!seconds) return 0;
  // A day key the game would store for it.
  const eng::Date day = eng::DateFromDayNumber(*seconds / 86400 - (*seconds % 86400 < 0 ? 1 : 0));
  if (!eng::IsValidDate(day)) hexpop::fuzz::Fail("a read date gives an impossible day");
  const auto back = eng::ParseDate(eng::FormatDay(day));
  if (!back || eng::DaysBetween(*back, day) != 0) hexpop::fuzz::Fail("a read date's day key doesn't read back");
  return 0;
}
