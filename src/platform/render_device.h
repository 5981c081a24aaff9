#pragma once
// The drawing surface every visual goes through: textures and textured, tinted quads in screen
// pixels (origin top-left, y down, as the window and PNGs are). The SDL back end implements it
// on an SDL renderer (window or offscreen surface); world sprites and the UI both draw through it.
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
  Vec2 corners[4];   // screen px: top-left, top-right, bottom-right, bottom-left of the image
  Rect src{0, 0, 1, 1};  // normalised source rectangle in the texture (u, v, w, h)
  Color tint{};
  // With hasUV, each corner takes its own normalised texture coordinate instead of src's
  // corners, so a quad can be any convex piece of a picture (a triangle repeats its last
  // corner): pie fills, cut pieces.
  bool hasUV = false;
  Vec2 uv[4]{};
};

class RenderDevice {
 public:
  virtual ~RenderDevice() = default;
  virtual int width() const = 0;   // output size in pixels
  virtual int height() const = 0;

  // Loads a picture by resource path ("Img/..."); 0 and an error log when it doesn't exist.
  // Loading the same path twice returns the same texture.
  virtual TextureId LoadTexture(const std::string& path) = 0;
  // A texture from RGBA8 pixels (row-major, top row first).
  virtual TextureId CreateTexture(int w, int h, const uint32_t* rgba) = 0;
  virtual void UpdateTexture(TextureId t, const uint32_t* rgba) = 0;
  virtual void DestroyTexture(TextureId t) = 0;
  virtual TextureInfo Info(TextureId t) const = 0;

  virtual void Clear(Color c) = 0;
  // Clip rectangle in screen px; nullopt clears it.
  virtual void SetClip(std::optional<Rect> clip) = 0;
  // Texture 0 draws the quad in its tint colour.
  virtual void DrawQuad(TextureId t, const Quad& q) = 0;
  virtual void FillRect(Rect r, Color c) = 0;
  // Reads the output back as RGBA8 (screenshots and pixel tests).
  virtual std::vector<uint32_t> ReadPixels() = 0;
};

}  // namespace eng
