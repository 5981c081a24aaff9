#include "platform/headless/offscreen.h"

#include <SDL.h>

#include <stdexcept>

#include "platform/engine.h"
#include "platform/render_passes.h"

namespace eng {

std::unique_ptr<OffscreenRenderDevice> OffscreenRenderDevice::Create(int output_w, int output_h, int canvas_w,
                                                                     int canvas_h, Resources* resources) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, output_w, output_h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface)
    throw std::runtime_error("offscreen picture of " + std::to_string(output_w) + "x" + std::to_string(output_h) +
                             " could not be made: " + SDL_GetError());
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    std::string why = SDL_GetError();
    SDL_FreeSurface(surface);
    throw std::runtime_error("offscreen renderer could not be made: " + why);
  }
  return std::unique_ptr<OffscreenRenderDevice>(
      new OffscreenRenderDevice(surface, renderer, canvas_w, canvas_h, resources));
}

OffscreenRenderDevice::OffscreenRenderDevice(SDL_Surface* surface, SDL_Renderer* renderer, int canvas_w, int canvas_h,
                                             Resources* resources)
    : SdlRenderDevice(renderer, canvas_w, canvas_h, resources), surface_(surface), owned_renderer_(renderer) {}

OffscreenRenderDevice::~OffscreenRenderDevice() {
  ReleaseTextures();
  SDL_DestroyRenderer(owned_renderer_);
  SDL_FreeSurface(surface_);
}

OffscreenBackend::OffscreenBackend(Engine& e, int output_w, int output_h, double fps)
    : HeadlessBackend(fps),
      device_(OffscreenRenderDevice::Create(output_w, output_h, e.screenWidth(), e.screenHeight())) {}

OffscreenBackend::~OffscreenBackend() = default;

void OffscreenBackend::Render(Engine& e) {
  if (device_->width() != e.screenWidth() || device_->height() != e.screenHeight())
    device_->SetCanvasSize(e.screenWidth(), e.screenHeight());
  device_->SetLetterboxFill(e.letterboxFill().sprite, e.letterboxFill().tint);
  device_->BeginFrame();
  device_->Clear(Color::Black());
  RenderAllPasses(e, *device_);
  if (device_->FinishFrame(!skip_unchanged_)) ++frames_drawn_;
}

bool OffscreenBackend::SaveScreenshot(const std::string& file, std::string* error) {
  return SavePng(*device_, file, error);
}

}  // namespace eng
