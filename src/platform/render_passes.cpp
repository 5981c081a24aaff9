#include "platform/render_passes.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace eng {
namespace {
std::vector<std::pair<int, RenderPass>>& Passes() {
  static std::vector<std::pair<int, RenderPass>> p;
  return p;
}
}  // namespace

void AddRenderPass(int order, RenderPass pass) {
  auto& p = Passes();
  p.emplace_back(order, std::move(pass));
  std::stable_sort(p.begin(), p.end(), [](auto& a, auto& b) { return a.first < b.first; });
}

void RenderAllPasses(Engine& e, RenderDevice& device) {
  for (auto& [order, pass] : Passes()) pass(e, device);
}

}  // namespace eng
