#include "art.h"
namespace ag {
void RegisterEffects() {}
void RegisterUi() {}
void RegisterWorld() {}
void RegisterCreatures() {}
void RegisterTables() {}
void RegisterSounds() {}
std::vector<std::string> EffectNames() { return {}; }
std::vector<std::pair<std::string, std::vector<std::string>>> AnimationNames() { return {}; }
}
