// The SDL render device on its own: pixel formats in and out, the quad paths, clips, and the
// canvas letterboxed into an output of another shape.
#include <gtest/gtest.h>

#include "platform/headless/offscreen.h"
#include "render_fixture.h"
#include "test_support/temp_dir.h"

using namespace eng;
using namespace rendertest;

namespace {

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override { d = OffscreenRenderDevice::Create(100, 100, 100, 100); }
  uint32_t At(int x, int y) { return px[static_cast<size_t>(y * d->outputWidth() + x)]; }
  void Read() { px = d->ReadPixels(); }
  static Quad Box(float x, float y, float w, float h, Color tint = Color::White()) {
    Quad q;
    q.corners[0] = {x, y};
    q.corners[1] = {x + w, y};
    q.corners[2] = {x + w, y + h};
    q.corners[3] = {x, y + h};
    q.tint = tint;
    return q;
  }
  std::unique_ptr<OffscreenRenderDevice> d;
  std::vector<uint32_t> px;
};

// 20x20: red, green / blue, half-transparent white quadrants of 10x10.
std::vector<uint32_t> Quadrants() {
  std::vector<uint32_t> px(400);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      px[static_cast<size_t>(y * 20 + x)] = y < 10 ? (x < 10 ? kRed : kGreen) : (x < 10 ? kBlue : 0xFFFFFF80);
  return px;
}

TEST_F(DeviceTest, TexturesKeepTheirColoursThroughEveryDrawPath) {
  const TextureId t = d->CreateTexture(20, 20, Quadrants().data());
  ASSERT_NE(t, 0);
  EXPECT_EQ(d->Info(t).width, 20);
  d->Clear(Color::Black());
  d->DrawQuad(t, Box(0, 0, 20, 20));  // upright: the blitter
  Quad turned = Box(50, 0, 20, 20);   // the same, a quarter turn clockwise: triangles
  turned.corners[0] = {70, 0};
  turned.corners[1] = {70, 20};
  turned.corners[2] = {50, 20};
  turned.corners[3] = {50, 0};
  d->DrawQuad(t, turned);
  Read();
  const std::vector<Sample> want = {{5, 5, kRed},  {15, 5, kGreen},  {5, 15, kBlue}, {15, 15, 0x808080FF},
                                    {65, 5, kRed}, {65, 15, kGreen}, {55, 5, kBlue}};
  for (const Sample& s : want)
    EXPECT_TRUE(Close(At(s.x, s.y), s.rgba))
        << s.x << "," << s.y << ": " << Hex(At(s.x, s.y)) << " want " << Hex(s.rgba);

  const std::vector<uint32_t> green(400, kGreen);
  d->UpdateTexture(t, green.data());
  d->DrawQuad(t, Box(0, 0, 20, 20, Color(1, 1, 1, 0.5f)));
  Read();
  EXPECT_TRUE(Close(At(5, 5), 0x807F00FF, 4)) << Hex(At(5, 5));
}

TEST_F(DeviceTest, SourceRectanglesAndPerCornerUVsPickPartsOfTheTexture) {
  const TextureId t = d->CreateTexture(20, 20, Quadrants().data());
  d->Clear(Color::Black());
  Quad q = Box(0, 0, 10, 10);
  q.src = {0.5f, 0, 0.5f, 0.5f};  // the green quadrant
  d->DrawQuad(t, q);
  Quad m = Box(20, 0, 20, 20);
  m.hasUV = true;  // mirrored: right column on the left
  m.uv[0] = {1, 0}, m.uv[1] = {0, 0}, m.uv[2] = {0, 1}, m.uv[3] = {1, 1};
  d->DrawQuad(t, m);
  Read();
  EXPECT_EQ(At(5, 5), kGreen);
  EXPECT_EQ(At(25, 5), kGreen);
  EXPECT_EQ(At(35, 5), kRed);
}

