#pragma once
// What the tables refer to, so the picture jobs draw exactly those names.
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace ag {

// Texture names (under Img/fx/) used by the effect rows.
std::set<std::string> EffectTextures();
// Picture names per skeleton (under Img/anim/<skeleton>/), skins expanded.
std::map<std::string, std::set<std::string>> AnimPictures();
// Skin names of the skeletons that have skins ("{skin}" in their picture names).
const std::map<std::string, std::vector<std::string>>& AnimSkins();
// Nine-slice borders (left, top, right, bottom in texture px) of the UI pictures.
std::vector<std::pair<std::string, std::array<int, 4>>> NineSlices();

}  // namespace ag
