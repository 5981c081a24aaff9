#include "data/analytics.h"

#include <string>

#include "platform/log.h"

namespace hexpop::analytics {

void Event(std::string_view name, std::string_view arg) {
  std::string line = "analytics: ";
  line += name;
  if (!arg.empty()) {
    line += ' ';
    line += arg;
  }
  eng::Log::Info(line);
}

}  // namespace hexpop::analytics
