// Pictures from files: read ahead on the device's workers or on demand, and drawn stretched
// again and again (the software renderer then blits a copy made at that size). Every way must
// give the same pixels.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/offscreen.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "render_fixture.h"

using namespace eng;
using namespace rendertest;

namespace {

namespace fs = std::filesystem;

// A picture without an alpha channel (as the paintings are): left half red, right half blue,
// a green stripe across the middle, so a stretch that lands wrong shows.
void WriteOpaquePng(const fs::path& file) {
  const int w = 40, h = 40;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
  ASSERT_NE(s, nullptr) << SDL_GetError();
  auto* p = static_cast<uint8_t*>(s->pixels);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* q = p + y * s->pitch + x * 3;
      const bool stripe = y >= 18 && y < 22;
      q[0] = stripe ? 0 : (x < 20 ? 255 : 0);
      q[1] = stripe ? 255 : 0;
      q[2] = stripe ? 0 : (x < 20 ? 0 : 255);
    }
  ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
}

class PictureLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("hexpop-picture-load-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Img/t");
    WriteOpaquePng(dir / "Img/t/opaque.png");
    std::vector<uint32_t> half(20 * 20, 0xFFFFFF80);  // white at half alpha
    WritePng(dir / "Img/t/see_through.png", 20, 20, half);
    res = std::make_unique<Resources>(std::vector<fs::path>{dir});
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::unique_ptr<OffscreenRenderDevice> Device() {
    return OffscreenRenderDevice::Create(100, 100, 100, 100, res.get());
  }
  static Quad Box(float x, float y, float w, float h, Color tint = Color::White()) {
    Quad q;
    q.corners[0] = {x, y};
    q.corners[1] = {x + w, y};
    q.corners[2] = {x + w, y + h};
    q.corners[3] = {x, y + h};
    q.tint = tint;
    return q;
  }
  // A frame: grey ground, the opaque picture stretched to 70x70, faded and see-through pictures
  // over it.
  static std::vector<uint32_t> Frame(OffscreenRenderDevice& d, TextureId opaque, TextureId seeThrough) {
    d.Clear(Color::Hex(0x404040));
    d.DrawQuad(opaque, Box(5, 5, 70, 70));
    d.DrawQuad(opaque, Box(60, 60, 30, 30, Color(1, 1, 1, 0.5f)));
    d.DrawQuad(seeThrough, Box(0, 80, 50, 20));
    return d.ReadPixels();
  }
  fs::path dir;
  std::unique_ptr<Resources> res;
};

TEST_F(PictureLoad, ReadAheadOnDemandAndRepeatedStretchesAllDrawAlike) {
  auto plain = Device();
  const TextureId o = plain->LoadTexture("Img/t/opaque"), s = plain->LoadTexture("Img/t/see_through");
  ASSERT_NE(o, 0);
  ASSERT_NE(s, 0);
  const std::vector<uint32_t> first = Frame(*plain, o, s);
  // The stretch is filtered, not a nearest pick: the colours are where the picture has them.
  const auto at = [&](int x, int y) { return first[static_cast<size_t>(y * 100 + x)]; };
  EXPECT_TRUE(Close(at(15, 15), kRed)) << Hex(at(15, 15));
  EXPECT_TRUE(Close(at(55, 15), kBlue)) << Hex(at(55, 15));
  EXPECT_TRUE(Close(at(40, 40), kGreen, 40)) << Hex(at(40, 40));
  EXPECT_TRUE(Close(at(85, 85), 0x2020A0FF, 12)) << "the faded copy lets the ground through: " << Hex(at(85, 85));
  EXPECT_TRUE(Close(at(20, 90), 0xA0A0A0FF, 4)) << "half-transparent white over grey: " << Hex(at(20, 90));
  // Later frames at the same size come from the copy made at that size.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Frame(*plain, o, s), first) << "frame " << i + 2;
  // Another size, then back: each draws as a fresh stretch would.
  plain->Clear(Color::Black());
  plain->DrawQuad(o, Box(0, 0, 50, 50));
  plain->DrawQuad(o, Box(0, 0, 50, 50));
  auto fresh = Device();
  const TextureId fo = fresh->LoadTexture("Img/t/opaque");
  fresh->Clear(Color::Black());
  fresh->DrawQuad(fo, Box(0, 0, 50, 50));
  EXPECT_EQ(plain->ReadPixels(), fresh->ReadPixels());
  EXPECT_EQ(Frame(*plain, o, s), first);

  // Read ahead on the workers: the same picture, drawn the same.
  auto ahead = Device();
  ahead->Prefetch("Img/t/opaque");
  ahead->Prefetch("Img/t/see_through");
  ahead->Prefetch("Img/t/opaque");  // twice is once
  const TextureId ao = ahead->LoadTexture("Img/t/opaque"), as = ahead->LoadTexture("Img/t/see_through");
  EXPECT_EQ(Frame(*ahead, ao, as), first);
  EXPECT_EQ(ahead->LoadTexture("Img/t/opaque"), ao) << "one texture per path";
}

TEST_F(PictureLoad, AMissingPictureIsReportedWhenWantedAndPendingReadsDieWithTheDevice) {
  std::vector<std::string> errors;
  const int hook = Log::AddHook([&](LogLevel level, const std::string& m, const std::string&) {
    if (level == LogLevel::Error) errors.emplace_back(m);
  });
  {
    auto d = Device();
    d->Prefetch("Img/t/missing");
    EXPECT_TRUE(errors.empty()) << "a read-ahead is only a hint";
    EXPECT_EQ(d->LoadTexture("Img/t/missing"), 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Img/t/missing"), std::string::npos) << errors[0];
    // Reads still in flight when the device goes: nothing is left behind, nothing hangs.
    d->Prefetch("Img/t/opaque");
    d->Prefetch("Img/t/see_through");
  }
  Log::RemoveHook(hook);
}

// An unloaded picture keeps its id: drawn again it is read again (from a read-ahead or the
// file), the same pixels; a file gone meanwhile logs once naming it and draws nothing.
TEST_F(PictureLoad, AnUnloadedPictureComesBackWhenDrawnAgain) {
  auto d = Device();
  const TextureId o = d->LoadTexture("Img/t/opaque"), s = d->LoadTexture("Img/t/see_through");
  const std::vector<uint32_t> first = Frame(*d, o, s);
  d->Unload("Img/t/opaque");
  EXPECT_FALSE(d->Holds("Img/t/opaque"));
  EXPECT_TRUE(d->Holds("Img/t/see_through"));
  EXPECT_EQ(d->Info(o).width, 40) << "its size is still known";
  EXPECT_EQ(Frame(*d, o, s), first) << "read from the file";
  EXPECT_TRUE(d->Holds("Img/t/opaque"));
  EXPECT_EQ(d->LoadTexture("Img/t/opaque"), o);

  d->Unload("Img/t/opaque");
  d->Prefetch("Img/t/opaque");
  EXPECT_EQ(Frame(*d, o, s), first) << "read ahead";

  std::vector<std::string> errors;
  const int hook = Log::AddHook([&](LogLevel level, const std::string& m, const std::string&) {
    if (level == LogLevel::Error) errors.emplace_back(m);
  });
  d->Unload("Img/t/opaque");
  fs::remove(dir / "Img/t/opaque.png");
  Frame(*d, o, s);
  Frame(*d, o, s);
  Log::RemoveHook(hook);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Img/t/opaque"), std::string::npos) << errors[0];
}

}  // namespace
