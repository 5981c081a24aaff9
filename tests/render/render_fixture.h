#pragma once
// A 200x200 offscreen canvas with a camera showing 2x2 world units (100 px a unit, the origin at
// the centre, black background) and a folder of test pictures:
//   Img/quad        40x40 texture px (20x20 canvas px): red top-left, green top-right,
//                   blue bottom-left, white bottom-right
//   Img/sheet_2x1   two 20x20 frames: red, then green
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/headless/offscreen.h"
#include "platform/render_world.h"

namespace rendertest {

constexpr uint32_t kRed = 0xFF0000FF, kGreen = 0x00FF00FF, kBlue = 0x0000FFFF, kWhite = 0xFFFFFFFF, kBlack = 0x000000FF;

// Writes an RGBA8 picture (0xRRGGBBAA, top row first) as a PNG.
void WritePng(const std::filesystem::path& file, int w, int h, const std::vector<uint32_t>& px);

std::string Hex(uint32_t c);
// Within `tol` on every channel.
bool Close(uint32_t a, uint32_t b, int tol = 3);

struct Sample {
  int x, y;
  uint32_t rgba;
};

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Draws the world and reads the picture back.
  eng::WorldDrawStats Draw();
  uint32_t At(int x, int y) const { return px_[static_cast<size_t>(y) * 200 + static_cast<size_t>(x)]; }
  // Every sample of the last Draw as expected; failures name the sample.
  void Expect(const std::vector<Sample>& samples) const;

  eng::Engine e;
  std::filesystem::path dir;
  std::unique_ptr<eng::OffscreenRenderDevice> device;
  eng::GameObject* camera = nullptr;
  std::vector<uint32_t> px_;
};

}  // namespace rendertest
