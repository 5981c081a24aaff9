#pragma once
// Drawing is a list of passes run in order each frame by whichever back end draws: the world
// (cameras and sprites) at order 0, UI canvases at 100, overlays above. Subsystems register
// their pass once; the back end never needs to know them.
#include <functional>

namespace eng {

class Engine;
class RenderDevice;

// Pictures are authored at twice the reference size: a texture pixel is half a reference pixel,
// and 100 reference pixels make one world unit (a bubble cell is 64 reference px = 0.64 units).
constexpr float kArtScale = 2.0f;
constexpr float kPixelsPerUnit = 100.0f;

using RenderPass = std::function<void(Engine&, RenderDevice&)>;

void AddRenderPass(int order, RenderPass pass);
void RenderAllPasses(Engine& e, RenderDevice& device);

}  // namespace eng
