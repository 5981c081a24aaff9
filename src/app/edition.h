#pragma once
// What this edition of the game leaves out, in one list, and the one notice a player meets where
// a left-out feature would be. Every seam connected to a stand-in names its feature here
// (src/main/game_wiring.cpp), and so does every button that leads to one.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hexpop {

enum class Feature {
  RedemptionCodes,  // codes that grant goods
  Leaderboards,     // the social network's rankings
  BoosterTip,       // the booster gift after the first win of levels 13, 17 and 27
};

struct FeatureInfo {
  Feature feature;
  const char* name;    // as the list and the log call it
  const char* textId;  // the notice a player sees ("Language" table)
  // True for a switch this edition makes on purpose (it stays off); false for a feature a
  // later version brings.
  bool editionSwitch;
};

const std::vector<FeatureInfo>& Features();
const FeatureInfo& InfoOf(Feature f);

// Whether this run leaves the feature out. The shipped game's wiring marks each feature its list
// stands in for before any scene runs; a screen outside the game scene asks here before it leads
// the player to one (the pre-level boosters on the pre-play panel, say), so that the day the
// feature comes, the screen follows the list without a change of its own.
bool IsLeftOut(Feature f);
void MarkLeftOut(Feature f);
void ResetLeftOutForTests();

// The translated "not in this version" notice for a feature, over whatever is on screen; `then`
// runs once the player has closed it.
void NotInThisVersion(Feature f, std::function<void()> then = nullptr);
// The notice's text in the player's language (English until the language choice exists).
std::string NotInThisVersionText(Feature f);

}  // namespace hexpop
