#pragma once
// The drawing surface every visual goes through: textures and textured, tinted quads in canvas
// pixels (origin top-left, y down, as the window and PNGs are). The SDL back end implements it
// on an SDL renderer (window or offscreen surface) and fits the canvas into its output
// (letterbox.h); world sprites and the UI both draw through it.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace eng {

using TextureId = int;  // 0 = none

struct TextureInfo {
  int width = 0, height = 0;
};

struct Quad {
  Vec2 corners[4];       // screen px: top-left, top-right, bottom-right, bottom-left of the image
  Rect src{0, 0, 1, 1};  // normalised source rectangle in the texture (u, v, w, h)
  Color tint{};
  // With hasUV, each corner takes its own normalised texture coordinate instead of src's
  // corners, so a quad can be any convex piece of a picture (a triangle repeats its last
  // corner): pie fills, cut pieces.
  bool hasUV = false;
  Vec2 uv[4]{};
  bool operator==(const Quad&) const = default;
};

class RenderDevice {
 public:
  virtual ~RenderDevice() = default;
  // Distinct for every device made in the process: caches keyed by it never mistake a new
  // device for a dead one that lived at the same address.
  uint64_t serial() const { return serial_; }
  virtual int width() const = 0;  // canvas size in pixels: the space quads are given in
  virtual int height() const = 0;
  // The pixels the canvas is shown on (a window's drawable, a screenshot's size); the canvas is
  // scaled evenly to fit, centred, with bars where the shapes differ.
  virtual int outputWidth() const { return width(); }
  virtual int outputHeight() const { return height(); }

  // Loads a picture by resource path ("Img/..."); 0 and an error log when it doesn't exist.
  // Loading the same path twice returns the same texture.
  virtual TextureId LoadTexture(const std::string& path) = 0;
  // A hint that the picture will be wanted soon: a device that can read it in the background
  // starts now (a loading screen hides the work). LoadTexture gives the same result either way.
  virtual void Prefetch(const std::string& path) { (void)path; }
  // A hint that a loaded picture is not shown for now (a map painting the player has left): a
  // device may free its pixels. Its id stays valid; drawing it again reads the picture again.
  virtual void Unload(const std::string& path) { (void)path; }
  // A texture from RGBA8 pixels (row-major, top row first; each pixel one uint32_t 0xRRGGBBAA).
  virtual TextureId CreateTexture(int w, int h, const uint32_t* rgba) = 0;
  virtual void UpdateTexture(TextureId t, const uint32_t* rgba) = 0;
  virtual void DestroyTexture(TextureId t) = 0;
  virtual TextureInfo Info(TextureId t) const = 0;

  // Fills the canvas with c and the bars around it with black.
  virtual void Clear(Color c) = 0;
  // Clip rectangle in canvas px; nullopt clears it. An empty rectangle hides everything.
  virtual void SetClip(std::optional<Rect> clip) = 0;
  // Texture 0 draws the quad in its tint colour.
  virtual void DrawQuad(TextureId t, const Quad& q) = 0;
  virtual void FillRect(Rect r, Color c) = 0;
  // Reads the output back as RGBA8 (screenshots and pixel tests), outputWidth() x
  // outputHeight(), same pixel layout as CreateTexture.
  virtual std::vector<uint32_t> ReadPixels() = 0;

 private:
  static uint64_t NextSerial() {
    static std::atomic<uint64_t> next{0};
    return ++next;
  }
  uint64_t serial_ = NextSerial();
};

}  // namespace eng
