#pragma once
// Where asset files are found until the resources service answers for them: the roots named in
// HEXPOP_ASSETS (colon-separated, searched first), then the generated assets of the build tree,
// then the hand-written assets of the source tree.
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// The roots in search order (read from the environment on every call, so tests can point
// HEXPOP_ASSETS at a temporary folder).
std::vector<std::string> AssetRoots();

// The file "<root>/<path>" of the first root that has it, or "" when none does.
std::string FindAssetFile(std::string_view path);

}  // namespace eng
