#include "play/girl_rules.h"

namespace hexpop::play {

std::string GirlVoice(const std::string& name) {
  if (name == "happy" || name == "win") return "role_girl_win";
  if (name == "wait") return "role_girl_wait";
  if (name == "cry") return "role_girl_cry";
  if (name == "loser") return "vo_role_despond";
  if (name == "fire") return "shoot";
  return "";
}

int ShootVoiceChance(int position) {
  static constexpr int kChance[6] = {79, 29, 0, 49, 49, 0};
  return position >= 0 && position < 6 ? kChance[position] : 0;
}

GirlChoice ChooseGirlAnimation(const std::string& current, const std::string& request, bool loop, int combo,
                               int shotsLeft) {
  GirlChoice c;
  if (request == "to_static") {
    if (combo <= 4 && shotsLeft >= 5) c.queued.push_back({"static", true});
    return c;
  }
  if (request == "to_start") return c;
  // The win and fail poses hold to the end of the level.
  if (current == "happy1" || current == "cry") return c;
  if (request == "start_to_static" && (current == "worry" || current == "fire")) return c;
  if (request == "fire_to_start" && current == "fire") {
    c.queued = {{"fire_to_start", false}, {"start", true}};
    return c;
  }
  c.set = true;
  c.now = {request, loop};
  c.voice = GirlVoice(request);
  if (request == "fire_to_start" || request == "loser" || request == "happy2" || request == "change" ||
      request == "ready_to_start")
    c.queued.push_back({"start", true});
  else if (request == "start_to_static")
    c.queued.push_back({"static", true});
  return c;
}

}  // namespace hexpop::play
