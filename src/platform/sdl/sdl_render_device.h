#pragma once
// RenderDevice on an SDL renderer: a window's (accelerated or software) or a software renderer
// drawing on a surface (headless/offscreen.h). The canvas is letterboxed into the renderer's
// output; pictures load from PNG through the resources (ResourceKind::Image).
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/letterbox.h"
#include "platform/render_device.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

class Resources;

class SdlRenderDevice : public RenderDevice {
 public:
  // Draws on `renderer` (not owned; it must outlive the device). Pictures are looked up in
  // `resources`, or the running engine's when null.
  explicit SdlRenderDevice(SDL_Renderer* renderer, int canvas_w = 720, int canvas_h = 1280,
                           Resources* resources = nullptr);
  ~SdlRenderDevice() override;
  SdlRenderDevice(const SdlRenderDevice&) = delete;
  SdlRenderDevice& operator=(const SdlRenderDevice&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }
  void SetCanvasSize(int w, int h);
  // Reads the renderer's output size again (a resized window) and refits the canvas.
  void RefreshOutput();
  const Letterbox& letterbox() const { return lb_; }

  int width() const override { return canvas_w_; }
  int height() const override { return canvas_h_; }
  int outputWidth() const override { return out_w_; }
  int outputHeight() const override { return out_h_; }

  TextureId LoadTexture(const std::string& path) override;
  TextureId CreateTexture(int w, int h, const uint32_t* rgba) override;
  void UpdateTexture(TextureId t, const uint32_t* rgba) override;
  void DestroyTexture(TextureId t) override;
  TextureInfo Info(TextureId t) const override;

  void Clear(Color c) override;
  void SetClip(std::optional<Rect> clip) override;
  void DrawQuad(TextureId t, const Quad& q) override;
  void FillRect(Rect r, Color c) override;
  std::vector<uint32_t> ReadPixels() override;

  int textureCount() const;

 protected:
  // Frees every texture now (a subclass that owns the renderer calls it before destroying it).
  void ReleaseTextures();

 private:
  struct Tex {
    SDL_Texture* texture = nullptr;
    // Pictures are drawn at about half their texture size (they are authored at twice the
    // reference size); a half-size copy, averaged once at load, looks smoother than sampling
    // the full one and lets the software renderer blit without scaling.
    SDL_Texture* half = nullptr;
    int w = 0, h = 0;
    // No pixel lets anything through (paintings, backgrounds): drawn untinted, it is copied
    // instead of blended, which the software renderer does several times faster.
    bool opaque = false;
  };
  SDL_Texture* Native(TextureId t) const;
  void ApplyClip();
  bool Letterboxed() const;

  SDL_Renderer* renderer_;
  Resources* resources_;
  int canvas_w_, canvas_h_;
  int out_w_ = 0, out_h_ = 0;
  Letterbox lb_;
  std::vector<Tex> textures_;               // id - 1
  std::map<std::string, TextureId, std::less<>> by_path_;  // 0: known to be missing
  std::optional<Rect> clip_;
  bool clip_empty_ = false;
};

// Writes the device's output to a PNG; false and `error` naming the file when it can't.
bool SavePng(RenderDevice& device, const std::string& file, std::string* error = nullptr);

}  // namespace eng
