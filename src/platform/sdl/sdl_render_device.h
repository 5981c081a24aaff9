#pragma once
// RenderDevice on an SDL renderer: a window's (accelerated or software) or a software renderer
// drawing on a surface (headless/offscreen.h). The canvas is letterboxed into the renderer's
// output; pictures load from PNG through the resources (ResourceKind::Image).
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/letterbox.h"
#include "platform/render_device.h"

struct SDL_Renderer;
struct SDL_Surface;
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
  // Decodes on a worker thread; LoadTexture then only uploads (or finishes the job itself when
  // no worker has got to it yet).
  void Prefetch(const std::string& path) override;
  // Frees the picture's textures; the id stays and its next draw loads it again (from a
  // prefetch when there is one).
  void Unload(const std::string& path) override;
  // Whether the picture's pixels are held now (loaded and not unloaded).
  bool Holds(const std::string& path) const;
  TextureId CreateTexture(int w, int h, const uint32_t* rgba) override;
  void UpdateTexture(TextureId t, const uint32_t* rgba) override;
  void DestroyTexture(TextureId t) override;
  TextureInfo Info(TextureId t) const override;

  void Clear(Color c) override;
  // The picture that fills the bars of a window of another shape than the canvas, covering the
  // whole output under the canvas, tinted; an empty path leaves the bars black.
  void SetLetterboxFill(const std::string& path, Color tint);
  void SetClip(std::optional<Rect> clip) override;
  void DrawQuad(TextureId t, const Quad& q) override;
  void FillRect(Rect r, Color c) override;
  std::vector<uint32_t> ReadPixels() override;

  int textureCount() const;

  // Frame skipping. Between BeginFrame and FinishFrame the drawing calls (Clear, SetClip,
  // DrawQuad, FillRect) are kept instead of drawn. FinishFrame then draws them only when they
  // differ from the last frame drawn, when a texture's pixels changed since, when the output was
  // resized, or when `force` (a screenshot wants the back buffer, the window lost its picture):
  // the same calls on the same pictures make the same pixels, so a skipped frame would have
  // shown exactly what is already on screen. With `hold` a changed frame waits too (its change
  // is drawn by a later FinishFrame, which compares with the last frame drawn, not the last
  // recorded). True when it drew (the caller presents).
  void BeginFrame();
  bool FinishFrame(bool force = false, bool hold = false);
  // The next FinishFrame draws whatever it holds (the picture on screen is gone or unknown).
  void ForgetLastFrame() { last_valid_ = false; }
  int framesDrawn() const { return frames_drawn_; }
  int framesSkipped() const { return frames_skipped_; }
  // Quads and fills that reached the renderer, over the device's life.
  long long drawCalls() const { return draw_calls_; }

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
    // The software renderer stretches with a filter on every draw. A picture drawn again and
    // again at one size (a full-screen background, the map while it is dragged) gets a copy
    // made once at that size, which then blits unscaled.
    SDL_Texture* fitted = nullptr;
    int fitted_w = 0, fitted_h = 0;
    int asked_w = 0, asked_h = 0, asked = 0;
    std::string path;       // the resource it was loaded from (empty: made from pixels)
    bool unloaded = false;  // pixels freed by Unload; the next draw reads them again
  };

  // The fitted copy of an opaque picture drawn whole at w x h, made on the second such draw in
  // a row; null when there is none (yet).
  SDL_Texture* Fitted(Tex& info, SDL_Texture* from, int w, int h);
  // A picture read from its file: the full and the half-size copy in the texture format.
  struct Decoded {
    SDL_Surface* full = nullptr;
    SDL_Surface* half = nullptr;
    bool opaque = false;
    std::string error;  // what went wrong, naming the file
  };
  struct Job {
    std::filesystem::path file;
    bool started = false, done = false;
    Decoded result;
  };
  static Decoded Decode(const std::filesystem::path& file);
  // Makes the textures of a loaded picture from its decoded pixels (consumed); false and a log
  // naming the path when it can't.
  bool MakeTextures(Tex& into, Decoded& decoded, const std::string& path);
  // Reads an unloaded picture again; null when it can't be.
  SDL_Texture* Reload(TextureId t);
  void WorkerLoop();
  void StopWorkers();
  // The decoded picture of a prefetched path (waiting for its worker), or nothing.
  std::optional<Decoded> TakePrefetched(const std::string& path);

  struct DrawCommand {
    enum class Kind : uint8_t { Clear, Clip, Quad, Fill } kind = Kind::Clear;
    TextureId texture = 0;
    bool hasClip = false;
    Rect rect{};
    Color color{};
    Quad quad{};
    bool operator==(const DrawCommand&) const = default;
  };
  void ClearNow(Color c);
  void SetClipNow(std::optional<Rect> clip);
  void DrawQuadNow(TextureId t, const Quad& q);
  void FillRectNow(Rect r, Color c);

  SDL_Texture* Native(TextureId t) const;
  void ApplyClip();
  bool Letterboxed() const;
  void DrawLetterboxFill();

  SDL_Renderer* renderer_;
  Resources* resources_;
  int canvas_w_, canvas_h_;
  int out_w_ = 0, out_h_ = 0;
  Letterbox lb_;
  std::vector<Tex> textures_;                              // id - 1
  std::map<std::string, TextureId, std::less<>> by_path_;  // 0: known to be missing
  std::optional<Rect> clip_;
  std::mutex jobs_mutex_;
  std::condition_variable jobs_cv_;
  std::map<std::string, std::shared_ptr<Job>, std::less<>> jobs_;
  std::deque<std::shared_ptr<Job>> queue_;
  std::vector<std::thread> workers_;
  bool stopping_ = false;
  bool software_ = false;
  bool clip_empty_ = false;
  std::string fill_path_;
  Color fill_tint_ = Color::White();
  bool recording_ = false;
  std::vector<DrawCommand> recorded_, last_drawn_;
  bool last_valid_ = false;
  bool pixels_changed_ = false;  // a texture's pixels changed since the last frame drawn
  int last_out_w_ = 0, last_out_h_ = 0;
  int frames_drawn_ = 0, frames_skipped_ = 0;
  long long draw_calls_ = 0;
};

// Writes the device's output to a PNG; false and `error` naming the file when it can't.
bool SavePng(RenderDevice& device, const std::string& file, std::string* error = nullptr);

}  // namespace eng