TEST_F(DeviceTest, ADestroyedTextureIdNeverComesBackAsAnother) {
  const TextureId old = d->CreateTexture(20, 20, Quadrants().data());
  d->DestroyTexture(old);
  const std::vector<uint32_t> green(400, kGreen);
  const TextureId fresh = d->CreateTexture(20, 20, green.data());
  EXPECT_NE(fresh, old);
  EXPECT_EQ(d->Info(old).width, 0);
  d->Clear(Color::Black());
  d->DrawQuad(old, Box(0, 0, 20, 20));
  Read();
  EXPECT_EQ(At(5, 5), kBlack);
}

TEST_F(DeviceTest, ClipsCutAndAnEmptyClipHidesEverything) {
  d->Clear(Color::Black());
  d->SetClip(Rect{0, 0, 50, 100});
  d->FillRect({0, 0, 100, 100}, Color::Hex(0xFF0000));
  d->SetClip(Rect{60, 0, 0, 100});
  d->FillRect({0, 0, 100, 100}, Color::Hex(0x00FF00));
  d->DrawQuad(0, Box(0, 0, 100, 100, Color::Hex(0x00FF00)));
  d->SetClip(std::nullopt);
  Read();
  EXPECT_EQ(At(25, 50), kRed);
  EXPECT_EQ(At(75, 50), kBlack);
}

TEST(OffscreenLetterbox, TheCanvasIsCentredWithBlackBars) {
  auto d = OffscreenRenderDevice::Create(300, 100, 100, 100);
  EXPECT_EQ(d->width(), 100);
  EXPECT_EQ(d->outputWidth(), 300);
  d->Clear(Color::Hex(0x0000FF));
  d->FillRect({0, 0, 10, 10}, Color::Hex(0xFF0000));      // the canvas's top-left corner
  d->FillRect({-50, 40, 300, 10}, Color::Hex(0x00FF00));  // spills over: cut at the canvas
  const std::vector<uint32_t> px = d->ReadPixels();
  ASSERT_EQ(px.size(), 300u * 100u);
  auto at = [&](int x, int y) { return px[static_cast<size_t>(y * 300 + x)]; };
  EXPECT_EQ(at(50, 50), kBlack);
  EXPECT_EQ(at(250, 50), kBlack);
  EXPECT_EQ(at(105, 5), kRed);
  EXPECT_EQ(at(150, 80), kBlue);
  EXPECT_EQ(at(150, 45), kGreen);
  EXPECT_EQ(at(95, 45), kBlack);
}

TEST(Screenshot, WritesAPngOrNamesTheFileItCouldNotWrite) {
  auto d = OffscreenRenderDevice::Create(16, 16, 16, 16);
  d->Clear(Color::Hex(0x336699));
  std::string error;
  for (const char* bad : {"/nonexistent-folder/x.png", "/dev/full"}) {
    error.clear();
    EXPECT_FALSE(SavePng(*d, bad, &error)) << bad << ": a write that failed is not a picture saved";
    EXPECT_NE(error.find(bad), std::string::npos) << error;
  }
  const testing_support::TempDir dir;  // a folder of its own: runs of the suite side by side don't meet
  const auto file = dir.path() / "shot.png";
  ASSERT_TRUE(SavePng(*d, file.string(), &error)) << error;
  EXPECT_GT(std::filesystem::file_size(file), 0u);
}

}  // namespace

namespace {

// Pieces that meet at a fractional edge (a nine-sliced panel at a scaled size) leave no seam.
TEST_F(DeviceTest, PiecesMeetingAtFractionalEdgesLeaveNoSeam) {
  const std::vector<uint32_t> red(16, kRed);
  const TextureId t = d->CreateTexture(4, 4, red.data());
  d->Clear(Color::Black());
  const float edges[] = {10.4f, 23.5f, 37.6f, 51.5f, 64.45f};
  for (int i = 0; i + 1 < 5; ++i)
    for (int j = 0; j + 1 < 5; ++j)
      d->DrawQuad(t, Box(edges[i], edges[j], edges[i + 1] - edges[i], edges[j + 1] - edges[j]));
  Read();
  for (int y = 11; y < 64; ++y)
    for (int x = 11; x < 64; ++x) ASSERT_TRUE(Close(At(x, y), kRed)) << x << "," << y << ": " << Hex(At(x, y));
}

}  // namespace
