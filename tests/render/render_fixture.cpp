#include "render_fixture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/camera.h"
#include "platform/resources.h"

namespace rendertest {

void WritePng(const std::filesystem::path& file, int w, int h, const std::vector<uint32_t>& px) {
  std::vector<uint32_t> copy = px;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(copy.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA8888);
  ASSERT_NE(s, nullptr) << SDL_GetError();
  ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
}

std::string Hex(uint32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", c);
  return buf;
}

bool Close(uint32_t a, uint32_t b, int tol) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int x = static_cast<int>((a >> shift) & 0xFF), y = static_cast<int>((b >> shift) & 0xFF);
    if (std::abs(x - y) > tol) return false;
  }
  return true;
}

void RenderTest::SetUp() {
  static int counter = 0;
  dir = std::filesystem::temp_directory_path() /
        ("hexpop-render-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(dir / "Img");
  std::vector<uint32_t> quad(40 * 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      quad[static_cast<size_t>(y * 40 + x)] = y < 20 ? (x < 20 ? kRed : kGreen) : (x < 20 ? kBlue : kWhite);
  WritePng(dir / "Img/quad.png", 40, 40, quad);
  std::vector<uint32_t> sheet(40 * 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) sheet[static_cast<size_t>(y * 40 + x)] = x < 20 ? kRed : kGreen;
  WritePng(dir / "Img/sheet_2x1.png", 40, 20, sheet);

  e.resources().SetRoots({dir});
  e.SetScreenSize(200, 200);
  device = eng::OffscreenRenderDevice::Create(200, 200, 200, 200, &e.resources());
  camera = eng::GameObject::Create("Main Camera");
  auto* cam = camera->AddComponent<eng::Camera>();
  cam->orthographicSize = 1;
  cam->backgroundColor = eng::Color::Black();
}

void RenderTest::TearDown() {
  device.reset();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

eng::WorldDrawStats RenderTest::Draw() {
  device->Clear(eng::Color::Black());
  eng::WorldDrawStats s = eng::DrawWorld(e, *device);
  px_ = device->ReadPixels();
  return s;
}

void RenderTest::Expect(const std::vector<Sample>& samples) const {
  for (const Sample& s : samples) {
    const uint32_t got = At(s.x, s.y);
    EXPECT_TRUE(Close(got, s.rgba)) << "at (" << s.x << ", " << s.y << "): got " << Hex(got) << ", want "
                                    << Hex(s.rgba);
  }
}

}  // namespace rendertest
