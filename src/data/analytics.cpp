#include "data/analytics.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <string>

#include "platform/engine.h"
#include "platform/host.h"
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

std::string ParametersJson(const EventParameters& parameters) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const auto& [key, value] : parameters) object[key] = value;
  // A broken UTF-8 sequence in a value becomes U+FFFD instead of losing the whole event.
  return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void LogEvent(std::string_view name, const EventParameters& parameters) {
  eng::Host* host = eng::Engine::Exists() ? eng::Engine::Get().host() : nullptr;
  if (!host) return;
  try {
    host->Call("logEvent", {std::string(name), ParametersJson(parameters)});
  } catch (const std::exception& e) {
    // An event is never worth more than the play that caused it.
    eng::Log::Error("host event \"" + std::string(name) + "\" not delivered: " + e.what());
  }
}

void LogLevelEvent(std::string_view name, int level) { LogEvent(name, {{"level", std::to_string(level)}}); }

}  // namespace hexpop::analytics
