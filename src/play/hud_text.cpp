#include "play/hud_text.h"

#include <functional>
#include <map>

namespace hexpop {

std::string HudText(std::string_view key) {
  static const std::map<std::string, std::string, std::less<>> kTexts = {
      {"ComboText", "Combo"},
      {"BubbleBuyTipText", "Running low on bubbles!"},
      {"WinLevelText1", "Level"},
      {"ReadGoUI", "Ready, go!"},
      {"Shots", "SHOTS"},
      {"KillBubble2", "Combo streak!"},
      {"KillBubble3", "Nice rescue!"},
      {"KillBubble4", "Super rescue!"},
      {"KillBubble5", "Triple power!"},
      {"KillBubble6", "Elemental storm!"},
      {"KillBubble7", "Great! +LEVELID"},
      {"KillBubble8", "Amazing! +LEVELID"},
      {"KillBubble9", "Great drop!"},
      {"KillBubble10", "Avalanche!"},
      {"Boss", "BOSS"},
  };
  auto it = kTexts.find(key);
  return it == kTexts.end() ? std::string(key) : it->second;
}

}  // namespace hexpop
