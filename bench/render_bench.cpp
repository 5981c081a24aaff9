// Drawing cost: whole frames through the offscreen software renderer at the canvas size.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/headless/offscreen.h"
#include "platform/render_passes.h"
#include "platform/render_world.h"
#include "platform/resources.h"
#include "platform/sprite.h"
#include "platform/ui/ui.h"

namespace {

namespace fs = std::filesystem;

// A shaded ball with a soft edge, as the bubbles are: 128 texture px for a 64 px cell.
void WriteBall(const fs::path& file, uint32_t rgb) {
  const int n = 128;
  std::vector<uint32_t> px(static_cast<size_t>(n * n));
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
      const float r = std::sqrt(dx * dx + dy * dy);
      const float a = std::clamp((1 - r) * 40, 0.0f, 1.0f);
      const float light =
          std::clamp(1.2f - std::sqrt((dx + 0.4f) * (dx + 0.4f) + (dy + 0.4f) * (dy + 0.4f)) * 0.6f, 0.3f, 1.0f);
      auto ch = [&](int shift) { return static_cast<uint32_t>(static_cast<float>((rgb >> shift) & 0xFF) * light); };
      px[static_cast<size_t>(y * n + x)] =
          (ch(16) << 24) | (ch(8) << 16) | (ch(0) << 8) | static_cast<uint32_t>(a * 255);
    }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), n, n, 32, n * 4, SDL_PIXELFORMAT_RGBA8888);
  IMG_SavePNG(s, file.string().c_str());
  SDL_FreeSurface(s);
}

struct BenchPictures {
  fs::path dir;
  BenchPictures() {
    dir = fs::temp_directory_path() / ("hexpop-render-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Img/bench");
    const uint32_t colours[] = {0xE63946, 0xF4A261, 0x2A9D8F, 0x457B9D, 0x9B5DE5, 0xF15BB5};
    for (int i = 0; i < 6; ++i) WriteBall(dir / ("Img/bench/ball" + std::to_string(i) + ".png"), colours[i]);
  }
  ~BenchPictures() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// The scene of a busy frame: a camera and `sprites` sprites over the whole canvas, most of them
// bubble-sized, every fifth turned, spread over three sorting layers. The UI's labels join here
// (BuildRenderBenchUi) once the UI toolkit lands.
void BuildRenderBenchScene(eng::Engine& e, int sprites) {
  auto* cam = eng::GameObject::Create("Main Camera");
  cam->SetPosition({0, 0, -10});
  cam->AddComponent<eng::Camera>();
  static const char* const kLayers[] = {"Board", "Bubble", "Effect"};
  eng::Random& rnd = e.random();
  auto* root = eng::GameObject::Create("sprites");
  for (int i = 0; i < sprites; ++i) {
    auto* go = eng::GameObject::Create("s", root);
    go->SetLocalPosition({rnd.Range(-3.6f, 3.6f), rnd.Range(-6.4f, 6.4f), 0});
    if (i % 5 == 0) go->SetLocalRotation(rnd.Range(0.0f, 360.0f));
    const float size = i % 4 == 0 ? 32.0f : 64.0f;
    auto* s = go->AddComponent<eng::SpriteRenderer>("Img/bench/ball" + std::to_string(i % 6), eng::Vec2{size, size});
    s->SetSortingLayer(kLayers[i % 3]);
    s->sortingOrder = rnd.Range(0, 4);
    if (i % 7 == 0) s->color = eng::Color(1, 1, 1, 0.6f);
  }
}

// 200 labels of a busy screen (HUD numbers, panel texts), over the sprites.
void BuildRenderBenchUi(eng::Engine& e) {
  auto* canvas = eng::GameObject::Create("Canvas");
  canvas->AddComponent<eng::Canvas>();
  eng::Random& rnd = e.random();
  for (int i = 0; i < 200; ++i) {
    auto* go = eng::CreateUiObject("label", canvas, {160, 40});
    go->GetComponent<eng::RectTransform>()->SetAnchoredPosition(
        {rnd.Range(-280.0f, 280.0f), rnd.Range(-600.0f, 600.0f)});
    auto* l = go->AddComponent<eng::Label>();
    l->font = "English_GROBOLD_SDF";
    l->fontSize = 24 + i % 3 * 4;
    if (i % 2 == 0) l->SetOutline(eng::Color::Black(), 2);
    l->text = "Level " + std::to_string(i + 1);
  }
}

void BM_RenderFrame_2000Sprites(benchmark::State& state) {
  BenchPictures pictures;
  eng::Engine e;
  e.resources().SetRoots({pictures.dir});
  e.random().Seed(7);
  eng::RegisterWorldPass();
  BuildRenderBenchScene(e, 2000);
  BuildRenderBenchUi(e);
  e.Tick(1.0 / 60);
  auto device = eng::OffscreenRenderDevice::Create(720, 1280, 720, 1280, &e.resources());
  for (auto _ : state) {
    device->Clear(eng::Color::Black());
    eng::RenderAllPasses(e, *device);
  }
  state.counters["sprites"] = 2000;
  state.counters["labels"] = 200;
}
BENCHMARK(BM_RenderFrame_2000Sprites)->Unit(benchmark::kMillisecond);

}  // namespace
