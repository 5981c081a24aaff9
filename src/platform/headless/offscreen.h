#pragma once
// Drawing with no window and no display: an SDL software renderer on a surface in memory. Used
// by screenshots (hexpop --screenshot), pixel tests and the render benchmark.
#include <memory>
#include <string>

#include "platform/headless/headless_backend.h"
#include "platform/sdl/sdl_render_device.h"

struct SDL_Surface;

namespace eng {

class OffscreenRenderDevice : public SdlRenderDevice {
 public:
  // An output of output_w x output_h pixels showing a canvas_w x canvas_h canvas (letterboxed
  // when the shapes differ). Throws std::runtime_error when SDL can't make the surface.
  static std::unique_ptr<OffscreenRenderDevice> Create(int output_w = 720, int output_h = 1280, int canvas_w = 720,
                                                       int canvas_h = 1280, Resources* resources = nullptr);
  ~OffscreenRenderDevice() override;

 private:
  OffscreenRenderDevice(SDL_Surface* surface, SDL_Renderer* renderer, int canvas_w, int canvas_h, Resources* resources);
  SDL_Surface* surface_;
  SDL_Renderer* owned_renderer_;
};

// Fixed-step frames (HeadlessBackend) that are also drawn: every render pass, each frame, onto
// an offscreen device. The engine's screen size is set to the canvas size.
class OffscreenBackend : public HeadlessBackend {
 public:
  explicit OffscreenBackend(Engine& e, int output_w = 720, int output_h = 1280, double fps = 60);
  ~OffscreenBackend() override;
  void Render(Engine& e) override;
  OffscreenRenderDevice& device() { return *device_; }
  // Frames that would show the picture already there are not drawn (off unless asked: the
  // benchmarks measure the drawing itself). The picture after any frame is the same either way.
  void SetSkipUnchanged(bool on) { skip_unchanged_ = on; }
  int framesDrawn() const { return frames_drawn_; }
  // Writes the last frame drawn; false and `error` naming the file when it can't.
  bool SaveScreenshot(const std::string& file, std::string* error = nullptr);

 private:
  std::unique_ptr<OffscreenRenderDevice> device_;
  bool skip_unchanged_ = false;
  int frames_drawn_ = 0;
};

}  // namespace eng
