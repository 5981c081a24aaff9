#include "art.h"
#include "tables.h"
namespace ag {
void RegisterUi() {}
void RegisterWorld() {}
std::vector<std::pair<std::string, std::array<int, 4>>> NineSlices() { return {}; }
}
